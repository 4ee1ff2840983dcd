// End-to-end runs of the command-line renderer, the way a user calls it.

#include "platform/Files.h"
#include "platform/Settings.h"
#include "tests/midi/MidiWriter.h"
#include "tests/support/TempDir.h"
#include "tests/tools/ToolRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace orlim {
namespace {

using testing::ToolRun;

// Runs a program of the program folder with the arguments; stdout and stderr together.
ToolRun run(const std::string& program, const std::string& arguments)
{
    return testing::runTool(program, arguments);
}

ToolRun render(const std::string& arguments)
{
    return run("orlim-render", arguments);
}

// Copies four bytes at `at` into a number in the host's byte order. On a little-endian machine
// this is the value of a wave's little-endian field.
std::uint32_t le32(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

// Root mean square of the 16-bit samples from `fromSeconds` to `toSeconds`, by the
// rate and frame size of the wave's format block.
double loudness(const std::string& wave, double fromSeconds, double toSeconds)
{
    // The format block holds the sample rate at offset 24 and the bytes per frame at 32. Samples
    // begin at 46: the 12-byte RIFF head, the 8-byte chunk head, 18 bytes of format and the 8-byte
    // data head.
    const std::size_t rate = le32(wave, 24);
    std::uint16_t frame = 0;
    std::memcpy(&frame, wave.data() + 32, 2);
    // With 11025 frames a second and 2-byte frames, 1 second in is byte 46 + 22050 = 22096. The
    // end is cut at the file's size.
    const std::size_t first = 46 + static_cast<std::size_t>(fromSeconds * rate) * frame;
    const std::size_t last = std::min(wave.size(), 46 + static_cast<std::size_t>(toSeconds * rate) * frame);
    double sum = 0;
    std::size_t count = 0;
    // Every 16-bit value counts, whichever channel it belongs to. A window past the data has no
    // samples and gives 0.
    for (std::size_t at = first; at + 2 <= last; at += 2, ++count) {
        std::int16_t sample;
        std::memcpy(&sample, wave.data() + at, 2);
        sum += static_cast<double>(sample) * sample;
    }
    return count ? std::sqrt(sum / count) : 0;
}

class OrlimRenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // If fileSize gives 0 for midiset.pre in the program folder, the tests are skipped instead
        // of failing.
        if (!fileSize(programFolder() + "/midiset.pre"))
            GTEST_SKIP() << "the default General MIDI sound is not built";
    }

    testing::TempDir dir_;
};

