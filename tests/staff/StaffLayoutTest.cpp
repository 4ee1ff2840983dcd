// The staff view's settings, window parts, measure layout, x of a tick and scrolling.
#include <gtest/gtest.h>

#include "editor/common/CommandIds.h"
#include "editor/views/staff/StaffLayout.h"
#include "tests/staff/StaffTestSupport.h"

namespace orlim::testing {
namespace {

using namespace staff;

TEST(StaffSettings, ZoomCommandsStepWithinTheirRanges)
{
    // Repeated steps stop at each range's end: step 2 to 8, height factor 20 to 60, scale 1 to 16.
    StaffSettings settings;
    for (int i = 0; i < 10; ++i)
        applyZoomCommand(settings, command::kStaffStepUp);
    EXPECT_EQ(settings.step, 8);
    for (int i = 0; i < 10; ++i)
        applyZoomCommand(settings, command::kStaffStepDown);
    EXPECT_EQ(settings.step, 2);
    for (int i = 0; i < 30; ++i)
        applyZoomCommand(settings, command::kTrackHeightUp);
    EXPECT_EQ(settings.heightFactor, 60);
    for (int i = 0; i < 30; ++i)
        applyZoomCommand(settings, command::kTrackHeightDown);
    EXPECT_EQ(settings.heightFactor, 20);
    for (int i = 0; i < 30; ++i)
        applyZoomCommand(settings, command::kScaleUp);
    EXPECT_EQ(settings.scale, 16);
    for (int i = 0; i < 30; ++i)
        applyZoomCommand(settings, command::kScaleDown);
    EXPECT_EQ(settings.scale, 1);

    // A reset reports that it handled the command.
    EXPECT_TRUE(applyZoomCommand(settings, command::kZoomReset));
    EXPECT_EQ(settings.step, 4);
    EXPECT_EQ(settings.scale, 2);
    EXPECT_EQ(settings.heightFactor, 24); // not the 26 a new view starts with
    // A command that is not a zoom command is left to the caller and returns false.
    EXPECT_FALSE(applyZoomCommand(settings, command::kPlay));
}

TEST(StaffGeometry, PartsOfTheWindow)
{
    // In an 800 by 600 window the vertical bar and the horizontal bar are each 16 pixels thick,
    // and the horizontal bar stops at 744, where the horizontal zoom strip takes the remaining 40
    // pixels. The staff area ends where the bars begin.
    const StaffGeometry g = windowGeometry({0, 0, 800, 600});
    EXPECT_EQ(g.verticalScrollBar.left, 784);
    EXPECT_EQ(g.verticalScrollBar.height, 507);
    EXPECT_EQ(g.verticalZoomStrip.top, 505);
    EXPECT_EQ(g.horizontalScrollBar.top, 584);
    EXPECT_EQ(g.horizontalScrollBar.width, 744);
    EXPECT_EQ(g.horizontalZoomStrip.left, 744);
    EXPECT_EQ(g.staffRight, 784);
    EXPECT_EQ(g.staffBottom, 584);
}

TEST(StaffMeasures, AOneMeasureMusicLaysOutMeasuresUpToTheRightEdge)
{
    Music music = makeMusic();
    musInsertNote(music.get(), 0, 0, 60, 128);
    const StaffSettings settings; // s 4, h 2: a 4/4 measure is 256 pixels
    // Starting at measure 0 and track 0, across x 0 to 784.
    const std::vector<MeasureSlot> slots = layoutMeasures(music.get(), settings, 0, 0, 0, 784);
    ASSERT_GE(slots.size(), 3u);
    EXPECT_EQ(slots[0].left, 0);
    // The first measure holds a clef area of 96 pixels, 24 steps, and then a time signature area
    // up to 128. Its 128 ticks at two pixels a tick end at 128 + 256.
    EXPECT_EQ(slots[0].clefEnd, 96);
    EXPECT_EQ(slots[0].noteOrigin, 128);
    EXPECT_EQ(slots[0].end, 128 + 256);
    // Measures are 32 pixels apart, and a measure with no change needs neither area.
    EXPECT_EQ(slots[1].left, slots[0].end + 32);
    EXPECT_FALSE(slots[1].hasClefArea());
    EXPECT_FALSE(slots[1].hasTimeSignatureArea());
    // Exactly one laid-out measure starts beyond the edge.
    EXPECT_GT(slots.back().left, 784);
    EXPECT_LE(slots[slots.size() - 2].left, 784);
    // The scroll range goes on 20 measures past the music's end.
    EXPECT_EQ(horizontalScrollMaximum(music.get(), 0), 21);
    // When the value passed, here 50, exceeds the music's one measure, the 20 measures are counted
    // from that value instead.
    EXPECT_EQ(horizontalScrollMaximum(music.get(), 50), 70);
}

TEST(StaffMeasures, AClefChangeOnOneTrackReservesTheClefAreaOnEveryStaff)
{
    Music music = makeMusic(3);
    // Both inserts are asserted to succeed before the layout relies on them.
    ASSERT_EQ(musInsertBeat(music.get(), 2 * 128, 3, 32), 1);
    ASSERT_EQ(musInsertClef(music.get(), 1, musGetMeasurePos(music.get(), 4), 1, 0), 1);
    const StaffSettings settings;
    const std::vector<MeasureSlot> slots = layoutMeasures(music.get(), settings, 0, 0, 0, 4000);
    ASSERT_GE(slots.size(), 6u);
    const std::uint32_t fifth = musGetMeasurePos(music.get(), 4);
    EXPECT_EQ(slots[4].start, fifth);
    // The clef area is 96 pixels wide at step 4 in the fifth measure, although the clef change is
    // on track 1 only.
    EXPECT_EQ(slots[4].clefEnd - slots[4].left, 24 * settings.step);
    EXPECT_FALSE(slots[3].hasClefArea());
    // The meter change at the third measure keeps room for its time signature.
    EXPECT_TRUE(slots[2].hasTimeSignatureArea());
    EXPECT_FALSE(slots[2].hasClefArea());
    // Three beats of 32 ticks at scale 2 make 192 pixels of notes.
    EXPECT_EQ(slots[2].end - slots[2].noteOrigin, 3 * 32 * settings.scale);
    // Scrolled past the change, the track below the clef's track no longer asks for it.
    EXPECT_FALSE(layoutMeasures(music.get(), settings, 3, 2, 0, 4000)[1].hasClefArea());
}

TEST(StaffMeasures, XOfATick)
{
    Music music = makeMusic();
    const StaffSettings settings;
    // The slots start at measure 2, so slot 0 begins at tick 256.
    const std::vector<MeasureSlot> slots = layoutMeasures(music.get(), settings, 2, 0, 0, 1000);
    // Ten ticks into the first shown measure lie 20 pixels in, and the last argument is added as
    // pixels: 0 here, 5 below.
    EXPECT_EQ(xOfTick(slots, 2, 2 * 128 + 10, 0), slots[0].noteOrigin + 20);
    EXPECT_EQ(xOfTick(slots, 2, 3 * 128, 5), slots[1].noteOrigin + 5);
    // Before the first shown measure: left of it, negative.
    EXPECT_LT(xOfTick(slots, 2, 0, 0), 0);
}

TEST(StaffMeasures, TimeSignatureDenominators)
{
    // Each beat length maps to the denominator whose note has that many ticks: 32 is a quarter,
    // 128 a whole. A length that is no power of two gives 256.
    EXPECT_EQ(beatDenominator(32), 4);
    EXPECT_EQ(beatDenominator(16), 8);
    EXPECT_EQ(beatDenominator(128), 1);
    EXPECT_EQ(beatDenominator(1), 128);
    EXPECT_EQ(beatDenominator(24), 256); // no power of two
}

TEST(StaffScrolling, TracksMoveByLinesAndPagesWithinTheMusic)
{
    // The arguments are the scroll code, the first shown track, the number of tracks and the
    // thumb's track. A page forward never goes past the last track, 4, and a line back never goes
    // before 0.
    EXPECT_EQ(scrollTracks(ScrollCode::LineForward, 0, 5, 0), 1);
    EXPECT_EQ(scrollTracks(ScrollCode::PageForward, 2, 5, 0), 4);
    EXPECT_EQ(scrollTracks(ScrollCode::PageForward, 3, 5, 0), 4);
    EXPECT_EQ(scrollTracks(ScrollCode::PageBack, 1, 5, 0), 0);
    EXPECT_EQ(scrollTracks(ScrollCode::ThumbReleased, 0, 5, 3), 3);
    // When nothing would move, or the code is not a track move, no new position is returned.
    EXPECT_EQ(scrollTracks(ScrollCode::LineForward, 4, 5, 0), std::nullopt);
    EXPECT_EQ(scrollTracks(ScrollCode::LineBack, 0, 5, 0), std::nullopt);
    EXPECT_EQ(scrollTracks(ScrollCode::Other, 2, 5, 0), std::nullopt);
}

TEST(StaffScrolling, MeasuresPageByWhatIsShownAndNeverBeforeTheStart)
{
    Music music = makeMusic();
    StaffSettings settings;
    const std::vector<MeasureSlot> slots = layoutMeasures(music.get(), settings, 10, 0, 0, 784);
    // 128 + 256 = 384 and 384 + 32 + 256 = 672 end inside; the third ends beyond.
    EXPECT_EQ(scrollMeasures(ScrollCode::PageForward, 10, 0, slots, 0, 784), 12);
    EXPECT_EQ(scrollMeasures(ScrollCode::PageBack, 10, 0, slots, 0, 784), 7);
    // Paging back from measure 2 stops at 0, and a line back at 0 stays at 0 rather than returning
    // nothing.
    EXPECT_EQ(scrollMeasures(ScrollCode::PageBack, 2, 0, slots, 0, 784), 0);
    EXPECT_EQ(scrollMeasures(ScrollCode::LineBack, 0, 0, slots, 0, 784), 0);
    EXPECT_EQ(scrollMeasures(ScrollCode::ThumbReleased, 10, 4, slots, 0, 784), 4);

    // At the widest scale no measure ends inside the area: paging still moves on.
    settings.scale = 16;
    const std::vector<MeasureSlot> wide = layoutMeasures(music.get(), settings, 0, 0, 0, 784);
    // 128 ticks at scale 16 are 2048 pixels, wider than the 784-pixel area, so paging forward
    // moves by one measure.
    EXPECT_EQ(scrollMeasures(ScrollCode::PageForward, 0, 0, wide, 0, 784), 1);
}

} // namespace
} // namespace orlim::testing
