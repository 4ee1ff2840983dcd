// Undo and redo on the large generated song (orlim-make-demo --notes 40000): a single
// step on its fullest track, a paste of 10,000 notes, and the memory 200 ordinary steps
// keep. Each iteration undoes and redoes once, so a step takes half an iteration.

#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"
#include "engine/formats/MidiImport.h"
#include "engine/model/Durad.h"
#include "engine/model/DuradEngine.h"
#include "engine/model/EditHistory.h"
#include "engine/model/Editing.h"
#include "engine/model/List.h"
#include "platform/MessageBox.h"

#include <climits>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// The song, made once by the demo generator beside this program.
const std::string& songPath()
{
    // The static makes the generator run once per process; every later openSong imports the same
    // file.
    static const std::string path = orlim::bench::makeDemoSong("orlim-bm-undo.mid", "--notes 40000");
    return path;
}

std::unique_ptr<Durad> openSong()
{
    // Every message box is answered Ok at once, so an import message cannot stop the run.
    orlim::setMessagePresenter([](orlim::WindowHandle, const std::string&, const std::string&,
                                  orlim::MessageButtons) { return orlim::MessageAnswer::Ok; });
    auto durad = std::make_unique<Durad>(nullptr);
    if (!orlim::importMidi(*durad, songPath(), ""))
        throw std::runtime_error("the song did not import");
    // The history starts empty, without whatever the import left in it. The first undo then
    // reaches the benchmark's own step, and bytes() counts only later steps.
    durad->history->clear();
    return durad;
}

int fullestTrack(const Durad& durad)
{
    int best = 0;
    // Starting below zero lets track 0 win even with no notes. Only a strictly larger count
    // replaces it, so ties keep the lower track.
    int most = -1;
    for (int t = 0; t < orlim::trackCount(durad); ++t) {
        const int notes = orlim::listCount(orlim::trackAt(durad, t)->notes);
        if (notes > most) {
            most = notes;
            best = t;
        }
    }
    return best;
}

void undoAndRedo(benchmark::State& state, Durad& durad)
{
    for (auto _ : state) {
        // Undo and redo together leave the song as it was, so every iteration times the same step.
        if (!durad.history->undo(durad) || !durad.history->redo(durad))
            state.SkipWithError("no step to take");
    }
    // Bytes over 2^20 give MiB, e.g. 3,145,728 bytes report 3.0.
    state.counters["history_MB"] = static_cast<double>(durad.history->bytes()) / (1 << 20);
}

void SingleStep(benchmark::State& state)
{
    const std::unique_ptr<Durad> durad = openSong();
    const int track = fullestTrack(*durad);
    {
        // The braces close the scope before undoAndRedo, so the insertion is a finished step.
        orlim::EditScope step(*durad);
        orlim::insertNote(*durad, track, 1000, 30, 64);
    }
    state.counters["notes_in_track"] = orlim::listCount(orlim::trackAt(*durad, track)->notes);
    undoAndRedo(state, *durad);
}

void PasteOf10000Notes(benchmark::State& state)
{
    const std::unique_ptr<Durad> durad = openSong();
    const int track = fullestTrack(*durad);
    // The first notes of the track up to 10,000 of them, pasted after its end.
    const Note* last = orlim::listAt(orlim::trackAt(*durad, track)->notes, 9999);
    const Selection selection{track, track, 12700, 0, 0, static_cast<std::int32_t>(last->position), 1};
    orlim::copyBlock(*durad, selection);
    int copied = 0;
    // The clipboard's notes are counted on all its tracks, as pasted_notes reports what the paste
    // carried.
    for (const Track* t = orlim::duradEngine().clipboard->tracks; t; t = t->next)
        copied += orlim::listCount(t->notes);
    {
        orlim::EditScope step(*durad);
        // Pasting at the track's length puts the copy after its end.
        orlim::pasteBlock(*durad, track, orlim::trackLength(*durad, track), 1);
    }
    state.counters["pasted_notes"] = copied;
    state.counters["notes_in_track"] = orlim::listCount(orlim::trackAt(*durad, track)->notes);
    undoAndRedo(state, *durad);
}

// 200 ordinary steps spread over the tracks: a note, a loudness point, a note moved.
void HistoryOf200Steps(benchmark::State& state)
{
    for (auto _ : state) {
        // Opening the song is left out of the timing; only the 200 edits and the undoing are
        // measured.
        state.PauseTiming();
        const std::unique_ptr<Durad> durad = openSong();
        state.ResumeTiming();
        const int tracks = orlim::trackCount(*durad);
        for (int i = 0; i < 200; ++i) {
            orlim::EditScope step(*durad);
            const int track = i % tracks;
            // Steps go round the tracks with 64 ticks between them, e.g. i = 199 lands at 12,836.
            const auto position = static_cast<std::uint32_t>(100 + 64 * i);
            switch (i % 3) {
            case 0: orlim::insertNote(*durad, track, position, 20 + i % 10, 32); break;
            case 1: orlim::insertLoud(*durad, track, position, -100 * (i % 20)); break;
            default: orlim::insertClef(*durad, track, position, i % 10, i % 7); break;
            }
        }
        state.counters["history_MB"] = static_cast<double>(durad->history->bytes()) / (1 << 20);
        state.counters["steps_undoable"] = [&] {
            int steps = 0;
            // Undo is repeated until it answers false, so the count is how many steps the history
            // still holds.
            while (durad->history->undo(*durad))
                ++steps;
            return steps;
        }();
    }
}

} // namespace

BENCHMARK(SingleStep)->Unit(benchmark::kMillisecond);
BENCHMARK(PasteOf10000Notes)->Unit(benchmark::kMillisecond);
// One iteration, as each one reopens the song.
BENCHMARK(HistoryOf200Steps)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
