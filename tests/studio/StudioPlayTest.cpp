// Mute and solo decide what Play renders: every track sounds through the recording
// source with its own display text, and the source tells which ones it was asked for.
// The mask follows the music's track count even when the studio frame is closed.
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

#include "editor/common/CommandIds.h"
#include "editor/shell/CPlayBar.h"
#include "editor/views/studio/StudioView.h"
#include "platform/DynamicLibrary.h"
#include "tests/editor/EditorFixture.h"

namespace orlim::testing {
namespace {

using namespace studio;

// The controls of the recording test source, loaded beside the tests.
class RecordingSource {
public:
    RecordingSource() : library_(loadPlugin("recordingsource.dll"))
    {
        EXPECT_NE(library_, nullptr) << "recordingsource.dll is built beside the tests";
        clear_ = reinterpret_cast<void (*)()>(resolveSymbol(library_, "recordingSourceClear"));
        asked_ = reinterpret_cast<const char* (*)()>(resolveSymbol(library_, "recordingSourceAsked"));
    }
    ~RecordingSource() { freeLibrary(library_); }
    RecordingSource(const RecordingSource&) = delete;
    RecordingSource& operator=(const RecordingSource&) = delete;

    void clear() { clear_(); }
    std::string asked() { return asked_(); }

private:
    LibraryHandle library_;
    void (*clear_)() = nullptr;
    const char* (*asked_)() = nullptr;
};

class StudioPlay : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        studio = dynamic_cast<CStudioFrame*>(frame->studioChild());
        ASSERT_NE(studio, nullptr);
        view = studio->studioView();
    }

    // Tracks named by their source's display text, each with a short note.
    void makeTracks(int count)
    {
        for (int track = 0; track < count; ++track) {
            if (track > 0) {
                ASSERT_EQ(musInsertTrack(music, track, "Track"), 1);
            }
            const std::string text = "track-" + std::to_string(track + 1);
            const auto entry = entryBytes(0, 0, "recordingsource.dll", text.c_str(), false);
            ASSERT_EQ(musInsertSource(music, track, reinterpret_cast<const SourceEntry*>(entry.data())), 1);
            ASSERT_EQ(musInsertNote(music, track, 0, 60, 4), 1);
        }
    }

    // Plays the whole music and waits for its end; the texts the source was asked for.
    std::string playAll()
    {
        source.clear();
        frame->onCommand(command::kToStart);
        frame->onCommand(command::kPlay);
        EXPECT_TRUE(frame->playBar()->isPlayPressed());
        while (frame->playBar()->isPlayPressed())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        return source.asked();
    }

    void clickBandButton(int track, int x)
    {
        showChildFrame(studio);
        QApplication::processEvents();
        const Band* band = view->layout().bandOf(track);
        ASSERT_NE(band, nullptr);
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(x, band->top + 5));
    }

    RecordingSource source;
    CStudioFrame* studio = nullptr;
    StudioView* view = nullptr;
};

constexpr int kMuteX = 40;
constexpr int kSoloX = 60;

TEST_F(StudioPlay, OnlyTheAudibleTracksAreRendered)
{
    makeTracks(3);
    EXPECT_EQ(playAll(), "track-1\ntrack-2\ntrack-3\n");
    clickBandButton(1, kMuteX);
    EXPECT_EQ(playAll(), "track-1\ntrack-3\n");
    clickBandButton(2, kSoloX);
    EXPECT_EQ(playAll(), "track-3\n");
    clickBandButton(2, kSoloX);
    EXPECT_EQ(playAll(), "track-1\ntrack-3\n");
}

TEST_F(StudioPlay, WithTheStudioClosedASixteenTrackSongGetsAMaskOfSixteenTracks)
{
    clickBandButton(0, kMuteX);
    frame->onCommand(command::kToggleStudio);
    ASSERT_FALSE(studio->isVisible());

    TempDir files;
    Durad* song = musCreateDurad(nullptr);
    for (int track = 1; track < 16; ++track)
        ASSERT_EQ(musInsertTrack(song, track, "Track"), 1);
    ASSERT_EQ(musInsertNote(song, 15, 0, 60, 64), 1);
    ASSERT_EQ(musFileSave(song, files.file("sixteen.rwm").c_str()), 1);
    musDeleteDurad(song);
    ASSERT_TRUE(frame->openNamedFile(files.file("sixteen.rwm")));
    ASSERT_EQ(musGetTrackCount(music), 16);

    frame->onCommand(command::kPlay);
    ASSERT_EQ(musIsPlaying(), 1);
    const std::uint8_t* mask = frame->playRequest().muteMask;
    ASSERT_NE(mask, nullptr);
    // The muted first track keeps its flag; the tracks the view never met sound.
    EXPECT_EQ(mask[0], 255);
    for (int track = 1; track < 16; ++track)
        EXPECT_EQ(mask[track], 0) << track;
    EXPECT_EQ(view->trackFlags().size(), 16);
    musEndPlay();
}

TEST_F(StudioPlay, SaveWaveStillRendersEveryTrack)
{
    makeTracks(2);
    clickBandButton(0, kMuteX);
    TempDir files;
    dialogAnswers.push_back(files.file("all.wav"));
    source.clear();
    frame->onCommand(command::kSaveWave);
    EXPECT_EQ(source.asked(), "track-1\ntrack-2\n");
}

} // namespace
} // namespace orlim::testing
