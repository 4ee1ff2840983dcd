// Every song of Debian's openttd-openmsx package, imported and held note by note
// against a plain reading of the same file: real songs retrigger keys within a tick,
// overlap notes of one key, leave the drum channel's program unsaid and keep their
// key in the first chunk, which small fixtures do not show all at once.

#include "engine/formats/MidiImport.h"

#include "engine/formats/MidiPresetFile.h"
#include "engine/model/Durad.h"
#include "platform/MessageBox.h"
#include "plugin-api/Record.h"
#include "tests/midi/PresetRecord.h"
#include "tests/support/PlainMidi.h"
#include "tests/support/OpenmsxSongs.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

namespace orlim {
namespace {


constexpr int kDrumChannel = 9;
// Beyond the importer's own rounding, starts and durations may differ by this much
// (the tidying moves starts onto subdivisions by a tick).
constexpr double kTickTolerance = 2;
constexpr double kNoteTimeTolerance = 0.05;

struct ExpectedNote {
    double start;
    int duration;
};

// The duration the importer gives a note of the plain reading, by its rounding rules.
std::optional<int> expectedDuration(const testing::PlainNote& note, bool drums)
{
    if (!note.closed)
        return drums ? std::optional<int>(32) : std::nullopt; // a note never ended is dropped
    int duration = static_cast<int>(std::min(note.end - note.start, 32767.0));
    if (note.closedByController) {
        static const std::map<int, int> kRounded = {{5, 4},   {7, 8},   {9, 8},   {11, 12}, {13, 12}, {15, 16},
                                                    {17, 16}, {23, 24}, {25, 24}, {31, 32}, {33, 32}};
        if (const auto rounded = kRounded.find(duration); rounded != kRounded.end())
            duration = rounded->second;
    }
    if (drums && (duration == 0 || duration > 64))
        duration = 32;
    if (duration == 0)
        duration = 1;
    if (duration == 3 || duration == 7 || duration == 15 || duration == 31 || duration == 63 || duration == 127)
        ++duration;
    return duration;
}

struct SongFigures {
    std::string name;
    int notes = 0;
    int off = 0;        // start or duration more than the tolerance away
    int unmatched = 0;  // imported notes the plain reading does not have
    int missing = 0;    // notes of the plain reading the import lacks
    int merged = 0;     // of those, notes that fell onto the tick of another of their key
    double importedTime = 0;
    double plainTime = 0;
    int tracksWithoutSource = 0;
    int tracksWithoutKey = 0;
    std::string firstOff;

