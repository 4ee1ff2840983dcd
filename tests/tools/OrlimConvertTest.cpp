// End-to-end runs of the command-line converter, the way a user calls it, and what it
// says when it cannot do what it is asked.

#include "engine/include/durad.h"
#include "platform/Files.h"
#include "tests/midi/MidiWriter.h"
#include "tests/midi/PresetRecord.h"
#include "tests/support/PlainMidi.h"
#include "tests/support/TempDir.h"
#include "tests/tools/ToolRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace orlim {
namespace {

using testing::ToolRun;

ToolRun convert(const std::string& arguments)
{
    return testing::runTool("orlim-convert", arguments);
}

// The key and start of every note of a MIDI file, as the plain reader hears them.
std::vector<std::pair<int, double>> heardNotes(const std::string& bytes)
{
    std::string error;
    const auto file = testing::readPlainMidi(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), error);
    // A file the plain reader refuses fails the test and yields no notes, so the later comparison
    // fails too.
    EXPECT_TRUE(file) << error;
    std::vector<std::pair<int, double>> notes;
    if (file)
        for (const testing::PlainNote& note : testing::plainNotes(*file))
            notes.push_back({note.key, note.start});
    // Sorting by key and then start makes the comparison ignore chunk and event order. Ends and
    // channels are not compared.
    std::sort(notes.begin(), notes.end());
    return notes;
}

class OrlimConvertTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string preset;
        // The preset is 129 records, for slots 0 to 128, written back to back.
        for (int slot = 0; slot <= 128; ++slot) {
            const auto record = testing::presetRecord(slot);
            preset.append(record.begin(), record.end());
        }
        testing::writeFile(presetPath_, preset);

        testing::MidiTrack track;
        // A meta event of type 3 whose text holds & and angle brackets, then program 5 on channel
        // 0 and program 0 on drum channel 9.
        track.meta(0, 0x03, "Tune & <Tones>").event(0, {0xC0, 5}).event(0, {0xC9, 0});
        // At 96 ticks a quarter this gives a two-note chord of a quarter, then one note of 144
        // ticks (a dotted quarter), then two channel-9 notes of 48 ticks each.
        track.noteOn(0, 0, 60).noteOn(0, 0, 64).noteOff(96, 0, 60).noteOff(0, 0, 64);
        track.noteOn(0, 0, 67).noteOff(144, 0, 67);
        track.noteOn(0, 9, 36).noteOff(48, 9, 36).noteOn(0, 9, 42).noteOff(48, 9, 42);
        track.end(0);
        testing::writeFile(songPath_, testing::midiFile(0, 96, {track}));
    }

    std::string arguments(const std::string& output) const
    {
        return songPath_ + " " + output + " --preset " + presetPath_;
    }

    // dir_ is declared before the two paths, so it is built first and they can be taken from it.
    testing::TempDir dir_;
    const std::string presetPath_ = dir_.file("test.pre");
    const std::string songPath_ = dir_.file("song.mid");
};

TEST_F(OrlimConvertTest, AMidiFileComesOutWithTheSameNotesAsEveryKindOfFile)
{
    const std::string midi = dir_.file("out.mid");
    const ToolRun run = convert(arguments(midi));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Wrote " + midi), std::string::npos);
    EXPECT_EQ(heardNotes(testing::readFile(midi)), heardNotes(testing::readFile(songPath_)));

    const std::string score = dir_.file("out.musicxml");
    ASSERT_EQ(convert(arguments(score)).status, 0);
    const std::string xml = testing::readFile(score);
    EXPECT_NE(xml.find("<score-partwise version=\"3.1\">"), std::string::npos);
    EXPECT_NE(xml.find("<sign>percussion</sign>"), std::string::npos) << "the drum track is a percussion part";

    // The extension is given in upper case and is still taken as .mxl. The file must start with
    // "PK", as a zip archive does.
    const std::string packed = dir_.file("OUT.MXL");
    ASSERT_EQ(convert(arguments(packed)).status, 0);
    EXPECT_EQ(testing::readFile(packed).substr(0, 2), "PK");
}

TEST_F(OrlimConvertTest, ADocumentComesOutAsMidiWithItsNotes)
{
    const std::string document = dir_.file("song.rwm");
    {
        // The engine opens the MIDI file with the preset set beforehand, then saves it as a
        // document. The scope ends and deletes the engine through musDeleteDurad before the
        // converter reads the document.
        musSetMIDPreset(presetPath_.c_str());
        std::unique_ptr<Durad, void (*)(Durad*)> durad(musCreateDurad(nullptr), [](Durad* d) { musDeleteDurad(d); });
        ASSERT_EQ(musFileOpen(durad.get(), songPath_.c_str()), 1);
        ASSERT_EQ(musFileSave(durad.get(), document.c_str()), 1);
    }
    const std::string midi = dir_.file("from-document.mid");
    const ToolRun run = convert(document + " " + midi + " --preset " + presetPath_);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(heardNotes(testing::readFile(midi)), heardNotes(testing::readFile(songPath_)));
}

TEST_F(OrlimConvertTest, EveryMistakeIsNamedAndNothingIsWritten)
{
    testing::writeFile(dir_.file("text.mid"), "not music at all");
    const std::string out = dir_.file("out.mid");
    struct Case {
        std::string arguments;
        int status;
        std::string says;
    };
    // Usage mistakes end with status 2 and other failures with 1. song.txt never exists, yet its
    // case expects the extension message, so the extension is judged before the file is looked
    // for.
    const Case cases[] = {
        {"", 2, "give one input file and one output file"},
        {songPath_, 2, "give one input file and one output file"},
        {"--loud " + songPath_ + " " + out, 2, "unknown option --loud"},
        {songPath_ + " " + out + " --preset", 2, "--preset needs a value"},
        {dir_.file("song.txt") + " " + out, 1, "give a .rwm document or a .mid file"},
        {dir_.file("missing.mid") + " " + out, 1, "no such file"},
        {songPath_ + " " + dir_.file("out.wav") + " --preset " + presetPath_, 1, "give a .mid, .musicxml or .mxl file"},
        {songPath_ + " " + out + " --preset " + dir_.file("missing.pre"), 1, "cannot read the preset"},
        {dir_.file("text.mid") + " " + out + " --preset " + presetPath_, 1, "It's not a MID file!"},
        {arguments(dir_.file("no-folder/out.mid")), 1, "Failed to open the file."},
        {arguments(dir_.file("no-folder/out.mxl")), 1, "Failed to open the file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ToolRun run = convert(c.arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        // Only out.mid is checked here. The no-folder cases name paths inside a folder that does
        // not exist.
        EXPECT_FALSE(testing::fileExists(out));
    }
    const ToolRun help = convert("--help");
    EXPECT_EQ(help.status, 0);
    // rfind from position 0 can match only at the start, so the help text must begin with the
    // usage line.
    EXPECT_EQ(help.output.rfind("usage: orlim-convert", 0), 0u) << help.output;
}

} // namespace
} // namespace orlim
