// The studio view in the editor, driven with the mouse and checked through the engine:
// points inserted, moved, merged and deleted on every curve, the first point changed in
// place, plain clicks and collapsed bands that change nothing, band buttons, commands,
// the track-name prompt and the status texts.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <functional>

#include "editor/common/CommandIds.h"
#include "editor/dialogs/CRangeDlg.h"
#include "editor/views/studio/StudioCurves.h"
#include "editor/views/studio/StudioView.h"
#include "engine/include/DuradMessages.h"
#include "tests/editor/EditorFixture.h"

namespace orlim::testing {
namespace {

using namespace studio;

// Each test gets the studio child frame shown and resized to 1000 by 700, with `view` pointing at
// its studio view. The helpers turn a tick and a value of the selected curve into a pixel, drive
// the view with QTest mouse events and read the curve points of track 0 back from the engine, so
// every check compares the view's gestures against what the engine stored.
class StudioViewTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        auto* studio = dynamic_cast<CStudioFrame*>(frame->studioChild());
        ASSERT_NE(studio, nullptr);
        // The frame is shown before it is resized, and the events are processed afterwards, so the
        // view has laid out its bands before any test reads them.
        showChildFrame(studio);
        studio->resize(1000, 700);
        view = studio->studioView();
        QApplication::processEvents();
    }

    // The band is read from the view's current layout on every call, so after a band is collapsed
    // or resized a test has to call this again rather than reuse an older copy.
    const Band& band(int track)
    {
        const Band* found = view->layout().bandOf(track);
        EXPECT_NE(found, nullptr);
        return *found;
    }

    // Where a value of the selected curve at a tick lies in a track's band.
    QPoint at(int track, std::uint32_t tick, int value)
    {
        // Uses whatever curve the view has selected, so the y pixel depends on that curve's axis;
        // tests that place points on other curves call select() first.
        const Band& b = band(track);
        const Curve curve = view->settings().selected;
        return QPoint(static_cast<int>(view->layout().xOfTick(tick)),
                      valueToY(value, view->settings().axis(curve), b.top, b.bottom));
    }

    // Inverse of at(): the stored value is whatever this pixel maps back to, so tests expect
    // valueAt(y) rather than the value they asked at() for, since the round trip through a pixel
    // can shift it.
    int valueAt(int track, int y)
    {
        const Band& b = band(track);
        return yToValue(y, view->settings().axis(view->settings().selected), b.top, b.bottom);
    }

    void click(QPoint point) { QTest::mouseClick(view, Qt::LeftButton, {}, point); }
    // No move events are sent in between, so the view sees only the press position and the release
    // position.
    void drag(QPoint from, QPoint to)
    {
        QTest::mousePress(view, Qt::LeftButton, {}, from);
        QTest::mouseRelease(view, Qt::LeftButton, {}, to);
    }

    void select(Curve curve)
    {
        // Left edges of the legend entries, indexed by curveIndex; for example, index 2 is clicked
        // at x 168, y 10.
        const int lefts[] = {40, 100, 160, 180, 200};
        click(QPoint(lefts[curveIndex(curve)] + 8, 10));
        // Asserted because at() and valueAt() silently follow the selected curve.
        ASSERT_EQ(view->settings().selected, curve);
    }

    // The points of a curve of track 0 as (position, value).
    std::vector<std::pair<std::uint32_t, int>> points(Curve curve)
    {
        std::vector<std::pair<std::uint32_t, int>> found;
        // valueOf turns each point into the value of that curve, so the pairs compare directly
        // with valueAt results.
        walkCurve(music, curve, 0, 0, [&](const PointValues& point) {
            found.emplace_back(point.position, valueOf(curve, point));
            return true;
        });
        return found;
    }

    StudioView* view = nullptr;
};

