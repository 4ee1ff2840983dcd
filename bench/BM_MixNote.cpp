// Mixing one note of 100,000 values into 16-bit stereo under a steady pan, with the
// moving average of 44.1 kHz (width 8, a power of two) and of 48 kHz (width 9).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "engine/render/MixBuffer.h"
#include "engine/render/Mixer.h"
#include "engine/render/NoteCurves.h"

namespace {

using namespace orlim;

void MixNote(benchmark::State& state)
{
    constexpr std::uint32_t kValues = 100000;
    std::mt19937 random(5);
    std::vector<std::int32_t> values(kValues);
    for (std::int32_t& value : values)
        value = static_cast<std::int32_t>(random() % 40000) - 20000;
    const NoteSignal note{values.data(), kValues, static_cast<std::uint64_t>(state.range(0)), 0};
    PanTable pan;
    pan.add(0, PanTriple{});
    const OutputLayout layout{2, 2, 4};
    MixBuffer mix;
    std::uint64_t mixed = 0;
    for (auto _ : state) {
        mix.consume(mix.fill());
        mixNote(note, pan, layout, mix, 0);
        benchmark::DoNotOptimize(mix.data());
        mixed += kValues;
    }
    state.counters["values/s"] = benchmark::Counter(static_cast<double>(mixed), benchmark::Counter::kIsRate);
}

BENCHMARK(MixNote)->Arg(8)->Arg(9);

} // namespace

BENCHMARK_MAIN();