TEST_F(OrlimRenderTest, RendersEachInstrumentOfAMidiFileInItsOwnTimeAndTheSameBytesTwice)
{
    // At 120 quarter notes a minute and 96 ticks a quarter, 192 ticks are a second.
    testing::MidiTrack track;
    track.event(0, {0xC0, 0}).event(0, {0xC1, 33}).event(0, {0xC2, 73});
    // Each part starts when the one before it ends. Channels 0, 1 and 2 sound one second each,
    // then two drum hits follow a quarter second apart. end(192) closes the track at 4.5 seconds.
    track.noteOn(0, 0, 60).noteOn(0, 0, 64).noteOff(192, 0, 60).noteOff(0, 0, 64);
    track.noteOn(0, 1, 40).noteOff(192, 1, 40);
    track.noteOn(0, 2, 76).noteOff(192, 2, 76);
    track.noteOn(0, 9, 36).noteOn(48, 9, 38).noteOff(0, 9, 36).noteOff(48, 9, 38);
    track.end(192);
    const std::string midi = dir_.file("song.mid");
    testing::writeFile(midi, testing::midiFile(0, 96, {track}));

    const std::string first = dir_.file("first.wav");
    const ToolRun run = render(midi + " " + first);
    ASSERT_EQ(run.status, 0) << run.output;

    const std::string wave = testing::readFile(first);
    ASSERT_GT(wave.size(), 46u);
    EXPECT_EQ(wave.substr(0, 4), "RIFF");
    // The RIFF size is the file size less 8. The format chunk is 18 bytes, which puts the data
    // head at 38. The declared data size may not exceed the bytes after 46.
    EXPECT_EQ(le32(wave, 4), wave.size() - 8);
    EXPECT_EQ(wave.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(le32(wave, 16), 18u);
    EXPECT_EQ(le32(wave, 24), 44100u);
    EXPECT_EQ(wave.substr(38, 4), "data");
    EXPECT_GE(wave.size() - 46, le32(wave, 42));

    // Piano, bass, flute and drums, one second each; silence follows the drums' tails.
    for (int second = 0; second < 4; ++second) {
        SCOPED_TRACE(second);
        // Each window runs from 0.05 to 0.5 seconds into its second and must have an RMS above
        // 100.
        EXPECT_GT(loudness(wave, second + 0.05, second + 0.5), 100.0);
    }
    // Two seconds after the track ends, the level must be under a tenth of the first part's.
    EXPECT_LT(loudness(wave, 6.5, 7.0), loudness(wave, 0.05, 0.5) / 10);

    const std::string second = dir_.file("second.wav");
    ASSERT_EQ(render(midi + " " + second).status, 0);
    // Rendering the same file again must give identical bytes.
    EXPECT_EQ(testing::readFile(second), wave);
}

TEST_F(OrlimRenderTest, TheProjectsDemoSongSoundsThroughoutTheSameTwiceOnEveryPathAndThreadCount)
{
    const std::string midi = dir_.file("demo.mid");
    ASSERT_EQ(run("orlim-make-demo", midi).status, 0);
    const std::string first = dir_.file("first.wav");
    const ToolRun rendered = render(midi + " " + first + " --rate 11025 --channels 1");
    ASSERT_EQ(rendered.status, 0) << rendered.output;
    // The demo must render with no warning in the output.
    EXPECT_EQ(rendered.output.find("warning"), std::string::npos) << rendered.output;
    const std::string wave = testing::readFile(first);
    ASSERT_GT(wave.size(), 46u);
    EXPECT_EQ(wave.substr(0, 4), "RIFF");
    EXPECT_EQ(le32(wave, 24), 11025u);
    // Mono 16-bit at 11025 samples a second gives a byte rate of 22050, stored at offset 28.
    EXPECT_EQ(le32(wave, 28), 22050u);
    // Eight bars at 120 quarter notes a minute: sixteen seconds of music, each heard.
    for (int second = 0; second < 16; ++second) {
        SCOPED_TRACE(second);
        EXPECT_GT(loudness(wave, second, second + 1), 100.0);
    }
    const std::string second = dir_.file("second.wav");
    ASSERT_EQ(render(midi + " " + second + " --rate 11025 --channels 1").status, 0);
    // EXPECT_TRUE on the comparison reports a mismatch without printing the waves' bytes.
    EXPECT_TRUE(testing::readFile(second) == wave);
    // Each instruction-set path the processor has, with one thread or several.
    for (const char* path : {"baseline", "avx2", "avx512"}) {
        for (const char* threads : {"1", "2", "4"}) {
            SCOPED_TRACE(std::string(path) + " with " + threads + " threads");
            // Each run overwrites second.wav, which must still match the first render byte for
            // byte on every path and thread count.
            ASSERT_EQ(setenv("ORLIM_SIMD", path, 1), 0);
            const ToolRun again = render(midi + " " + second + " --rate 11025 --channels 1 --threads " + threads);
            ASSERT_EQ(again.status, 0) << again.output;
            EXPECT_TRUE(testing::readFile(second) == wave);
        }
    }
    unsetenv("ORLIM_SIMD");
}

TEST_F(OrlimRenderTest, ABankFolderAndThreadsForOneRunLeaveTheUsersSettingsAlone)
{
    const std::string settings = settingsFilePath(SettingsHive::User);
    // An absent settings file and an empty one both read as nullopt, so the before and after
    // values compare alike in those two cases.
    const auto before = fileSize(settings) ? std::optional<std::string>(testing::readFile(settings)) : std::nullopt;
    const std::string midi = dir_.file("song.mid");
    testing::MidiTrack track;
    track.event(0, {0xC0, 0}).noteOn(0, 0, 60).noteOff(96, 0, 60).end();
    testing::writeFile(midi, testing::midiFile(0, 96, {track}));
    const std::string wave = dir_.file("out.wav");
    const ToolRun rendered =
        render(midi + " " + wave + " --library " + programFolder() + "/soundfont --threads 2");
    ASSERT_EQ(rendered.status, 0) << rendered.output;
    EXPECT_GT(loudness(testing::readFile(wave), 0.05, 0.4), 100.0);
    // A folder without the bank is taken too: the note then has no sound.
    const ToolRun bankless = render(midi + " " + wave + " --library " + dir_.path());
    EXPECT_NE(bankless.output.find("warning"), std::string::npos) << bankless.output;
    // The same output path is written again. With no bank, the window must be exactly silent and a
    // warning printed; the exit status is not checked.
    EXPECT_EQ(loudness(testing::readFile(wave), 0.05, 0.4), 0.0);
    const auto after = fileSize(settings) ? std::optional<std::string>(testing::readFile(settings)) : std::nullopt;
    // The user's settings must be the same after both runs.
    EXPECT_EQ(after, before);
}

TEST_F(OrlimRenderTest, SaysClearlyWhatWentWrong)
{
    const std::string midi = dir_.file("song.mid");
    testing::MidiTrack track;
    track.noteOn(0, 0, 60).noteOff(96, 0, 60).end();
    testing::writeFile(midi, testing::midiFile(0, 96, {track}));
    struct Case {
        std::string arguments;
        int status;
        const char* says;
    };
    // Usage mistakes end with 2, --help and --version with 0, and other failures with 1. song.txt
    // does not exist, yet its case expects the extension message, so the extension is judged
    // first.
    const Case cases[] = {
        {dir_.file("absent.mid") + " " + dir_.file("out.wav"), 1, "no such file"},
        {dir_.file("song.txt") + " " + dir_.file("out.wav"), 1, "give a .rwm document or a .mid file"},
        {midi + " " + dir_.file("no/folder/out.wav"), 1, "Can't create the wave file."},
        {midi + " " + dir_.file("out.wav") + " --preset " + dir_.file("absent.pre"), 1, "absent.pre: no such file"},
        {midi + " " + dir_.file("out.wav") + " --library " + dir_.file("absent"), 1, "absent as the bank folder: no such folder"},
        {midi, 2, "usage:"},
        {midi + " " + dir_.file("out.wav") + " --rate 5", 2, "--rate takes"},
        {midi + " " + dir_.file("out.wav") + " --channels 9", 2, "--channels takes"},
        {midi + " " + dir_.file("out.wav") + " --threads 0", 2, "--threads takes"},
        {"--help", 0, "usage:"},
        {"--version", 0, "orlim-render 1.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ToolRun run = render(c.arguments);
        EXPECT_EQ(run.status, c.status) << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    }
    // No case, the usage ones included, may leave out.wav behind.
    EXPECT_FALSE(fileSize(dir_.file("out.wav")));
}

} // namespace
} // namespace orlim
