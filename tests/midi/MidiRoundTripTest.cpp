// Every song of Debian's openttd-openmsx package imported, exported and imported
// again: the second import must be the first, list by list. What MIDI cannot carry
// is left out, each with its reason:
// - the y and z of pan: MIDI has one pan axis;
// - the portamento of a note that sounds together with another of its track, or is
//   followed by one at its end: a bend bends the whole channel, and the importer gives
//   it to every note it meets;
// - the portamento of a note whose curve begins with two points at its start: the
//   first is the channel's bend from before the note, which came from a bend between
//   notes that the document does not keep;
// - loudness and pan curves are shown, not held: the importer moves loudness steps
//   onto the notes they would click at, which a second import does again from where
//   the first left them.

#include "engine/formats/MidiExport.h"
#include "engine/formats/MidiImport.h"
#include "engine/formats/MidiPresetFile.h"
#include "engine/model/Durad.h"
#include "platform/MessageBox.h"
#include "tests/midi/PresetRecord.h"
#include "tests/support/OpenmsxSongs.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace orlim {
namespace {


// Each list of the model as text, one entry a line, so that a difference shows
// where it lies.
std::string describeNote(const Note& n)
{
    std::ostringstream out;
    out << n.position << '+' << int(n.delay) << " p" << int(n.pitch) << " t" << int(n.tune) << " l" << n.loudness
        << " d" << n.duration << " g" << n.legato << " [";
    for (int i = 0; i < n.portamentoCount; ++i)
        out << n.portamento[i].x << ':' << n.portamento[i].y << ' ';
    out << "]";
    return out.str();
}

// Another note of the track sounds with this one or starts where it ends.
bool soundsWithAnother(const Track& track, const Note& note)
{
    const auto end = [](const Note& n) { return n.position * 240.0 + n.delay + n.duration * n.legato * 0.24; };
    const auto start = [](const Note& n) { return n.position * 240.0 + n.delay; };
    for (const Note* other = track.notes; other; other = other->next)
        if (other != &note && start(*other) <= end(note) && start(note) < end(*other))
            return true;
    return false;
}

bool beginsWithTwoPointsAtItsStart(const Note& note)
{
    return note.portamentoCount >= 2 && note.portamento[0].x == 0 && note.portamento[1].x == 0;
}

// The first note that differs where MIDI could have kept it, or "".
std::string noteDifference(const Track& first, const Track& second)
{
    const Note* b = second.notes;
    for (const Note* a = first.notes; a; a = a->next, b = b->next) {
        if (!b)
            return "a note is missing: " + describeNote(*a);
        if (describeNote(*a) == describeNote(*b))
            continue;
        const bool onlyPortamento = a->position == b->position && a->delay == b->delay && a->pitch == b->pitch &&
                                    a->loudness == b->loudness && a->duration == b->duration &&
                                    a->legato == b->legato;
        const bool bendsNotItsOwn = soundsWithAnother(first, *a) || beginsWithTwoPointsAtItsStart(*a);
        if (!onlyPortamento || !bendsNotItsOwn)
            return describeNote(*a) + " became " + describeNote(*b);
    }
    return b ? "a note was added: " + describeNote(*b) : "";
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
    const std::vector<std::filesystem::path> songs = testing::openmsxSongs();
    ASSERT_FALSE(songs.empty()) << "no songs in " << testing::kOpenmsxFolder
                                << ": install openttd-openmsx (scripts/install-deps.sh does)";

    testing::TempDir dir;
    const std::string presetPath = dir.file("midiset.pre");
    testing::writeNumberedPreset(presetPath);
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
            EXPECT_EQ(noteDifference(*a, *b), "");
            if (const std::string curves = firstDifference(describeCurves(*a), describeCurves(*b)); !curves.empty())
                std::printf("%s track %d: curves differ from %s\n", song.filename().c_str(), index, curves.c_str());
        }
    }
    EXPECT_TRUE(boxes.texts().empty());
}

} // namespace
} // namespace orlim