TEST_F(StudioViewTest, PointsAreInsertedMovedMergedAndDeletedOnEveryCurve)
{
    musSetTrackName(music, 0, "Lead");
    // The taller frame leaves room for the band grown by the 34 height steps below.
    frame->studioChild()->resize(1000, 900);
    for (int i = 0; i < 34; ++i)
        view->handleCommand(command::kTrackHeightUp); // a 400-pixel band
    for (const Curve curve : kCurves) {
        SCOPED_TRACE(curveIndex(curve));
        select(curve);
        const Axis axis = view->settings().axis(curve);
        // The quarter and three-quarter marks of the axis; for an axis of -4800..4800 these give
        // -2400 and 2400.
        const int low = axis.minimum + (axis.maximum - axis.minimum) / 4;
        const int high = axis.minimum + (axis.maximum - axis.minimum) * 3 / 4;
        // The point already present before any gesture; every expectation below keeps it
        // unchanged, so no gesture may touch it.
        const auto first = points(curve).front();

        const QPoint inserted = at(0, 64, low);
        click(inserted);
        // A click on an empty spot in move mode inserts one point at tick 64.
        const int lowValue = valueAt(0, inserted.y());
        EXPECT_EQ(points(curve), (std::vector<std::pair<std::uint32_t, int>>{first, {64, lowValue}}));

        // Moved to another tick and height.
        const QPoint moved = at(0, 96, high);
        drag(inserted, moved);
        const int highValue = valueAt(0, moved.y());
        EXPECT_EQ(points(curve), (std::vector<std::pair<std::uint32_t, int>>{first, {96, highValue}}));

        // Dropped on another point at its height: the two become one.
        const QPoint other = at(0, 160, low);
        click(other);
        // One pixel off the other point still counts as a drop on it; the merged point keeps the
        // target's value lowValue, and the point at 96 is gone.
        drag(moved, other + QPoint(0, 1));
        EXPECT_EQ(points(curve), (std::vector<std::pair<std::uint32_t, int>>{first, {160, lowValue}}));

        // Dropped on another point at another height: it lands a grid step after it.
        click(at(0, 224, high));
        const QPoint below = at(0, 224, low) + QPoint(0, -10);
        // The default eighth grid is 16 ticks (a quarter is 32 and 1/128 is 1, as the toolbar and
        // command tests show), so the dropped point lands at 224 + 16 = 240, and its old place at
        // 160 is emptied.
        drag(at(0, 160, low), below);
        EXPECT_EQ(points(curve), (std::vector<std::pair<std::uint32_t, int>>{
                                     first, {224, highValue}, {240, valueAt(0, below.y())}}));

        // In delete mode a click removes the point under it. Move mode is restored afterwards, or
        // the next curve's first click would delete instead of insert.
        view->handleCommand(command::kDeleteOperation);
        click(at(0, 240, valueAt(0, below.y())));
        click(at(0, 224, highValue));
        view->handleCommand(command::kMoveOperation);
        EXPECT_EQ(points(curve), (std::vector<std::pair<std::uint32_t, int>>{first}));
    }
    // No message box was recorded while the gestures on all the curves ran.
    EXPECT_TRUE(boxes.entries().empty());
}

TEST_F(StudioViewTest, AClickAtTickZeroChangesTheFirstPointInPlaceAndMarksTheMusicChanged)
{
    // Saving clears the changed flag, so the later check proves that the click alone set it.
    ASSERT_EQ(musFileSave(music, config.file("saved.rwm").c_str()), 1);
    ASSERT_EQ(musIsChanged(music), 0);
    const QPoint quiet = at(0, 0, -2400);
    // One pixel right of tick 0 still resolves to tick 0, so the first point takes the new value
    // and no second point appears.
    click(quiet + QPoint(1, 0));
    EXPECT_EQ(points(Curve::Loudness), (std::vector<std::pair<std::uint32_t, int>>{{0, valueAt(0, quiet.y())}}));
    EXPECT_EQ(musIsChanged(music), 1);
}

TEST_F(StudioViewTest, APlainClickOnAPointLeavesItAndARefusedMoveRestoresIt)
{
    ASSERT_EQ(musInsertLoud(music, 0, 64, 1200), 1);
    ASSERT_EQ(musInsertLoud(music, 0, 128, -3000), 1);
    ASSERT_EQ(musInsertLoud(music, 0, 144, 0), 1);
    const auto before = points(Curve::Loudness);
    click(at(0, 64, 1200));
    EXPECT_EQ(points(Curve::Loudness), before);
    // Onto the point at 128 at another height: one grid step later lies the point at
    // 144, so the engine refuses it and the point returns.
    drag(at(0, 64, 1200), at(0, 128, 3000));
    EXPECT_EQ(points(Curve::Loudness), before);
}

