// From musPlay to the first buffers handed to the wave device, on the demo song grown
// to 40,000 notes (orlim-make-demo --notes 40000) with its General MIDI sources, on
// the null device. musPlay opens the device and queues its first buffers before it
// returns, so its own time is that latency.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "bench/BenchSupport.h"
#include "engine/include/durad.h"
#include "platform/MessageBox.h"

namespace {

void PlayStart(benchmark::State& state)
{
    setenv("ORLIM_WAVE_OUT", "null", 1);
    orlim::setMessagePresenter([](orlim::WindowHandle, const std::string&, const std::string&,
                                  orlim::MessageButtons) { return orlim::MessageAnswer::Ok; });
    static const std::string song = orlim::bench::makeDemoSong("orlim-bm-play-start.mid", "--notes 40000");
    musSetMIDPreset("midiset.pre");
    Durad* music = musCreateDurad(nullptr);
    if (!musFileOpen(music, song.c_str())) {
        state.SkipWithError("the song did not open");
        musDeleteDurad(music);
        return;
    }
    PlayRequest request = orlim::bench::cdQualityRequest(music, 0, musGetDuradLength(music));
    for (auto _ : state) {
        const auto begun = std::chrono::steady_clock::now();
        const int played = musPlay(&request);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count());
        if (!played) {
            state.SkipWithError("musPlay refused");
            break;
        }
        musEndPlay();
    }
    musDeleteDurad(music);
}

BENCHMARK(PlayStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

BENCHMARK_MAIN();
