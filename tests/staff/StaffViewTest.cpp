// The staff view inside the editor: commands from the frame, the engine's messages,
// scrolling, and following the play position.
#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QScrollBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include "editor/common/CommandIds.h"
#include "editor/views/staff/StaffView.h"
#include "engine/include/DuradMessages.h"
#include "tests/editor/EditorFixture.h"

namespace orlim::testing {
namespace {

using namespace staff;

// Shows the staff child frame at 900 by 600 and keeps its view for the tests. The view must be a
// StaffView or every test stops at once.
class StaffViewTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // The child is shown before it is resized and before its view is fetched.
        showChildFrame(frame->staffChild());
        frame->staffChild()->resize(900, 600);
        view = dynamic_cast<StaffView*>(frame->staffChild()->view());
        ASSERT_NE(view, nullptr);
    }

    // Returns the scroll bar whose resourceId property equals the id, or nullptr when none does.
    QScrollBar* bar(int id)
    {
        for (QScrollBar* candidate : view->findChildren<QScrollBar*>())
            if (candidate->property("resourceId").toInt() == id)
                return candidate;
        return nullptr;
    }

    StaffView* view = nullptr;
};

TEST_F(StaffViewTest, ZoomCommandsReachTheActiveViewThroughTheFrame)
{
    frame->onCommand(command::kStaffStepUp);
    // One step up from the default step of 4 gives 5; a zoom reset puts the step back to 4 and the
    // height factor to 24.
    EXPECT_EQ(view->settings().step, 5);
    frame->onCommand(command::kZoomReset);
    EXPECT_EQ(view->settings().step, 4);
    EXPECT_EQ(view->settings().heightFactor, 24);

    // The strip's buttons carry their command numbers.
    for (QToolButton* button : view->findChildren<QToolButton*>())
        if (button->property("resourceId").toInt() == command::kScaleUp)
            button->click();
    // The scale reads 3 after one click on the strip's scale-up button.
    EXPECT_EQ(view->settings().scale, 3);
}

TEST_F(StaffViewTest, LoadingScrollsBackToTheStartAndChangesKeepTheTrackRangeValid)
{
    for (int t = 1; t < 16; ++t)
        musInsertTrack(music, t, "");
    // Passing -1 reports the new tracks to the view before it is asked to show measure 12 from
    // track 10.
    musSetChanged(music, -1);
    view->repaintAt(12, 10);
    EXPECT_EQ(view->scene().firstTrack, 10);
    // With 16 tracks the vertical bar reaches the last track index, 15.
    EXPECT_EQ(bar(resource::kVerticalScrollBar)->maximum(), 15);

    // A new music has one track: the view must not stay on track 10.
    musClear(music);
    // Clearing leaves one track, so both the first track and the bar's maximum go back to 0.
    EXPECT_EQ(view->scene().firstTrack, 0);
    EXPECT_EQ(bar(resource::kVerticalScrollBar)->maximum(), 0);

    view->repaintAt(12, 0);
    // The load message sends the view from measure 12 back to the start.
    sendToDescendants(frame, WM_MUS_LOADED, 0, 0);
    EXPECT_EQ(view->firstMeasure(), 0);
    EXPECT_EQ(view->firstTrack(), 0);
}

TEST_F(StaffViewTest, ScrollBarsMoveTheShownTracksAndMeasures)
{
    for (int t = 1; t < 6; ++t)
        musInsertTrack(music, t, "");
    musSetChanged(music, -1);
    // The scene is built before the bars are moved.
    view->scene();
    // A page step moves the six-track view down two tracks, and a single step back moves it up
    // one.
    bar(resource::kVerticalScrollBar)->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(view->firstTrack(), 2);
    EXPECT_EQ(bar(resource::kVerticalScrollBar)->value(), 2);
    bar(resource::kVerticalScrollBar)->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(view->firstTrack(), 1);

    bar(resource::kHorizontalScrollBar)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(view->firstMeasure(), 1);
    bar(resource::kHorizontalScrollBar)->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(view->firstMeasure(), 0);
    EXPECT_EQ(view->scene().firstMeasure, 0);
    // The horizontal range still offers at least 20 measures.
    EXPECT_GE(bar(resource::kHorizontalScrollBar)->maximum(), 20);
}

TEST_F(StaffViewTest, FollowingPlaybackScrollsToAPositionOutOfView)
{
    addLongNote();
    view->setFocus();
    // The first synchronise command turns following on. The second one, below, turns it off, so a
    // later position in measure 2 leaves the view at measure 30.
    view->handleCommand(command::kSynchronize);
    QApplication::processEvents();
    ASSERT_TRUE(view->hasFocus());
    // The first value is the measure and the second is the tick. Tick 40 is already in view, so
    // only the play line moves.
    sendToDescendants(frame, WM_MUS_POSITION, 0, 40);
    EXPECT_EQ(view->firstMeasure(), 0);
    EXPECT_EQ(StaffView::playLineTick(), 40u);
    // Measure 30 is out of view, so the view scrolls to it while the play line follows to tick 30
    // * 128 + 5.
    sendToDescendants(frame, WM_MUS_POSITION, 30, 30 * 128 + 5);
    EXPECT_EQ(view->firstMeasure(), 30);
    EXPECT_EQ(StaffView::playLineTick(), 30u * 128 + 5);

    view->handleCommand(command::kSynchronize);
    sendToDescendants(frame, WM_MUS_POSITION, 2, 300);
    EXPECT_EQ(view->firstMeasure(), 30);
}

TEST_F(StaffViewTest, TheStaffFrameGainingTheFocusClearsThePositionPane)
{
    frame->positionPane()->setText("Track-1:   1:1:0");
    QFocusEvent focus(QEvent::FocusIn);
    // Sending the focus to the staff frame clears the pane's earlier text.
    QApplication::sendEvent(frame->staffChild(), &focus);
    EXPECT_TRUE(frame->positionPane()->text().isEmpty());
}

} // namespace
} // namespace orlim::testing