TEST_F(StudioViewTest, EveryGestureIsOneStepOfTheHistory)
{
    // Each step starts from these two points, because the undo at the end of every step puts them
    // back.
    ASSERT_EQ(musInsertLoud(music, 0, 64, 1200), 1);
    ASSERT_EQ(musInsertLoud(music, 0, 192, -3000), 1);
    struct Step {
        const char* name;
        std::function<void()> gesture;
    };
    const Step steps[] = {
        {"a new point", [&] { click(at(0, 128, 2400)); }},
        {"a drag to another tick", [&] { drag(at(0, 64, 1200), at(0, 96, -1200)); }},
        {"a drag that lands a grid step after another point", [&] { drag(at(0, 64, 1200), at(0, 192, 3000)); }},
        {"the first point changed in place", [&] { click(at(0, 0, -2400) + QPoint(1, 0)); }},
        {"a point deleted",
         [&] {
             view->handleCommand(command::kDeleteOperation);
             click(at(0, 64, 1200));
             view->handleCommand(command::kMoveOperation);
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const auto before = points(Curve::Loudness);
        step.gesture();
        // ASSERT stops the loop, since a step whose gesture or undo failed would leave the next
        // step a different starting state.
        ASSERT_NE(points(Curve::Loudness), before);
        ASSERT_EQ(musUndo(music), 1);
        EXPECT_EQ(points(Curve::Loudness), before);
    }
}

TEST_F(StudioViewTest, ACollapsedBandIgnoresClicksInItsCurveArea)
{
    const Band normal = band(0);
    // x 8 at the top of the band is the collapse toggle; a collapsed band shrinks to 20 pixels.
    click(QPoint(8, normal.top + 5));
    ASSERT_EQ(view->trackFlags().state(0), BandState::Collapsed);
    EXPECT_EQ(band(0).height(), 20);
    // band(0) is read again because the collapse changed the band's height.
    click(QPoint(600, band(0).top + 10));
    EXPECT_EQ(points(Curve::Loudness).size(), 1u);
    // The first click's position is reused, because collapsing does not move the band's top.
    click(QPoint(8, normal.top + 5));
    EXPECT_EQ(view->trackFlags().state(0), BandState::Normal);
}

TEST_F(StudioViewTest, TheBandButtonsToggleMuteSoloAndShownCurves)
{
    musInsertTrack(music, 1, "Bass");
    view->repaintAt(0, 0);
    struct Case {
        const char* name;
        int track;
        int x, y; // inside the band
        TrackFlags flags0;
        TrackFlags flags1;
    } cases[] = {
        {"mute track 0", 0, 40, 5, kNewTrackFlags | kMute, kNewTrackFlags},
        {"solo track 1", 1, 60, 5, kNewTrackFlags | kMute, kNewTrackFlags | kSolo},
        {"solo track 0 ends track 1's", 0, 60, 5, kNewTrackFlags | kMute | kSolo, kNewTrackFlags},
        {"hide pan X on track 1", 1, 165, 45, kNewTrackFlags | kMute | kSolo, kNewTrackFlags & ~showBit(Curve::PanX)},
        {"the selected curve stays shown", 1, 105, 45, kNewTrackFlags | kMute | kSolo,
         kNewTrackFlags & ~showBit(Curve::PanX)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        click(QPoint(c.x, band(c.track).top + c.y));
        EXPECT_EQ(view->trackFlags().flags(0), c.flags0);
        EXPECT_EQ(view->trackFlags().flags(1), c.flags1);
    }
    // The soloed track 0 sounds despite its mute flag and gets 0, while track 1 is silenced by the
    // other track's solo and gets 255.
    EXPECT_EQ(view->muteMask(), (std::vector<std::uint8_t>{0, 255, 255}));
}

TEST_F(StudioViewTest, NothingChangesWhileMusicPlays)
{
    // The long note keeps playback running while the clicks arrive; musEndPlay at the end stops
    // it.
    addLongNote();
    frame->onCommand(command::kPlay);
    ASSERT_EQ(musIsPlaying(), 1);
    click(at(0, 64, 1000));
    // x 40 at the top of the band is the mute button, as in the band-button cases.
    click(QPoint(40, band(0).top + 5));
    EXPECT_EQ(points(Curve::Loudness).size(), 1u);
    EXPECT_FALSE(view->trackFlags().muted(0));
    musEndPlay();
}

TEST_F(StudioViewTest, ThePointerOverTheCurveAreaShowsTrackPositionAndValue)
{
    for (int i = 0; i < 34; ++i)
        view->handleCommand(command::kTrackHeightUp);
    frame->studioChild()->resize(1000, 900);
    QApplication::processEvents();
    const QPoint point = at(0, 192, -600);
    QTest::mouseMove(view, point);
    // With 128-tick measures and 32-tick quarters, tick 192 is measure 2, beat 3, remainder 0,
    // counted from one. Values are in hundredths of a decibel, so -600 shows as -6.00 dB.
    EXPECT_EQ(frame->positionPane()->text(), "Track-1    2:3:0   -6.00 dB");
}

TEST_F(StudioViewTest, ADoubleClickOnTheNameRenamesTheTrackThroughThePrompt)
{
    ASSERT_EQ(musFileSave(music, config.file("saved.rwm").c_str()), 1);
    QString caption;
    // The zero-time timer fires inside the modal prompt's event loop that the double-click starts.
    // It fills every line edit and accepts, so mouseDClick returns only after the prompt closes.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        caption = dialog->windowTitle();
        for (QLineEdit* edit : dialog->findChildren<QLineEdit*>())
            edit->setText("Strings");
        QMetaObject::invokeMethod(dialog, "accept");
    });
    // x 100 at 28 pixels into the band is the track name.
    QTest::mouseDClick(view, Qt::LeftButton, {}, QPoint(100, band(0).top + 28));
    EXPECT_EQ(caption, "Track Name");
    EXPECT_STREQ(musGetTrackName(music, 0), "Strings");
    EXPECT_EQ(musIsChanged(music), 1);
}

TEST_F(StudioViewTest, ADoubleClickOnALegendOpensTheRangePickerForThatAxis)
{
    struct Case {
        Curve curve;
        const char* caption;
        int lower, upper;
    } cases[] = {
        {Curve::Tempo, "Set Tempo Coordinante", 4, 400},
        {Curve::Loudness, "Set Loudness Coordinante", -4800, 4800},
        {Curve::PanZ, "Set Pano Z Coordinante", -32000, 32000},
    };
    // The same legend positions as in select(), so the double-click lands on each curve's legend.
    const int lefts[] = {40, 100, 160, 180, 200};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        QString caption;
        int lower = 0;
        int upper = 0;
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<CRangeDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            caption = dialog->windowTitle();
            lower = dialog->lower();
            upper = dialog->upper();
            dialog->accept();
        });
        QTest::mouseDClick(view, Qt::LeftButton, {}, QPoint(lefts[curveIndex(c.curve)] + 8, 10));
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(lower, c.lower);
        EXPECT_EQ(upper, c.upper);
    }
    // The picker shows tempo as 4..400, while the axis keeps it 32 times larger: 4 * 32 = 128 and
    // 400 * 32 = 12800.
    EXPECT_EQ(view->settings().axis(Curve::Tempo).minimum, 128);
    EXPECT_EQ(view->settings().axis(Curve::Tempo).maximum, 12800);
}

