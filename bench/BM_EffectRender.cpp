// What effect.dll's echo and reverb cost a whole render: the demo song (orlim-make-demo,
// four rounds, about a minute) with its General MIDI sounds from the default preset,
// rendered to 16-bit stereo at 44.1 kHz through kestrow.dll and effect.dll, without
// effects, with an echo on the flute and a reverb on the piano, and with a reverb on
// every track. Reports how many times faster than real time each renders.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"
#include "bench/RenderTiming.h"

#include "engine/formats/MidiImport.h"
#include "engine/model/Durad.h"
#include "engine/model/Editing.h"
#include "engine/model/Timeline.h"
#include "platform/MessageBox.h"
#include "platform/Settings.h"
#include "plugins/effect/EffectPresets.h"

namespace {

using namespace orlim;
using effect::builtInPresets;
using effect::makeRecord;

const std::filesystem::path& programFolder()
{
    static const std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    return folder;
}

const effect::Preset& preset(const std::string& name)
{
    for (const effect::Preset& p : builtInPresets())
        if (p.name == name)
            return p;
    throw std::runtime_error("no preset " + name);
}

std::unique_ptr<Durad> openDemo()
{
    setMessagePresenter([](WindowHandle, const std::string&, const std::string&, MessageButtons) {
        return MessageAnswer::Ok;
    });
    const std::string song = bench::makeDemoSong("orlim-bm-effects.mid", "4");
    auto durad = std::make_unique<Durad>(nullptr);
    if (!importMidi(*durad, song, (programFolder() / "midiset.pre").string()))
        throw std::runtime_error("the demo did not import");
    std::filesystem::remove(song);
    return durad;
}

void addEffect(Durad& durad, int track, const std::string& presetName, std::uint32_t ticks)
{
    const std::vector<std::uint8_t> record = makeRecord(preset(presetName).settings, presetName, 0, ticks);
    if (insertEffect(durad, track, record.data()) != 1)
        throw std::runtime_error("the effect was refused");
}

enum Effects { None = 0, EchoAndReverb = 1, ReverbEverywhere = 2 };

void RenderDemo(benchmark::State& state)
{
    char folder[] = "/tmp/orlim-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    setenv("ORLIM_CONFIG_DIR", folder, 1);
    SettingsProfile("Orlim").writeString("Player", "TempPath", folder);
    std::unique_ptr<Durad> demo = openDemo();
    const std::uint32_t end = musicLength(*demo);
    const int tracks = trackCount(*demo);
    switch (state.range(0)) {
    case EchoAndReverb:
        addEffect(*demo, 3, "Echo", end + 1);
        addEffect(*demo, 0, "Hall", end + 1);
        state.SetLabel("echo on the flute, reverb on the piano");
        break;
    case ReverbEverywhere:
        for (int t = 0; t < tracks; ++t)
            addEffect(*demo, t, "Hall", end + 1);
        break;
    default:
        break;
    }

    PlayRequest request = bench::cdQualityRequest(demo.get(), 0, end);
    const double seconds = static_cast<double>(timeOfPosition(*demo, end + 1, 0)) / 1000.0;
    bench::timeRenders(state, request, seconds);
    state.counters["song_s"] = seconds;
    state.counters["tracks"] = tracks;
    std::filesystem::remove_all(folder);
}

BENCHMARK(RenderDemo)
    ->ArgName("effects")
    ->Arg(None)
    ->Arg(EchoAndReverb)
    ->Arg(ReverbEverywhere)
    ->Unit(benchmark::kSecond)
    ->Iterations(2);

} // namespace

BENCHMARK_MAIN();
