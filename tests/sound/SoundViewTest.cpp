// The sound view in the editor, driven with the mouse through the fake source and
// effect plug-ins and checked through the engine: adding, moving, resizing, re-editing,
// cancelling and deleting assignments, each one step of the history; the rows opened
// and closed; the track-name prompt; the status texts; nothing while music plays.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include "editor/common/CommandIds.h"
#include "editor/views/sound/SoundView.h"
#include "engine/include/DuradMessages.h"
#include "plugin-api/Entries.h"
#include "tests/editor/EditorFixture.h"

namespace orlim::testing {
namespace {

using namespace sound;
using plugins::PluginKind;

// Drives the sound view with real mouse events and checks each result through the engine's mus
// calls, not through the view's drawing. SetUp shows the sound frame at a fixed size. It installs
// a plug-in picker that records each kind asked for and answers with the fake source or effect
// file. It then zooms so that one tick is one pixel. The helpers turn a row kind and a tick into a
// point inside that row. rowTop finds only rows in the current layout, so openTrack must run
// before a test aims at track 0's source or effect rows.
class SoundViewTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // ASSERT_NE returns from SetUp, failing the test, when the frame's sound child is not a
        // CSoundFrame.
        auto* sound = dynamic_cast<CSoundFrame*>(frame->soundChild());
        ASSERT_NE(sound, nullptr);
        showChildFrame(sound);
        // The fixed size gives every test the same layout width, which the drag past the right
        // edge relies on.
        sound->resize(1100, 600);
        view = sound->soundView();
        // Every call appends the kind asked for. With cancelPicker set it answers nothing, like a
        // cancelled choice; otherwise it answers the fake plug-in for that kind.
        view->setPluginPicker([this](PluginKind kind) -> std::optional<std::string> {
            picked.push_back(kind);
            if (cancelPicker)
                return std::nullopt;
            return kind == PluginKind::Source ? "fakesource.dll" : "fakeeffect.dll";
        });
        // One pixel a tick: x = 200 + tick.
        view->handleCommand(command::kSoundScaleDown);
        // Lets queued events run so the view applies the new scale before any point is computed
        // from its layout.
        QApplication::processEvents();
    }

    // The top of the first shown row of a kind (and assignment) of track 0.
    int rowTop(RowKind kind, int index = -1)
    {
        // Header rows carry index -1, so the default argument matches them; assignment rows carry
        // the assignment's index.
        for (const Row& row : view->layout().rows)
            if (row.track == 0 && row.kind == kind && row.index == index)
                return row.top;
        // With no match the test is marked failed but goes on, using 0 as the row top.
        ADD_FAILURE() << "no such row";
        return 0;
    }

    QPoint at(RowKind kind, std::uint32_t tick, int index = -1)
    {
        // Ten pixels below the row top lands inside the row. At the scale SetUp chooses, tick 256
        // gives x = 200 + 256 = 456.
        return QPoint(static_cast<int>(view->layout().xOfTick(tick)), rowTop(kind, index) + 10);
    }

    void click(QPoint point) { QTest::mouseClick(view, Qt::LeftButton, {}, point); }
    void doubleClick(QPoint point) { QTest::mouseDClick(view, Qt::LeftButton, {}, point); }

    void drag(QPoint from, QPoint to)
    {
        QTest::mousePress(view, Qt::LeftButton, {}, from);
        // The move is built by hand with the left button in its buttons state, so the view sees a
        // held button between press and release.
        QMouseEvent move(QEvent::MouseMove, to, view->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &move);
        QTest::mouseRelease(view, Qt::LeftButton, {}, to);
    }

