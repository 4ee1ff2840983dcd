// Composing on the staff with the mouse, checked through the engine: inserting,
// deleting, dragging, sharpening, flattening and dotting notes, clefs and meters
// through their dialogs, moving tracks, selecting, copying and pasting, the held
// note's preview, and nothing at all while music plays.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "editor/common/CommandIds.h"
#include "editor/views/staff/StaffView.h"
#include "engine/dialogs/CNoteEditDlg.h"
#include "engine/include/DuradMessages.h"
#include "tests/editor/EditorFixture.h"

namespace orlim::testing {
namespace {

using namespace staff;

// Drives the staff view with synthetic mouse events and frame commands, then reads the results
// back from the engine through musGet calls rather than from the view. SetUp shows the staff child
// at 1100 by 700 and inserts a second track named "Second", so each test starts with two tracks.
// at() turns a track, tick and pitch into view coordinates; press, dragTo, release, click and drag
// build gestures from those points, and notes() reduces the measure table to Piece values. Modal
// dialogs are answered by a zero-delay timer queued before the gesture that opens them, because
// the gesture does not return until the dialog closes.
struct Piece {
    std::uint32_t time;
    int pitch;
    int length;
};

class StaffEditTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // The child must be shown before resizing so the view lays out its scene at this size.
        showChildFrame(frame->staffChild());
        frame->staffChild()->resize(1100, 700);
        // If the view is not a StaffView, ASSERT ends SetUp and the test body does not run.
        view = dynamic_cast<StaffView*>(frame->staffChild()->view());
        ASSERT_NE(view, nullptr);
        musInsertTrack(music, 1, "Second");
        musSetChanged(music, -1);
    }

    // Where a note of `pitch` at `tick` sits on a shown track.
    QPoint at(int track, std::uint32_t tick, int pitch)
    {
        const StaffScene& scene = view->scene();
        const Clef* clef = musGetClef(music, track, tick);
        // The staff centre is counted from the first shown track; each spelled step above the
        // clef's reference moves the point up by settings.step pixels.
        const int y = scene.staffCentre(track - scene.firstTrack) +
                      scene.settings.step * (clefOffset(clef->clef) - spell(pitch, clef->key).step);
        return QPoint(static_cast<int>(view->xOfTick(tick)), y);
    }

