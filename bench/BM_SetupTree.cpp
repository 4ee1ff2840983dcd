// Opening a bank file in the SoundFont setup dialog on the TimGM6mb bank: its banks,
// presets and every preset's instruments ("Tree"), and the sample lines of every
// instrument one after the other, as a user stepping through the tree sees them
// ("SampleLines"). Both read the file anew, as the dialog does.
#include <filesystem>

#include <benchmark/benchmark.h>

#include "plugins/soundfont/KestrowSetup.h"

namespace {

using namespace orlim;

constexpr const char* kBank = "/usr/share/sounds/sf2/TimGM6mb.sf2";

void Tree(benchmark::State& state)
{
    if (!std::filesystem::exists(kBank)) {
        state.SkipWithError("the timgm6mb-soundfont package is not installed");
        return;
    }
    std::size_t presets = 0;
    for (auto _ : state) {
        const auto banks = kestrow::SoundFontSetup::bankNodes(kBank);
        presets = 0;
        for (const plugin::BrowseNode& bank : banks)
            presets += bank.children.size();
        benchmark::DoNotOptimize(presets);
    }
    state.counters["presets"] = static_cast<double>(presets);
}
BENCHMARK(Tree)->Unit(benchmark::kMillisecond)->UseRealTime();

void SampleLines(benchmark::State& state)
{
    if (!std::filesystem::exists(kBank)) {
        state.SkipWithError("the timgm6mb-soundfont package is not installed");
        return;
    }
    const auto banks = kestrow::SoundFontSetup::bankNodes(kBank);
    std::size_t instruments = 0;
    for (auto _ : state) {
        instruments = 0;
        for (const plugin::BrowseNode& bank : banks)
            for (const plugin::BrowseNode& preset : bank.children)
                for (const plugin::BrowseNode& instrument : preset.children) {
                    benchmark::DoNotOptimize(
                        kestrow::SoundFontSetup::sampleLines(kBank, {{}, bank, preset, instrument}));
                    ++instruments;
                }
    }
    state.counters["instruments"] = static_cast<double>(instruments);
}
BENCHMARK(SampleLines)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