    double offShare() const { return notes ? static_cast<double>(off + unmatched + missing) / notes : 0; }
    double timeDeviation() const { return plainTime > 0 ? importedTime / plainTime - 1 : 0; }
    std::string line() const
    {
        char text[256];
        std::snprintf(text, sizeof text,
                      "%-28s %6d notes, %5d off (%5.2f %%), %d unmatched, %d missing, %d merged; non-drum note time %9.0f of "
                      "%9.0f ticks (%+.1f %%); %d tracks without source, %d without the key",
                      name.c_str(), notes, off, 100.0 * off / std::max(notes, 1), unmatched, missing, merged, importedTime,
                      plainTime, 100 * timeDeviation(), tracksWithoutSource, tracksWithoutKey);
        return text;
    }
};

// The key of the whole piece: a key signature at 0 outside the tracks' own chunks,
// when no chunk of a track names one.
std::optional<int> pieceKey(const testing::PlainMidiFile& file)
{
    std::optional<int> key;
    for (std::size_t chunk = 0; chunk < file.chunks.size(); ++chunk)
        for (const auto& event : file.chunks[chunk])
            if (event.status == 0xFF && event.data1 == 0x59 && event.meta.size() == 2) {
                if (chunk > 0 && file.format == 1)
                    return std::nullopt;
                if (event.tick == 0 && !key)
                    key = static_cast<std::int8_t>(event.meta[0]);
            }
    return key;
}

SongFigures compareSong(const std::filesystem::path& path, const std::string& presetPath)
{
    SongFigures figures;
    figures.name = path.filename().string();
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string error;
    const auto file = testing::readPlainMidi(bytes, error);
    EXPECT_TRUE(file) << figures.name << ": " << error;
    if (!file)
        return figures;

    // What the plain reading says each channel holds, by key and start.
    std::map<int, std::map<int, std::vector<ExpectedNote>>> expected;
    for (const testing::PlainNote& note : testing::plainNotes(*file))
        if (const auto duration = expectedDuration(note, note.channel == kDrumChannel))
            expected[note.channel][note.key].push_back({note.start, *duration});

    Durad durad(nullptr);
    EXPECT_TRUE(importMidi(durad, bytes, path.string(), presetPath)) << figures.name;
    // Empty tracks are gone: the tracks left are the channels that have notes, in order.
    std::vector<Track*> tracks;
    for (Track* track = durad.tracks; track; track = track->next)
        if (track->notes)
            tracks.push_back(track);
    EXPECT_EQ(tracks.size(), expected.size()) << figures.name << ": tracks with notes";
    const auto key = pieceKey(*file);

    auto track = tracks.begin();
    for (auto& [channel, keys] : expected) {
        const bool drums = channel == kDrumChannel;
        std::map<int, std::vector<ExpectedNote>> imported;
        if (track != tracks.end()) {
            for (const Note* note = (*track)->notes; note; note = note->next)
                imported[note->pitch].push_back({note->position + note->delay / 240.0, note->duration});
            figures.tracksWithoutSource += (*track)->sources == nullptr;
            figures.tracksWithoutKey += key && (*track)->clefs->key != *key;
            ++track;
        }
        for (auto& [pitch, plain] : keys) {
            std::vector<ExpectedNote>& mine = imported[pitch];
            const auto byStart = [](const ExpectedNote& a, const ExpectedNote& b) { return a.start < b.start; };
            std::stable_sort(plain.begin(), plain.end(), byStart);
            std::stable_sort(mine.begin(), mine.end(), byStart);
            figures.notes += static_cast<int>(plain.size());
            std::size_t j = 0;
            double matchedStart = -1e9;
            // The tidying may move two notes of one key from different chunks onto one
            // tick, where the track keeps only one of them.
            const auto countMissing = [&](const ExpectedNote& lost, double previous) {
                if (std::abs(lost.start - previous) <= kTickTolerance)
                    ++figures.merged;
                else
                    ++figures.missing;
                if (!drums)
                    figures.plainTime += lost.duration;
            };
            for (const ExpectedNote& note : mine) {
                while (j < plain.size() && plain[j].start < note.start - kTickTolerance)
                    countMissing(plain[j++], matchedStart);
                if (j == plain.size() || std::abs(plain[j].start - note.start) > kTickTolerance) {
                    ++figures.unmatched;
                    continue;
                }
                if (std::abs(plain[j].duration - note.duration) > kTickTolerance) {
                    ++figures.off;
                    if (figures.firstOff.empty())
                        figures.firstOff = "channel " + std::to_string(channel) + " key " + std::to_string(pitch) +
                                           " at " + std::to_string(note.start) + ": duration " +
                                           std::to_string(note.duration) + ", plainly " +
                                           std::to_string(plain[j].duration);
                }
                if (!drums) {
                    figures.importedTime += note.duration;
                    figures.plainTime += plain[j].duration;
                }
                matchedStart = note.start;
                ++j;
            }
            while (j < plain.size())
                countMissing(plain[j++], matchedStart);
        }
        // Imported notes of keys the plain reading never sounds on this channel.
        for (const auto& [pitch, mine] : imported)
            if (!keys.count(pitch))
                figures.unmatched += static_cast<int>(mine.size());
    }
    return figures;
}

TEST(MidiCorpusTest, EveryOpenmsxSongImportsAsAPlainReadingOfItsNotes)
{
    const std::vector<std::filesystem::path> songs = testing::openmsxSongs();
    ASSERT_FALSE(songs.empty()) << "no songs in " << testing::kOpenmsxFolder
                                << ": install openttd-openmsx (scripts/install-deps.sh does)";

    testing::TempDir dir;
    const std::string presetPath = dir.file("midiset.pre");
    testing::writeNumberedPreset(presetPath);
    MessageBoxRecorder boxes;

    std::vector<SongFigures> all;
    for (const auto& song : songs) {
        all.push_back(compareSong(song, presetPath));
        const SongFigures& figures = all.back();
        std::printf("%s\n", figures.line().c_str());
        SCOPED_TRACE(figures.line());
        EXPECT_EQ(figures.off, 0) << figures.firstOff;
        EXPECT_EQ(figures.unmatched, 0);
        EXPECT_EQ(figures.missing, 0);
        EXPECT_LE(std::abs(figures.timeDeviation()), kNoteTimeTolerance);
        EXPECT_EQ(figures.tracksWithoutSource, 0);
        EXPECT_EQ(figures.tracksWithoutKey, 0);
    }
    EXPECT_TRUE(boxes.texts().empty());
    const auto worst = std::max_element(all.begin(), all.end(), [](const SongFigures& a, const SongFigures& b) {
        return std::make_pair(a.offShare(), std::abs(a.timeDeviation())) <
               std::make_pair(b.offShare(), std::abs(b.timeDeviation()));
    });
    std::printf("worst song: %s\n", worst->line().c_str());
    if (!worst->firstOff.empty())
        std::printf("  first note off: %s\n", worst->firstOff.c_str());
}

} // namespace
} // namespace orlim
