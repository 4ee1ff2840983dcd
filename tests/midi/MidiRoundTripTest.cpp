// Every song of Debian's openttd-openmsx package imported, exported and imported
// again: the second import must be the first, list by list. Where MIDI cannot carry
// something (the y and z of pan) the comparison leaves it out and says why.

#include "engine/formats/MidiExport.h"
#include "engine/formats/MidiImport.h"
#include "engine/formats/MidiPresetFile.h"
#include "engine/model/Durad.h"
#include "platform/MessageBox.h"
#include "tests/midi/PresetRecord.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace orlim {
namespace {

constexpr const char* kSongFolder = "/usr/share/games/openttd/baseset/openmsx";

// Each list of the model as text, one entry a line, so that a difference shows
// where it lies.
std::string describeNotes(const Track& track)
{
    std::ostringstream out;
    for (const Note* n = track.notes; n; n = n->next) {
        out << n->position << '+' << int(n->delay) << " p" << int(n->pitch) << " t" << int(n->tune) << " l"
            << n->loudness << " d" << n->duration << " g" << n->legato << " [";
        for (int i = 0; i < n->portamentoCount; ++i)
            out << n->portamento[i].x << ':' << n->portamento[i].y << ' ';
        out << "]\n";
    }
    return out.str();
}

std::string describeTrackLists(const Track& track)
{
    std::ostringstream out;
    out << "name " << track.name << "\ncomment " << track.comment << '\n';
    for (const Clef* c = track.clefs; c; c = c->next)
        out << "clef " << c->position << ' ' << int(c->key) << ' ' << int(c->clef) << '\n';
    for (const SourceNode* s = track.sources; s; s = s->next)
        out << "source " << s->start() << ' '
            << std::string(reinterpret_cast<const char*>(s->entry.data()), s->entry.length()) << '\n';
    return out.str();
}

// MIDI has one pan axis: y and z are not compared.
std::string describeCurves(const Track& track)
{
    std::ostringstream out;
    for (const LoudPoint* p = track.loudPoints; p; p = p->next)
        out << "loud " << p->position << ' ' << p->loudness << '\n';
    for (const PanoPoint* p = track.panoPoints; p; p = p->next)
        out << "pan " << p->position << ' ' << p->x << '\n';
    return out.str();
}

std::string describeMusic(const Durad& durad)
{
    std::ostringstream out;
    out << "name " << durad.name << "\ncopyright " << durad.copyright << "\ncomment " << durad.comment << '\n';
    for (const TempoPoint* p = durad.tempoPoints; p; p = p->next)
        out << "tempo " << p->position << ' ' << p->tempo << '\n';
    for (const Beat* b = durad.beats; b; b = b->next)
        out << "beat " << b->position << ' ' << int(b->beats) << '/' << int(b->beatTicks) << '\n';
    out << "tracks " << trackCount(durad) << '\n';
    return out.str();
}

// The first line where two descriptions part, for the failure message.
std::string firstDifference(const std::string& a, const std::string& b)
{
    std::istringstream left(a), right(b);
    std::string l, r;
    for (int line = 1;; ++line) {
        const bool moreLeft = static_cast<bool>(std::getline(left, l));
        const bool moreRight = static_cast<bool>(std::getline(right, r));
        if (!moreLeft && !moreRight)
            return "";
        if (l != r || moreLeft != moreRight)
            return "line " + std::to_string(line) + ": '" + (moreLeft ? l : "") + "' became '" + (moreRight ? r : "") + "'";
    }
}

std::vector<std::uint8_t> readBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(MidiRoundTripTest, EveryOpenmsxSongImportsAgainAsItWasAfterItsExport)
{
    std::vector<std::filesystem::path> songs;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(kSongFolder, error))
        if (entry.path().extension() == ".mid")
            songs.push_back(entry.path());
    std::sort(songs.begin(), songs.end());
    ASSERT_FALSE(songs.empty()) << "no songs in " << kSongFolder
                                << ": install openttd-openmsx (scripts/install-deps.sh does)";

    testing::TempDir dir;
    const std::string presetPath = dir.file("midiset.pre");
    MidiPreset preset;
    for (int slot = 0; slot < kPresetSlots; ++slot)
        preset.setSlot(slot, testing::presetRecord(slot));
    preset.write(presetPath);
    MessageBoxRecorder boxes;

    for (const auto& song : songs) {
        SCOPED_TRACE(song.filename().string());
        Durad first(nullptr);
        ASSERT_TRUE(importMidi(first, readBytes(song), song.string(), presetPath));
        const std::string exported = dir.file("exported.mid");
        ASSERT_TRUE(exportMidi(first, exported, presetPath));
        EXPECT_FALSE(isChanged(first)) << "export changed the document";
        Durad second(nullptr);
        ASSERT_TRUE(importMidi(second, readBytes(exported), exported, presetPath));

        EXPECT_EQ(describeMusic(first), describeMusic(second))
            << firstDifference(describeMusic(first), describeMusic(second));
        const Track* a = first.tracks;
        const Track* b = second.tracks;
        for (int index = 0; a && b; a = a->next, b = b->next, ++index) {
            SCOPED_TRACE("track " + std::to_string(index));
            EXPECT_EQ(describeTrackLists(*a), describeTrackLists(*b))
                << firstDifference(describeTrackLists(*a), describeTrackLists(*b));
            EXPECT_EQ(describeNotes(*a), describeNotes(*b)) << firstDifference(describeNotes(*a), describeNotes(*b));
            EXPECT_EQ(describeCurves(*a), describeCurves(*b))
                << firstDifference(describeCurves(*a), describeCurves(*b));
        }
    }
    EXPECT_TRUE(boxes.texts().empty());
}

} // namespace
} // namespace orlim