    void mouse(QEvent::Type type, QPoint point, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        // sendEvent delivers at once, so the engine has changed before the next line runs.
        QMouseEvent event(type, QPointF(point), QPointF(view->mapToGlobal(point)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(view, &event);
    }
    void press(QPoint point) { mouse(QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton); }
    // A move reports NoButton as the button that changed, while LeftButton is still held.
    void dragTo(QPoint point) { mouse(QEvent::MouseMove, point, Qt::NoButton, Qt::LeftButton); }
    void release(QPoint point) { mouse(QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton); }
    void click(QPoint point)
    {
        press(point);
        release(point);
    }
    void drag(QPoint from, QPoint to)
    {
        press(from);
        // The view receives two moves, one at the midpoint, rather than a single jump to the
        // target.
        dragTo((from + to) / 2);
        dragTo(to);
        release(to);
    }
    void command(int id) { frame->onViewCommand(view, id); }

    // The notes of a track as the measure table gives them, whole notes only.
    std::vector<Piece> notes(int track)
    {
        std::vector<Piece> found;
        // One past the index of the measure holding the piece's end, so the last measure is
        // included.
        const int measures = musGetMeasureIndex(music, musGetDuradLength(music)) + 1;
        int last = track;
        MeasureCell** table = musGetGMeasure(music, track, &last, 0, measures);
        for (int m = 0; table && m <= measures; ++m)
            for (int i = 0; i < table[0][m].count; ++i) {
                const MeasureNote& n = table[0][m].notes[i];
                // Only kind 0 is collected; pieces of a note split by a bar line are left out, as
                // the dot test relies on.
                if (n.kind == 0)
                    found.push_back({static_cast<std::uint32_t>(n.time), n.pitch / 100, n.length});
            }
        return found;
    }

    // Answers the next modal dialog: picks list items by control number, then OK or Cancel.
    void answerDialog(std::vector<std::pair<int, int>> choices, bool ok)
    {
        // Runs inside the modal loop the following click starts; choices are copied into the
        // lambda because it outlives the call.
        QTimer::singleShot(0, [choices, ok] {
            auto* dialog = dynamic_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            // Each pair is a resourceId and an index; every combo box with that id gets the index.
            for (const auto& [id, index] : choices)
                for (QComboBox* box : dialog->findChildren<QComboBox*>())
                    if (box->property("resourceId").toInt() == id)
                        box->setCurrentIndex(index);
            ok ? dialog->accept() : dialog->reject();
        });
    }

    StaffView* view = nullptr;
};

TEST_F(StaffEditTest, AClickInsertsANoteAndAClickOnItDeletesIt)
{
    command(command::kDeleteOperation);
    // With the delete operation active, a click on empty staff still inserts a note, and a click
    // on a note deletes it.
    command(32774); // eighth notes
    click(at(0, 64, 67));
    ASSERT_EQ(notes(0).size(), 1u);
    EXPECT_EQ(notes(0)[0].time, 64u);
    EXPECT_EQ(notes(0)[0].pitch, 67);
    // An eighth note is 16 ticks long.
    EXPECT_EQ(notes(0)[0].length, 16);
    click(at(0, 64, 67));
    EXPECT_TRUE(notes(0).empty());
}

TEST_F(StaffEditTest, ANoteDragsWithinItsStaffButNotOntoAnother)
{
    // Arguments are track, tick, pitch and length; 1 means the note went in.
    ASSERT_EQ(musInsertNote(music, 0, 32, 65, 32), 1);
    drag(at(0, 32, 65), at(0, 96, 69));
    ASSERT_EQ(notes(0).size(), 1u);
    EXPECT_EQ(notes(0)[0].time, 96u);
    EXPECT_EQ(notes(0)[0].pitch, 69);

    // Dropping onto the second track is refused: the note stays on track 0 and track 1 stays
    // empty.
    drag(at(0, 96, 69), at(1, 96, 69));
    EXPECT_EQ(notes(0).size(), 1u);
    EXPECT_TRUE(notes(1).empty());
}

TEST_F(StaffEditTest, ATrackLabelDraggedOntoAnotherTrackMovesTheTrack)
{
    const StaffScene& scene = view->scene();
    const int band = scene.settings.bandHeight();
    // Presses 8 pixels below the top of the first track's band at x 10 and drops on the second
    // track's centre, so the tracks swap and track 0 becomes "Second".
    drag(QPoint(10, scene.staffCentre(0) - band / 2 + 8), QPoint(10, scene.staffCentre(1)));
    EXPECT_STREQ(musGetTrackName(music, 0), "Second");
}

TEST_F(StaffEditTest, TheFirstClefStaysAtTheStartWhileALaterOneMoves)
{
    // Track 0 gets a clef 1 at tick 128, so it has two clefs.
    ASSERT_EQ(musInsertClef(music, 0, 128, 1, 0), 1);
    const int s = view->settings().step;
    const StaffScene& scene = view->scene();
    const int centre = scene.staffCentre(0);
    // Dragging the clef at x 30 into the first measure's notes leaves it at tick 0 and unchanged.
    drag(QPoint(30, centre), QPoint(scene.measureSlots[0].noteOrigin + 64, centre));
    EXPECT_EQ(musGetClef(music, 0, 0)->position, 0u);
    EXPECT_EQ(musGetClef(music, 0, 0)->clef, 0);

    // The later clef, in its measure's clef area, moves into the next measure.
    const MeasureSlot& second = view->scene().measureSlots[1];
    // The clef is grabbed four steps into measure 1's left edge and dropped at tick 288; tick 200
    // then falls under the first clef at 0, and tick 300 under the moved one.
    drag(QPoint(second.left + 4 * s, centre), QPoint(static_cast<int>(view->xOfTick(256 + 32)), centre));
    EXPECT_EQ(musGetClef(music, 0, 200)->position, 0u);
    EXPECT_EQ(musGetClef(music, 0, 300)->position, 288u);
    EXPECT_EQ(musGetClef(music, 0, 300)->clef, 1);
}

TEST_F(StaffEditTest, SharpFlatAndDotChangeTheNoteClicked)
{
    ASSERT_EQ(musInsertNote(music, 0, 0, 60, 32), 1);
    command(command::kSharpOperation);
    click(at(0, 0, 60));
    // Sharp raises 60 to 61; two flats then lower 61 to 60 and 60 to 59.
    EXPECT_EQ(notes(0)[0].pitch, 61);
    command(command::kFlatOperation);
    click(at(0, 0, 61));
    command(command::kFlatOperation);
    click(at(0, 0, 60));
    EXPECT_EQ(notes(0)[0].pitch, 59);
    command(command::kDotOperation);
    click(at(0, 0, 59));
    // One dot turns 32 into 48; a second click turns 48 into 64.
    EXPECT_EQ(notes(0)[0].length, 48);
    click(at(0, 0, 59));
    EXPECT_EQ(notes(0)[0].length, 64);
}

TEST_F(StaffEditTest, DotLeavesANoteTiedOverTheBarLineAlone)
{
    // A note of 64 ticks at tick 96 runs over the bar line, so it is stored as two pieces.
    ASSERT_EQ(musInsertNote(music, 0, 96, 67, 64), 1);
    command(command::kDotOperation);
    click(at(0, 96, 67));
    EXPECT_EQ(notes(0).size(), 0u); // still tied over: no whole piece in one measure
    int last = 0;
    MeasureCell** table = musGetGMeasure(music, 0, &last, 0, 1);
    ASSERT_NE(table, nullptr);
    // The two pieces still add up to the note's 64 ticks.
    EXPECT_EQ(table[0][0].notes[0].length + table[0][1].notes[0].length, 64);
}

TEST_F(StaffEditTest, ClefsAndMetersGoInThroughTheirDialogs)
{
    command(command::kInsertClefTool);
    const QPoint place = at(0, 128 + 64, 71);
    // Cancel first: no clef is added, and tick 200 still falls under the one at 0.
    answerDialog({{1023, 1}, {1024, 7 + 2}}, false);
    click(place);
    EXPECT_EQ(musGetClef(music, 0, 200)->position, 0u);
    answerDialog({{1023, 1}, {1024, 7 + 2}}, true);
    click(place);
    const Clef* clef = musGetClef(music, 0, 200);
    // With OK the clef lands at tick 192, where the click was made.
    EXPECT_EQ(clef->position, 192u);
    EXPECT_EQ(clef->clef, 1);
    EXPECT_EQ(clef->key, 2);

    command(command::kSetBeatTool);
    answerDialog({{1027, 2}, {1028, 3}}, true); // 3/8
    click(at(1, 256 + 32, 71));
    const Beat* beat = musGetBeat(music, 300);
    // The click at tick 288 puts the meter at 256, where that measure starts, and meters apply to
    // the piece as a whole.
    EXPECT_EQ(beat->position, 256u);
    EXPECT_EQ(beat->beats, 3);
    EXPECT_EQ(beat->beatTicks, 16);
}

TEST_F(StaffEditTest, ABlockIsCopiedAndPastedElsewhere)
{
    ASSERT_EQ(musInsertNote(music, 0, 0, 64, 32), 1);
    ASSERT_EQ(musInsertNote(music, 0, 32, 67, 32), 1);
    // Nothing is selected yet, so Copy is disabled.
    EXPECT_FALSE(frame->commandAction(command::kCopy)->isEnabled());
    command(command::kSelectTool);
    // Drawn from the lower right to the upper left.
    drag(at(0, 64, 60), at(0, 0, 72));
    ASSERT_NE(view->input().shownSelection(), nullptr);
    EXPECT_TRUE(frame->commandAction(command::kCopy)->isEnabled());
    command(command::kCopy);
    EXPECT_TRUE(frame->commandAction(command::kPaste)->isEnabled());
    command(command::kPaste);
    // The click places the block: its first note lands at tick 128, and the second keeps its
    // 32-tick offset, landing at 160 with pitch 67.
    click(at(1, 128, 60));
    const std::vector<Piece> pasted = notes(1);
    ASSERT_EQ(pasted.size(), 2u);
    EXPECT_EQ(pasted[0].time, 128u);
    EXPECT_EQ(pasted[1].time, 160u);
    EXPECT_EQ(pasted[1].pitch, 67);
    // Once the paste is placed, the select tool is active again.
    EXPECT_EQ(view->input().tool(), tool::kSelect);
}

TEST_F(StaffEditTest, AHeldNoteSoundsAfterHalfASecondUnlessThePointerMoves)
{
    ASSERT_EQ(musInsertNote(music, 0, 0, 60, 32), 1);
    press(at(0, 0, 60));
    EXPECT_TRUE(view->input().previewPending());
    // 700 ms exceeds the half-second delay, so the held note is playing by then.
    QTest::qWait(700);
    EXPECT_TRUE(musIsPlaying());
    release(at(0, 0, 60));
    musEndPlay();
    // The short wait lets playback stop before the second press.
    QTest::qWait(50);

    press(at(0, 0, 60));
    // Moving the pointer cancels the pending preview.
    dragTo(at(0, 32, 60));
    EXPECT_FALSE(view->input().previewPending());
    QTest::qWait(700);
    EXPECT_FALSE(musIsPlaying());
    release(at(0, 32, 60));
}

TEST_F(StaffEditTest, NothingChangesWhileMusicPlays)
{
    // A long note keeps playback running through the clicks.
    addLongNote();
    frame->onCommand(command::kPlay);
    ASSERT_TRUE(musIsPlaying());
    const std::vector<Piece> before = notes(0);
    command(command::kDeleteOperation);
    click(at(0, 0, 60));
    click(at(1, 64, 67));
    EXPECT_EQ(notes(0).size(), before.size());
    EXPECT_TRUE(notes(1).empty());
    // The operation falls back to move, and only one box is raised for both refused clicks.
    EXPECT_EQ(view->input().operation(), operation::kMove);
    EXPECT_EQ(boxes.texts().size(), 1u);
    // Stopped here so the next test starts silent.
    musEndPlay();
}

TEST_F(StaffEditTest, ADoubleClickOnTheRulerPlacesThePlayPosition)
{
    // y 10 is on the ruler, at tick 192.
    const QPoint onRuler(static_cast<int>(view->xOfTick(128 + 64)), 10);
    press(onRuler);
    release(onRuler);
    // Qt sends press, release, double-click and release for a double click, so the same order is
    // reproduced.
    mouse(QEvent::MouseButtonDblClick, onRuler, Qt::LeftButton, Qt::LeftButton);
    release(onRuler);
    EXPECT_EQ(frame->playPosition(), 192u);
    // The play line tick is held statically by StaffView and must agree with the frame.
    EXPECT_EQ(StaffView::playLineTick(), 192u);
}

TEST_F(StaffEditTest, ADoubleClickOnANoteOpensTheNoteEditor)
{
    ASSERT_EQ(musInsertNote(music, 0, 64, 67, 32), 1);
    QTimer::singleShot(0, [] {
        auto* editor = dynamic_cast<CNoteEditDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->field(1020)->text(), "1:3:0");
        // A length of 16 entered in the editor becomes the note's length.
        editor->field(1023)->setText("16");
        editor->accept();
    });
    const QPoint note = at(0, 64, 67);
    press(note);
    release(note);
    mouse(QEvent::MouseButtonDblClick, note, Qt::LeftButton, Qt::LeftButton);
    release(note);
    ASSERT_EQ(notes(0).size(), 1u);
    EXPECT_EQ(notes(0)[0].length, 16);
}

TEST_F(StaffEditTest, EachGestureIsOneStepOfUndo)
{
    click(at(0, 64, 67));
    drag(at(0, 64, 67), at(0, 96, 71));
    // The direct engine call is an undo step of its own, as the second undo shows.
    ASSERT_EQ(musInsertClef(music, 0, 128, 1, 0), 1);
    const int s = view->settings().step;
    const int centre = view->scene().staffCentre(0);
    drag(QPoint(view->scene().measureSlots[1].left + 4 * s, centre),
         QPoint(static_cast<int>(view->xOfTick(256 + 32)), centre));
    ASSERT_EQ(musGetClef(music, 0, 300)->position, 288u);

    frame->onCommand(command::kUndo); // the clef's drag
    // Tick 200 falls under the clef again once it is back at 128.
    EXPECT_EQ(musGetClef(music, 0, 200)->position, 128u);
    frame->onCommand(command::kUndo); // the clef's insertion
    frame->onCommand(command::kUndo); // the note's drag
    ASSERT_EQ(notes(0).size(), 1u);
    EXPECT_EQ(notes(0)[0].time, 64u);
    EXPECT_EQ(notes(0)[0].pitch, 67);
    frame->onCommand(command::kUndo); // the click
    EXPECT_TRUE(notes(0).empty());
    frame->onCommand(command::kRedo);
    // Redo brings back only the click's note.
    EXPECT_EQ(notes(0).size(), 1u);
}

TEST_F(StaffEditTest, TheToolBarsGroupsCheckLikeRadioButtons)
{
    auto* staff = static_cast<CStaffFrame*>(frame->staffChild());
    EXPECT_TRUE(staff->toolAction(command::kInsertNoteTool)->isChecked());
    // A duration action checked by default alongside the insert-note tool.
    EXPECT_TRUE(staff->toolAction(32773)->isChecked());
    staff->toolAction(command::kSelectTool)->trigger();
    EXPECT_FALSE(staff->toolAction(command::kInsertNoteTool)->isChecked());
    EXPECT_EQ(view->input().tool(), tool::kSelect);
    // This duration action sets the note duration to 128.
    staff->toolAction(32771)->trigger();
    EXPECT_EQ(view->input().noteDuration(), 128);
    staff->toolAction(command::kResolution128)->trigger();
    EXPECT_EQ(view->settings().grid, 1);
    // Add Track is a plain command, not one of the checkable groups.
    EXPECT_EQ(staff->toolAction(command::kAddTrack)->isCheckable(), false);

    musClear(music);
    // Loading new music resets the tool to insert note, both in the toolbar and in the view's
    // input.
    sendToDescendants(frame, WM_MUS_LOADED, 0, 0);
    EXPECT_TRUE(staff->toolAction(command::kInsertNoteTool)->isChecked());
    EXPECT_EQ(view->input().tool(), tool::kInsertNote);
}

TEST_F(StaffEditTest, AddATrackAsksForItsName)
{
    QTimer::singleShot(0, [] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Set Track Name");
        // Every line edit of the name dialog gets "Cello".
        for (QLineEdit* edit : dialog->findChildren<QLineEdit*>())
            edit->setText("Cello");
        static_cast<QDialog*>(dialog)->accept();
    });
    command(command::kAddTrack);
    // The new track comes after the two from SetUp, at index 2.
    ASSERT_EQ(musGetTrackCount(music), 3);
    EXPECT_STREQ(musGetTrackName(music, 2), "Cello");
}

} // namespace
} // namespace orlim::testing