    // Opens track 1 anew, with its source and effect rows when it has them.
    void openTrack()
    {
        // A double-click at (10, 30) toggles track 0, so an open track is closed first and then
        // opened again with fresh rows.
        if (view->openRows().open(0))
            doubleClick(QPoint(10, 30));
        doubleClick(QPoint(10, 30));
        ASSERT_TRUE(view->openRows().open(0));
        // The header double-clicks run only when there are assignments, since a header with
        // nothing under it opens no rows.
        if (musGetSourceCount(music, 0) > 0)
            doubleClick(QPoint(50, rowTop(RowKind::SourceHeader) + 10));
        if (musGetEffectCount(music, 0) > 0)
            doubleClick(QPoint(50, rowTop(RowKind::EffectHeader) + 10));
    }

    // Returns the engine's record for the source at this index of track 0. The check marks the
    // test failed when there is none.
    const SourceEntry& source(int index)
    {
        const SourceEntry* entry = musGetSource(music, 0, index);
        EXPECT_NE(entry, nullptr);
        return *entry;
    }

    const EffectEntry& effect(int index)
    {
        const EffectEntry* entry = musGetEffect(music, 0, index);
        EXPECT_NE(entry, nullptr);
        return *entry;
    }

    SoundView* view = nullptr;
    // The kinds the picker was asked for, in order.
    std::vector<PluginKind> picked;
    // When set, the picker answers std::nullopt, as if the choice were cancelled.
    bool cancelPicker = false;
};

TEST_F(SoundViewTest, AClickOnAnEmptyTimeLineAddsASourceOrAnEffectFromThePickedPlugin)
{
    openTrack();
    // At one pixel a tick, the click lands on tick 256. The fake source gives the new source a
    // length of 96.
    click(at(RowKind::SourceHeader, 256));
    ASSERT_EQ(musGetSourceCount(music, 0), 1);
    EXPECT_EQ(source(0).start, 256u);
    EXPECT_EQ(source(0).length, 96);
    EXPECT_EQ(entryFileName(&source(0)), "fakesource.dll");

    click(at(RowKind::EffectHeader, 130)); // snaps to 128
    ASSERT_EQ(musGetEffectCount(music, 0), 1);
    EXPECT_EQ(effect(0).start, 128u);
    EXPECT_EQ(effect(0).ticks, 256u); // the plug-in gave no length
    EXPECT_EQ(entryFileName(&effect(0)), "fakeeffect.dll");
    // The picker is asked once per addition, with the kind of the row clicked.
    EXPECT_EQ(picked, (std::vector<PluginKind>{PluginKind::Source, PluginKind::Effect}));

    // Each addition is one step back.
    ASSERT_EQ(musUndo(music), 1);
    EXPECT_EQ(musGetEffectCount(music, 0), 0);
    EXPECT_EQ(musGetSourceCount(music, 0), 1);

    // Cancelled in the picker or in the setup, nothing is added.
    cancelPicker = true;
    // The flag is reset right after this click, so only this click sees a cancelled picker.
    click(at(RowKind::SourceHeader, 512));
    cancelPicker = false;
    {
        // ORLIM_FAKE_SETUP is set only inside this block, so the fake plug-in's setup cancels this
        // one click.
        const ScopedEnvironment cancel{"ORLIM_FAKE_SETUP", "cancel"};
        click(at(RowKind::SourceHeader, 512));
    }
    EXPECT_EQ(musGetSourceCount(music, 0), 1);

    // A second source where one starts is refused with a message.
    click(at(RowKind::SourceHeader, 256));
    EXPECT_EQ(musGetSourceCount(music, 0), 1);
    // Tick 256, with 128 ticks a measure and 32 a beat, shows as 3:1:0. Measures and beats are
    // counted from 1.
    EXPECT_EQ(boxes.texts(),
              std::vector<std::string>{"A source already starts at 3:1:0. Double-click its bar to change it."});
}