TEST_F(StudioViewTest, TheToolBarStartsAtMoveAndAnEighthAndMarksWhatItChose)
{
    QToolBar* bar = nullptr;
    // The toolbar is found by its resourceId property, and each action carries its command id in
    // data().
    for (QToolBar* candidate : frame->studioChild()->findChildren<QToolBar*>())
        if (candidate->property("resourceId").toInt() == resource::kStudioToolBar)
            bar = candidate;
    ASSERT_NE(bar, nullptr);
    const auto action = [&](int id) {
        for (QAction* candidate : bar->actions())
            if (candidate->data().toInt() == id)
                return candidate;
        return static_cast<QAction*>(nullptr);
    };
    const int order[] = {command::kMoveOperation, command::kDeleteOperation, command::kResolution4,
                         command::kResolution8, command::kResolution16, command::kResolution32,
                         command::kResolution64, command::kResolution128, command::kSynchronize};
    std::vector<int> ids;
    // Separators are skipped, so only the order of the commands is compared.
    for (QAction* candidate : bar->actions())
        if (!candidate->isSeparator())
            ids.push_back(candidate->data().toInt());
    EXPECT_EQ(ids, std::vector<int>(std::begin(order), std::end(order)));
    EXPECT_TRUE(action(command::kMoveOperation)->isChecked());
    EXPECT_TRUE(action(command::kResolution8)->isChecked());
    EXPECT_EQ(action(command::kResolution64)->toolTip(), "Set resolution = 1/64");

    // Triggering checks the new action and unchecks the other one of its group: Move gives way to
    // Delete and 1/8 to 1/128, whose grid is 1 tick.
    action(command::kDeleteOperation)->trigger();
    action(command::kResolution128)->trigger();
    EXPECT_EQ(view->settings().operation, Operation::Delete);
    EXPECT_EQ(view->settings().grid, 1);
    EXPECT_FALSE(action(command::kMoveOperation)->isChecked());
    EXPECT_TRUE(action(command::kDeleteOperation)->isChecked());
    EXPECT_FALSE(action(command::kResolution8)->isChecked());
    EXPECT_TRUE(action(command::kResolution128)->isChecked());
}

