// A real client reads our MusicXML: MuseScore 3 turns the MusicXML of three openmsx
// songs into MIDI under a virtual X server, and the plain MIDI reader of the tests
// finds in it the pitches and starts of our notes, measure by measure. A note that
// begins while another of its pitch still sounds in its track is written, but
// MuseScore does not play it ("MIDI collision": one channel cannot sound a key
// twice); such notes may be there or not.

#include "tools/musicxml/MusicXmlExport.h"

#include "engine/formats/MidiPresetFile.h"
#include "engine/include/durad.h"
#include "platform/MessageBox.h"
#include "tests/midi/PresetRecord.h"
#include "tests/support/OpenmsxSongs.h"
#include "tests/support/PlainMidi.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

namespace orlim {
namespace {

const char* const kSongs[] = {"moo_redfarn.mid", "tttheme2.mid", "harp_harmony.mid"};
// MuseScore writes 480 ticks a quarter; our notes start on whole ticks of 32 a quarter.
constexpr double kOnsetTolerance = 1;

struct DuradDeleter {
    void operator()(Durad* durad) const { musDeleteDurad(durad); }
};

// Pitch and start of each note, by measure.
using Onsets = std::map<int, std::vector<std::pair<int, double>>>;

// True when a piece of the same pitch sounds across `start`.
bool collides(const MeasureCell* cells, int measures, int pitch, int start)
{
    for (int m = 0; m < measures; ++m)
        for (int i = 0; i < cells[m].count; ++i) {
            const MeasureNote& piece = cells[m].notes[i];
            // A continuation from the measure before began before its time.
            const bool before = piece.time < start || (piece.kind == 2 && piece.time == start);
            if (piece.kind != 1 && piece.pitch / 100 == pitch && before && start < piece.time + piece.length)
                return true;
        }
    return false;
}

// Our notes, and apart those that MuseScore may leave silent.
Onsets ourOnsets(Durad* durad, Onsets& colliding)
{
    Onsets onsets;
    const std::uint32_t length = musGetDuradLength(durad);
    const int measures = length ? musGetMeasureIndex(durad, length - 1) + 1 : 1;
    for (int track = 0; track < musGetTrackCount(durad); ++track) {
        int last = track;
        MeasureCell** rows = musGetGMeasure(durad, track, &last, 0, measures - 1);
        for (int m = 0; rows && m < measures; ++m)
            for (int i = 0; i < rows[0][m].count; ++i) {
                const MeasureNote& piece = rows[0][m].notes[i];
                if (piece.kind != 0 && piece.kind != 4)
                    continue;
                const int lookAround = std::max(m - 1, 0);
                const bool silent = collides(rows[0] + lookAround, std::min(m + 1, measures - 1) - lookAround + 1,
                                             piece.pitch / 100, piece.time);
                (silent ? colliding : onsets)[m].push_back({piece.pitch / 100, piece.time});
            }
    }
    return onsets;
}

Onsets theirOnsets(Durad* durad, const std::vector<testing::PlainNote>& notes)
{
    Onsets onsets;
    for (const testing::PlainNote& note : notes) {
        const auto tick = static_cast<std::uint32_t>(std::lround(note.start));
        onsets[musGetMeasureIndex(durad, tick)].push_back({note.key, note.start});
    }
    return onsets;
}

// Takes the note of `pitch` within the tolerance of `start` out of `candidates`.
bool takeMatch(std::vector<std::pair<int, double>>& candidates, int pitch, double start)
{
    const auto found = std::find_if(candidates.begin(), candidates.end(), [&](const auto& c) {
        return c.first == pitch && std::abs(c.second - start) <= kOnsetTolerance;
    });
    if (found == candidates.end())
        return false;
    candidates.erase(found);
    return true;
}

// The first note of one side the other lacks, or "".
std::string firstUnmatched(const Onsets& ours, const Onsets& colliding, Onsets theirs)
{
    for (const auto& [measure, notes] : ours)
        for (const auto& [pitch, start] : notes)
            if (!takeMatch(theirs[measure], pitch, start))
                return "measure " + std::to_string(measure + 1) + ": pitch " + std::to_string(pitch) + " at " +
                       std::to_string(start) + " is missing";
    for (const auto& [measure, notes] : colliding)
        for (const auto& [pitch, start] : notes)
            takeMatch(theirs[measure], pitch, start);
    for (const auto& [measure, left] : theirs)
        if (!left.empty())
            return "measure " + std::to_string(measure + 1) + ": MuseScore has pitch " +
                   std::to_string(left.front().first) + " at " + std::to_string(left.front().second) + " too";
    return "";
}

TEST(MuseScoreReadsTest, ThreeOpenmsxSongsComeBackFromMuseScoreWithOurPitchesAndStarts)
{
    ASSERT_TRUE(std::filesystem::exists("/usr/bin/mscore3") && std::filesystem::exists("/usr/bin/xvfb-run"))
        << "install musescore3 and xvfb (scripts/install-deps.sh does)";
    testing::TempDir dir;
    const std::string presetPath = dir.file("midiset.pre");
    testing::writeNumberedPreset(presetPath);
    MessageBoxRecorder boxes;
    musSetMIDPreset(presetPath.c_str());

    for (const char* song : kSongs) {
        SCOPED_TRACE(song);
        const std::string path = std::string(testing::kOpenmsxFolder) + "/" + song;
        ASSERT_TRUE(std::filesystem::exists(path)) << "install openttd-openmsx (scripts/install-deps.sh does)";
        std::unique_ptr<Durad, DuradDeleter> durad(musCreateDurad(nullptr));
        ASSERT_EQ(musFileOpen(durad.get(), path.c_str()), 1);
        const std::string score = dir.file("score.musicxml");
        const std::string midi = dir.file("musescore.mid");
        ASSERT_TRUE(exportMusicXml(durad.get(), score, presetPath, MusicXmlContainer::Plain));
        // MuseScore draws on the virtual X server, not on the offscreen platform of the tests.
        const std::string command = "env -u QT_QPA_PLATFORM xvfb-run -a mscore3 -o '" + midi + "' '" + score +
                                    "' > '" + dir.file("musescore.log") + "' 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << testing::readFile(dir.file("musescore.log"));

        const std::string bytes = testing::readFile(midi);
        std::string error;
        const auto file = testing::readPlainMidi(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), error);
        ASSERT_TRUE(file) << error;
        Onsets colliding;
        const Onsets ours = ourOnsets(durad.get(), colliding);
        EXPECT_EQ(firstUnmatched(ours, colliding, theirOnsets(durad.get(), testing::plainNotes(*file))), "");
    }
    EXPECT_TRUE(boxes.texts().empty());
}

} // namespace
} // namespace orlim