TEST_F(SoundViewTest, BarsAreMovedAndAnEffectsEndIsDragged)
{
    openTrack();
    click(at(RowKind::SourceHeader, 256));
    click(at(RowKind::EffectHeader, 128));
    // The track is opened anew so that the assignment rows of the new source and effect appear in
    // the layout.
    openTrack();

    // Tick 266 lies inside the bar that starts at 256, so the press takes hold of the bar rather
    // than an empty spot.
    drag(at(RowKind::Source, 266, 0), at(RowKind::Source, 320, 0));
    EXPECT_EQ(source(0).start, 320u);

    drag(at(RowKind::Effect, 140, 0), at(RowKind::Effect, 192, 0));
    EXPECT_EQ(effect(0).start, 192u);
    EXPECT_EQ(effect(0).ticks, 256u);

    // With start 192 and 256 ticks, the effect ends at 448. Pressing there takes hold of the end,
    // and dropping at 512 gives 512 - 192 = 320 ticks while the start stays.
    drag(at(RowKind::Effect, 448, 0), at(RowKind::Effect, 512, 0));
    EXPECT_EQ(effect(0).start, 192u);
    EXPECT_EQ(effect(0).ticks, 320u);

    // An end dragged before the start changes nothing; so does a plain click.
    drag(at(RowKind::Effect, 512, 0), at(RowKind::Effect, 64, 0));
    click(at(RowKind::Source, 330, 0));
    EXPECT_EQ(effect(0).start, 192u);
    EXPECT_EQ(effect(0).ticks, 320u);
    EXPECT_EQ(source(0).start, 320u);

    // A drag past the right edge drops at the edge.
    const int right = view->layout().width;
    // The drop point lies 300 pixels past the width. It lands where the last pixel, right - 1,
    // snaps.
    drag(at(RowKind::Source, 330, 0), QPoint(right + 300, rowTop(RowKind::Source, 0) + 10));
    EXPECT_EQ(source(0).start, snappedTick(music, view->layout(), right - 1));

    // Each drag is one step back.
    ASSERT_EQ(musUndo(music), 1);
    EXPECT_EQ(source(0).start, 320u);
    // The refused resize and the plain click left no step, so this second undo reaches the end
    // drag.
    ASSERT_EQ(musUndo(music), 1);
    EXPECT_EQ(effect(0).ticks, 256u);
}

TEST_F(SoundViewTest, ADoubleClickReEditsABarAndACancelLeavesItAsItWas)
{
    openTrack();
    click(at(RowKind::SourceHeader, 256));
    click(at(RowKind::EffectHeader, 128));
    openTrack();
    // Kept to show that a re-edit rewrites the record even when its length stays the same.
    const std::string firstText(entryDisplayText(&source(0)));

    // The same length is written over the old record.
    doubleClick(at(RowKind::Source, 300, 0));
    ASSERT_EQ(musGetSourceCount(music, 0), 1);
    EXPECT_NE(entryDisplayText(&source(0)), firstText);
    // A re-edit keeps the bar where it was.
    EXPECT_EQ(source(0).start, 256u);
    EXPECT_EQ(source(0).length, 96);

    // Another length replaces it.
    {
        // In "long" mode the fake setup answers with a 120-long record, for the source and the
        // effect alike.
        const ScopedEnvironment longer{"ORLIM_FAKE_SETUP", "long"};
        doubleClick(at(RowKind::Source, 300, 0));
        doubleClick(at(RowKind::Effect, 200, 0));
    }
    ASSERT_EQ(musGetSourceCount(music, 0), 1);
    EXPECT_EQ(source(0).length, 120);
    EXPECT_EQ(source(0).start, 256u);
    ASSERT_EQ(musGetEffectCount(music, 0), 1);
    EXPECT_EQ(effect(0).length, 120);
    EXPECT_EQ(effect(0).start, 128u);
    // Re-editing an effect keeps its start and its tick count; only the record changes.
    EXPECT_EQ(effect(0).ticks, 256u);

    // Cancelled, or answered with a record too short to be one, nothing changes.
    const std::string sourceText(entryDisplayText(&source(0)));
    const std::string effectText(entryDisplayText(&effect(0)));
    // Each mode is set only for its own pass of the loop.
    for (const char* mode : {"cancel", "short"}) {
        const ScopedEnvironment failing{"ORLIM_FAKE_SETUP", mode};
        doubleClick(at(RowKind::Source, 300, 0));
        doubleClick(at(RowKind::Effect, 200, 0));
    }
    ASSERT_EQ(musGetSourceCount(music, 0), 1);
    EXPECT_EQ(entryDisplayText(&source(0)), sourceText);
    ASSERT_EQ(musGetEffectCount(music, 0), 1);
    EXPECT_EQ(entryDisplayText(&effect(0)), effectText);
    EXPECT_EQ(effect(0).ticks, 256u);
}