TEST_F(StudioViewTest, TheFrameCommandsReachTheView)
{
    // Each command sent to the frame reaches the view: 1/4 gives a 32-tick grid, one scale step
    // gives 3, and one height step gives a 70-pixel band.
    frame->onCommand(command::kResolution4);
    EXPECT_EQ(view->settings().grid, 32);
    frame->onCommand(command::kDeleteOperation);
    EXPECT_EQ(view->settings().operation, Operation::Delete);
    frame->onCommand(command::kScaleUp);
    EXPECT_EQ(view->settings().scale, 3);
    frame->onCommand(command::kTrackHeightUp);
    EXPECT_EQ(view->settings().bandHeight, 70);
}

TEST_F(StudioViewTest, ADoubleClickOnTheRulerPlacesThePlayPosition)
{
    // The ruler point x 490 maps to tick 128, and both the frame's play position and the view's
    // play line take it.
    QTest::mouseDClick(view, Qt::LeftButton, {}, QPoint(230 + 2 * 130, 10));
    EXPECT_EQ(frame->playPosition(), 128u);
    EXPECT_EQ(view->playLineTick(), 128u);
}

// Finds a scroll bar by its resourceId property, or returns null when none matches.
QScrollBar* scrollBar(QWidget* view, int id)
{
    for (QScrollBar* candidate : view->findChildren<QScrollBar*>())
        if (candidate->property("resourceId").toInt() == id)
            return candidate;
    return nullptr;
}

TEST_F(StudioViewTest, ScrollingMovesByTracksAndMeasuresAndReleasesAMaximisedBand)
{
    for (int track = 1; track < 6; ++track)
        musInsertTrack(music, track, "Track");
    addLongNote();
    QScrollBar* vertical = scrollBar(view, resource::kVerticalScrollBar);
    QScrollBar* horizontal = scrollBar(view, resource::kHorizontalScrollBar);
    ASSERT_NE(vertical, nullptr);
    ASSERT_NE(horizontal, nullptr);
    // x 25 at the top of band 2 maximises that band and scrolls so that track 2 comes first.
    click(QPoint(25, band(2).top + 5));
    ASSERT_EQ(view->trackFlags().state(2), BandState::Maximised);
    EXPECT_EQ(view->firstTrack(), 2);
    // Scrolling one track up releases the maximised band back to Normal.
    vertical->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(view->firstTrack(), 1);
    EXPECT_EQ(view->trackFlags().state(2), BandState::Normal);
    vertical->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(view->firstTrack(), 3);
    // Six tracks give a vertical maximum of 6.
    EXPECT_EQ(vertical->maximum(), 6);

    horizontal->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(view->firstMeasure(), 1);
    // A horizontal page is the number of measures currently shown.
    const int shown = view->layout().lastMeasure - view->layout().firstMeasure + 1;
    horizontal->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(view->firstMeasure(), 1 + shown);
    horizontal->triggerAction(QAbstractSlider::SliderPageStepSub);
    // Two pages back from 1 + shown would go below zero, so the first measure stops at 0.
    horizontal->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(view->firstMeasure(), 0);
    EXPECT_GE(horizontal->maximum(), 20);
}

TEST_F(StudioViewTest, FollowingPlaybackScrollsToAPositionOutOfView)
{
    view->setFocus();
    view->handleCommand(command::kSynchronize);
    QApplication::processEvents();
    ASSERT_TRUE(view->hasFocus());
    // Measure 0 is already in view, so only the play line moves.
    sendToDescendants(frame, WM_MUS_POSITION, 0, 40);
    EXPECT_EQ(view->firstMeasure(), 0);
    EXPECT_EQ(view->playLineTick(), 40u);
    // Measure 30 is out of view, so following scrolls it to the first shown measure.
    sendToDescendants(frame, WM_MUS_POSITION, 30, 30 * 128 + 5);
    EXPECT_EQ(view->firstMeasure(), 30);
    EXPECT_EQ(view->playLineTick(), 30u * 128 + 5);

    view->handleCommand(command::kSynchronize);
    // With following off, a position at measure 2 leaves the view where it was.
    sendToDescendants(frame, WM_MUS_POSITION, 2, 300);
    EXPECT_EQ(view->firstMeasure(), 30);
}

} // namespace
} // namespace orlim::testing
