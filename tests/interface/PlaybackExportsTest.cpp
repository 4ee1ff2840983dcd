/*
 * Exercises the playback exports (musPlay, musIsPlaying, musEndPlay, musSaveWave) against one
 * Durad per test, with a QueueWindow that records each message number it receives. musIsPlaying
 * and musEndPlay take no document, so the playing state is shared by every test. The fixture
 * therefore points the player's temp path at a fresh folder before anything plays. It also ends
 * playback before deleting the music, so each test starts and leaves with nothing playing.
 */
#include "engine/include/DuradMessages.h"
#include "engine/include/durad.h"
#include "platform/Settings.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/TempDir.h"

namespace orlim {
namespace {

class PlaybackExports : public ::testing::Test {
protected:
    PlaybackExports()
        : window([this](std::uint32_t msg, WParam, LParam) -> std::intptr_t {
              received.push_back(msg);
              return 0;
          })
    {
        // Written before any playback so that files the player puts in its temp path land inside
        // temp; the destructor deletes the entry again.
        SettingsProfile("Orlim").writeString("Player", "TempPath", temp.path());
        music = musCreateDurad(nullptr);
        request.notifyWindow = &window;
        request.music = music;
        request.format = {1, 1, 8000, 16000, 2, 16, 0};
    }
    ~PlaybackExports() override
    {
        // Playback ends before the music it reads is deleted; the first test shows musEndPlay is
        // harmless when nothing plays.
        musEndPlay();
        musDeleteDurad(music);
        SettingsProfile("Orlim").deleteEntry("Player", "TempPath");
    }

    // Declared first, so the folder exists before the constructor body writes its path and is
    // removed only after the destructor body has run.
    testing::TempDir temp;
    std::vector<std::uint32_t> received;
    QueueWindow window;
    Durad* music = nullptr;
    // Value-initialised, so end stays 0 until a test sets it.
    PlayRequest request{};
};

TEST_F(PlaybackExports, NothingPlaysUntilAskedAndNullArgumentsAreRefused)
{
    EXPECT_EQ(musIsPlaying(), 0);
    musEndPlay();
    EXPECT_EQ(musPlay(nullptr), 0);
    EXPECT_EQ(musSaveWave(nullptr, &request), 0);
    EXPECT_EQ(musSaveWave(temp.file("a.wav").c_str(), nullptr), 0);
    PlayRequest withoutMusic = request;
    withoutMusic.music = nullptr;
    // A nonzero end makes the missing music the only reason for the refusals below.
    withoutMusic.end = 100;
    EXPECT_EQ(musPlay(&withoutMusic), 0);
    EXPECT_EQ(musSaveWave(temp.file("a.wav").c_str(), &withoutMusic), 0);
    EXPECT_EQ(musIsPlaying(), 0);
    // A refused save leaves no file behind.
    EXPECT_FALSE(testing::fileExists(temp.file("a.wav")));
}

TEST_F(PlaybackExports, PlayClampsTheEndAndEndPlayStopsWithTheEndMessage)
{
    ASSERT_EQ(musInsertNote(music, 0, 0, 60, 640), 1);
    // The largest end there is; musPlay writes back the clamped value, here the note's end, 0 +
    // 640 = 640.
    request.end = 0xFFFFFFFF;
    ASSERT_EQ(musPlay(&request), 1);
    EXPECT_EQ(request.end, 640u);
    EXPECT_EQ(musIsPlaying(), 1);
    musEndPlay();
    EXPECT_EQ(musIsPlaying(), 0);
    // Delivers the queued messages to the callback, so the end message is last in received.
    window.pump();
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.back(), WM_MUS_PLAYEND);
}

TEST_F(PlaybackExports, SaveWaveEndsAnyPlaybackWritesTheFileAndReturnsOne)
{
    ASSERT_EQ(musInsertNote(music, 0, 0, 60, 640), 1);
    request.end = 0xFFFFFFFF;
    ASSERT_EQ(musPlay(&request), 1);
    const std::string path = temp.file("saved.wav");
    // Saving while playing still succeeds and stops the playback, as the next check shows.
    EXPECT_EQ(musSaveWave(path.c_str(), &request), 1);
    EXPECT_EQ(musIsPlaying(), 0);
    const std::string file = testing::readFile(path);
    // At least 46 bytes keeps both substr reads inside the file; bytes 4 to 7 hold a size and are
    // skipped.
    ASSERT_GE(file.size(), 46u);
    EXPECT_EQ(file.substr(0, 4), "RIFF");
    EXPECT_EQ(file.substr(8, 8), "WAVEfmt ");
}

TEST_F(PlaybackExports, UndoAndRedoAreRefusedWhileMusicPlays)
{
    ASSERT_EQ(musInsertNote(music, 0, 0, 60, 640), 1);
    ASSERT_EQ(musInsertNote(music, 0, 640, 62, 640), 1);
    // After this undo there is one step to undo and one to redo, so only playback can refuse the
    // calls below.
    ASSERT_EQ(musUndo(music), 1);
    request.end = 0xFFFFFFFF;
    ASSERT_EQ(musPlay(&request), 1);
    EXPECT_EQ(musUndo(music), 0);
    EXPECT_EQ(musRedo(music), 0);
    // musCanUndo still reports the step; the refusal happens only when undo or redo is called.
    EXPECT_EQ(musCanUndo(music), 1) << "the history waits for the end of playback";
    musEndPlay();
    EXPECT_EQ(musRedo(music), 1);
    EXPECT_EQ(musUndo(music), 1);
}

} // namespace
} // namespace orlim