TEST_F(SoundViewTest, TheDeleteToolRemovesABarAndMarksTheMusicChanged)
{
    openTrack();
    click(at(RowKind::SourceHeader, 256));
    click(at(RowKind::EffectHeader, 128));
    openTrack();
    // Saving clears the changed flag, so the flag seen after the delete comes from the delete
    // alone.
    ASSERT_EQ(musFileSave(music, config.file("saved.rwm").c_str()), 1);
    ASSERT_EQ(musIsChanged(music), 0);

    // In the delete operation a click on a bar removes it instead of taking hold of it.
    view->handleCommand(command::kDeleteOperation);
    click(at(RowKind::Source, 300, 0));
    EXPECT_EQ(musGetSourceCount(music, 0), 0);
    EXPECT_EQ(musIsChanged(music), 1);
    click(at(RowKind::Effect, 200, 0));
    EXPECT_EQ(musGetEffectCount(music, 0), 0);

    // Only the last deletion, the effect, comes back.
    ASSERT_EQ(musUndo(music), 1);
    EXPECT_EQ(musGetEffectCount(music, 0), 1);
    EXPECT_EQ(musGetSourceCount(music, 0), 0);
}

TEST_F(SoundViewTest, FoldersOpenOnlyRowsThatHaveAssignments)
{
    openTrack();
    const int sourceHeader = rowTop(RowKind::SourceHeader);
    doubleClick(QPoint(50, sourceHeader + 10)); // no sources: nothing opens
    EXPECT_FALSE(view->openRows().sourcesOpen(0));
    // A click on the header at tick 0 adds a source through the picker, so the header now has a
    // row to open.
    click(at(RowKind::SourceHeader, 0));
    doubleClick(QPoint(50, sourceHeader + 10));
    EXPECT_TRUE(view->openRows().sourcesOpen(0));

    // An opened document starts with every track closed.
    ASSERT_EQ(musFileSave(music, config.file("saved.rwm").c_str()), 1);
    // Reading the saved music back in resets the view's open rows.
    ASSERT_EQ(musFileOpen(music, config.file("saved.rwm").c_str()), 1);
    EXPECT_FALSE(view->openRows().open(0));
    EXPECT_FALSE(view->openRows().sourcesOpen(0));
}

TEST_F(SoundViewTest, TheTrackNameIsEditedThroughThePromptAndMarksTheMusicChanged)
{
    ASSERT_EQ(musFileSave(music, config.file("saved.rwm").c_str()), 1);
    QString caption;
    QString prompt;
    // The prompt is modal and runs its own event loop. A zero timer fires inside that loop once
    // the dialog is up, so the lambda finds it as the active modal widget, fills every line edit
    // and accepts it.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        caption = dialog->windowTitle();
        for (QLabel* label : dialog->findChildren<QLabel*>())
            prompt += label->text();
        for (QLineEdit* edit : dialog->findChildren<QLineEdit*>())
            edit->setText("Choir");
        QMetaObject::invokeMethod(dialog, "accept");
    });
    // x 120 on track 0's header lies past the toggle spot at x 10, so this opens the name prompt
    // instead of folding the track.
    doubleClick(QPoint(120, 30));
    EXPECT_EQ(caption, "Track Name");
    EXPECT_TRUE(prompt.contains("Edit the Track Name."));
    EXPECT_STREQ(musGetTrackName(music, 0), "Choir");
    EXPECT_EQ(musIsChanged(music), 1);
}

TEST_F(SoundViewTest, ThePointerOverATimeLineShowsItsPosition)
{
    openTrack();
    // 208 = 128 + 2 × 32 + 16, which is the second measure, third beat, tick 16.
    QTest::mouseMove(view, at(RowKind::SourceHeader, 210)); // snaps to 208
    EXPECT_EQ(frame->positionPane()->text(), "2:3:16");
}

TEST_F(SoundViewTest, TheToolBarChecksOneResolutionAndOneOperation)
{
    auto* sound = dynamic_cast<CSoundFrame*>(frame->soundChild());
    EXPECT_TRUE(sound->toolAction(command::kResolution8)->isChecked());
    EXPECT_TRUE(sound->toolAction(command::kMoveOperation)->isChecked());
    // The scale buttons are plain actions, never checked.
    EXPECT_FALSE(sound->toolAction(command::kSoundScaleUp)->isCheckable());
    sound->toolAction(command::kResolution4)->trigger();
    EXPECT_FALSE(sound->toolAction(command::kResolution8)->isChecked());
    // 32 ticks, a quarter of a 128-tick measure.
    EXPECT_EQ(view->settings().grid, 32);
    sound->toolAction(command::kDeleteOperation)->trigger();
    EXPECT_FALSE(sound->toolAction(command::kMoveOperation)->isChecked());
    EXPECT_EQ(view->settings().operation, Operation::Delete);
    sound->toolAction(command::kSoundScaleUp)->trigger();
    EXPECT_EQ(view->settings().scale, 2);
}

TEST_F(SoundViewTest, NothingChangesWhileMusicPlays)
{
    openTrack();
    // The long note gives playback something to play while the clicks below are made.
    addLongNote();
    frame->onCommand(command::kPlay);
    ASSERT_EQ(musIsPlaying(), 1);
    click(at(RowKind::SourceHeader, 256));
    // When music is not playing, this would close the open track.
    doubleClick(QPoint(10, 30));
    EXPECT_EQ(musGetSourceCount(music, 0), 0);
    EXPECT_TRUE(picked.empty());
    // The track stays open because the toggle was ignored during play.
    EXPECT_TRUE(view->openRows().open(0));
    // Stops playback so it does not carry into the next test.
    musEndPlay();
}

TEST_F(SoundViewTest, PlaybackIsFollowedAndARulerDoubleClickMovesThePlayLine)
{
    view->setFocus();
    // Synchronize makes the view follow playback positions. The focus check shows that the command
    // leaves focus on the view.
    view->handleCommand(command::kSynchronize);
    QApplication::processEvents();
    ASSERT_TRUE(view->hasFocus());
    // The message carries the first measure and the absolute tick, and reaches the view through
    // the frame's descendants.
    sendToDescendants(frame, WM_MUS_POSITION, 0, 40);
    EXPECT_EQ(view->firstMeasure(), 0);
    EXPECT_EQ(view->playLineTick(), 40u);
    // The view scrolls so that measure 30 comes first, while the play line takes the absolute tick
    // 30 × 128 + 5.
    sendToDescendants(frame, WM_MUS_POSITION, 30, 30 * 128 + 5);
    EXPECT_EQ(view->firstMeasure(), 30);
    EXPECT_EQ(view->playLineTick(), 30u * 128 + 5);

    // With measure 30 first, x 270 lies 70 ticks into it. Snapped to 64, that gives 30 × 128 + 64.
    doubleClick(QPoint(200 + 70, 10)); // tick 64 of measure 31 on the ruler
    EXPECT_EQ(view->playLineTick(), 30u * 128 + 64);
}

} // namespace
} // namespace orlim::testing
