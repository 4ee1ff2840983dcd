// The studio view's geometry without Qt: values and heights, the status texts, the
// mute mask, snapping, bands and the hit test, and the picture of collapsed bands and
// changed axes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <variant>

#include "editor/common/CommandIds.h"
#include "editor/views/studio/StudioCurves.h"
#include "editor/views/studio/StudioLayout.h"
#include "editor/views/studio/StudioScene.h"

namespace orlim::testing {
namespace {

using namespace studio;

// Deletes the music through the engine when the pointer goes out of scope.
struct MusicDeleter {
    void operator()(Durad* music) const { musDeleteDurad(music); }
};
using Music = std::unique_ptr<Durad, MusicDeleter>;

// A music of `tracks` empty tracks in 4/4 (128 ticks a measure) at 120 quarters a minute.
Music makeMusic(int tracks)
{
    // Made without a notify window. The loop adds tracks 1 to tracks - 1 after the one the music
    // starts with.
    Music music(musCreateDurad(nullptr));
    for (int track = 1; track < tracks; ++track)
        musInsertTrack(music.get(), track, "Track");
    return music;
}

TEST(StudioValues, TempoOfAHundredAndTwentyQuartersSitsAtTwentyNinePercentAndReadsBack)
{
    const StudioSettings settings;
    const Axis& tempo = settings.axis(Curve::Tempo);
    for (const int height : {60, 130, 396, 400}) {
        SCOPED_TRACE(height);
        // 3840 is 120 quarters a minute, at 32 per quarter (tempoAxisFromQuarters maps 60 to
        // 1920). Its height must lie within a pixel of 29.3% of each band height.
        const int y = valueToY(3840, tempo, 20, 20 + height);
        EXPECT_LE(std::abs((20 + height - y) - 0.293 * height), 1.0);
    }
    // On a band whose height resolves a whole quarter, the point's own height reads 120.
    const int y = valueToY(3840, tempo, 0, 396);
    // On a 396-pixel band the point lands at y 280, which reads back as exactly 120.
    EXPECT_EQ(y, 280);
    EXPECT_EQ(valueText(Curve::Tempo, yToValue(y, tempo, 0, 396)), "120 quat/min");
}

TEST(StudioValues, StatusTextsShowTheValueInTheCurvesUnits)
{
    const StudioSettings settings;
    const int y = valueToY(-600, settings.axis(Curve::Loudness), 0, 400);
    // Loudness is kept in hundredths of a decibel, so -600 reads -6.00 dB.
    EXPECT_EQ(valueText(Curve::Loudness, yToValue(y, settings.axis(Curve::Loudness), 0, 400)), "-6.00 dB");
    struct Case {
        Curve curve;
        int value;
        const char* text;
    } cases[] = {
        {Curve::Tempo, 3871, "120 quat/min"}, {Curve::Loudness, 250, "2.50 dB"},
        {Curve::PanX, 30000, "Pano-X: 100%"}, {Curve::PanY, -3000, "Pano-Y: -10%"},
        {Curve::PanZ, 299, "Pano-Z: 0%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(valueText(c.curve, c.value), c.text);

    const Music music = makeMusic(2);
    // Tick 200 of 4/4: measure 2, beat 3 (from 192), tick 8.
    EXPECT_EQ(statusText(music.get(), 1, 200, Curve::Loudness, -600), "Track-2    2:3:8   -6.00 dB");
}

TEST(StudioValues, EveryCurveGivesBackAHeightWithinAPixel)
{
    StudioSettings settings;
    // An uneven PanY axis checks that the mapping does not depend on a range centred on zero.
    settings.axis(Curve::PanY) = {-100, 20000};
    for (const Curve curve : kCurves) {
        for (const int height : {60, 130, 400}) {
            SCOPED_TRACE(::testing::Message() << "curve " << curveIndex(curve) << ", height " << height);
            const Axis& axis = settings.axis(curve);
            // Every y of the band, ends included, must give a value inside the axis that maps back
            // to within one pixel.
            for (int y = 20; y <= 20 + height; ++y) {
                const int value = yToValue(y, axis, 20, 20 + height);
                ASSERT_GE(value, axis.minimum);
                ASSERT_LE(value, axis.maximum);
                ASSERT_LE(std::abs(valueToY(value, axis, 20, 20 + height) - y), 1) << "y " << y;
            }
        }
    }
}

TEST(StudioValues, AnAxisWithoutSpanStillGivesHeightsAndValues)
{
    const Axis flat{500, 500};
    // A flat axis puts its value at the band's bottom, and any y reads that value, even on a band
    // of zero height.
    EXPECT_EQ(valueToY(500, flat, 0, 60), 60);
    EXPECT_EQ(yToValue(10, flat, 0, 60), 500);
    EXPECT_EQ(yToValue(10, flat, 30, 30), 500);
}

TEST(StudioValues, ATempoAxisInQuartersIsKeptInTicks)
{
    const Axis axis = tempoAxisFromQuarters(60, 240);
    // 60 and 240 quarters are 1920 and 7680 at 32 ticks a quarter.
    EXPECT_EQ(axis.minimum, 1920);
    EXPECT_EQ(axis.maximum, 7680);
}

TEST(StudioMuteMask, SoloAndMuteDecideWhichTracksSound)
{
    struct Step {
        const char* name;
        void (*change)(TrackFlagList&);
        std::vector<std::uint8_t> mask;
    };
    // A 255 entry mutes the track and 0 lets it sound. While track 2 is soloed, every other entry
    // is 255, the one past the last track too.
    const Step steps[] = {
        {"nothing set", [](TrackFlagList&) {}, {0, 0, 0, 0, 0}},
        {"track 1 muted", [](TrackFlagList& f) { f.toggleMute(1); }, {0, 255, 0, 0, 0}},
        {"track 2 soloed", [](TrackFlagList& f) { f.toggleSolo(2); }, {255, 255, 0, 255, 255}},
        {"the solo moves to track 0", [](TrackFlagList& f) { f.toggleSolo(0); }, {0, 255, 255, 255, 255}},
        {"the solo cleared", [](TrackFlagList& f) { f.toggleSolo(0); }, {0, 255, 0, 0, 0}},
    };
    TrackFlagList flags;
    // The mask asked for four tracks has five entries; the extra last one is handled like a track.
    flags.extendTo(4);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(flags);
        EXPECT_EQ(flags.muteMask(4), step.mask);
    }
}

TEST(StudioMuteMask, SoloOnTheSecondTrackWithTheFirstMuted)
{
    TrackFlagList flags;
    flags.extendTo(5);
    flags.toggleMute(0);
    flags.toggleSolo(1);
    // A solo sounds only its own track; ending it restores the mute of track 0 alone.
    EXPECT_EQ(flags.muteMask(5), (std::vector<std::uint8_t>{255, 0, 255, 255, 255, 255}));
    flags.toggleSolo(1);
    EXPECT_EQ(flags.muteMask(5), (std::vector<std::uint8_t>{255, 0, 0, 0, 0, 0}));
}

TEST(StudioMuteMask, AMaskForMoreTracksThanTheViewHasMetGivesTheNewOnesTheirDefaults)
{
    TrackFlagList flags;
    // Asking for 16 tracks extends the list to 16 tracks with default flags and returns 17
    // entries, all sounding.
    const std::vector<std::uint8_t> mask = flags.muteMask(16);
    EXPECT_EQ(mask, std::vector<std::uint8_t>(17, 0));
    ASSERT_EQ(flags.size(), 16);
    for (int track = 0; track < 16; ++track)
        EXPECT_EQ(flags.flags(track), kNewTrackFlags);
}

TEST(StudioCommands, ZoomStepsStopAtTheirLimitsWithoutChangingAnything)
{
    struct Case {
        int command;
        int repeats;
        CommandResult last;
        int bandHeight;
        int scale;
    } cases[] = {
        {command::kTrackHeightUp, 34, CommandResult::Changed, 400, 2},
        {command::kTrackHeightUp, 35, CommandResult::Unchanged, 400, 2},
        {command::kTrackHeightDown, 1, CommandResult::Unchanged, 60, 2},
        {command::kScaleUp, 8, CommandResult::Changed, 60, 10},
        {command::kScaleUp, 9, CommandResult::Unchanged, 60, 10},
        {command::kScaleDown, 2, CommandResult::Unchanged, 60, 1},
        {command::kZoomReset, 1, CommandResult::Unchanged, 60, 2},
        {command::kCut, 1, CommandResult::NotMine, 60, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        StudioSettings settings;
        CommandResult last = CommandResult::NotMine;
        for (int i = 0; i < c.repeats; ++i)
            last = applyStudioCommand(settings, c.command);
        EXPECT_EQ(last, c.last);
        EXPECT_EQ(settings.bandHeight, c.bandHeight);
        EXPECT_EQ(settings.scale, c.scale);
    }
}

TEST(StudioCommands, ToolBarCommandsSetOperationResolutionAndFollowing)
{
    StudioSettings settings;
    // Grids in ticks: a quarter is 32, down to 1 for a 128th.
    const std::pair<int, int> resolutions[] = {{command::kResolution4, 32}, {command::kResolution8, 16},
                                               {command::kResolution16, 8}, {command::kResolution32, 4},
                                               {command::kResolution64, 2}, {command::kResolution128, 1}};
    for (const auto& [id, grid] : resolutions) {
        EXPECT_EQ(applyStudioCommand(settings, id), CommandResult::Changed);
        EXPECT_EQ(settings.grid, grid);
    }
    applyStudioCommand(settings, command::kDeleteOperation);
    EXPECT_EQ(settings.operation, Operation::Delete);
    applyStudioCommand(settings, command::kMoveOperation);
    EXPECT_EQ(settings.operation, Operation::Move);
    // Each synchronise command flips following.
    applyStudioCommand(settings, command::kSynchronize);
    EXPECT_TRUE(settings.synchronise);
    applyStudioCommand(settings, command::kSynchronize);
    EXPECT_FALSE(settings.synchronise);
}

class StudioGeometry : public ::testing::Test {
protected:
    Music music = makeMusic(3);
    StudioSettings settings;
    TrackFlagList flags;

    // Lays out the three-track music in a 900 by 600 window from the given measure and track.
    StudioLayout layout(int firstMeasure = 0, int firstTrack = 0)
    {
        return layoutStudio(music.get(), settings, flags, firstMeasure, firstTrack, 900, 600);
    }
};

TEST_F(StudioGeometry, BandsStackUnderTheTopStripWithTheHeightOfTheirState)
{
    flags.extendTo(3);
    flags.setState(1, BandState::Collapsed);
    const StudioLayout shown = layout();
    ASSERT_EQ(shown.bands.size(), 3u);
    // Bands start under the 20-pixel top strip. A normal band is 60 high and a collapsed one 20.
    EXPECT_EQ(shown.bands[0].top, 20);
    EXPECT_EQ(shown.bands[0].bottom, 80);
    EXPECT_EQ(shown.bands[1].bottom, 100);
    EXPECT_EQ(shown.bands[2].bottom, 160);
    flags.setState(1, BandState::Maximised);
    // A maximised band shown from its own track fills the window down to 600 alone.
    const StudioLayout maximised = layout(0, 1);
    ASSERT_EQ(maximised.bands.size(), 1u);
    EXPECT_EQ(maximised.bands[0].top, 20);
    EXPECT_EQ(maximised.bands[0].bottom, 600);
}

TEST_F(StudioGeometry, MeasuresAreKeptToOnePastTheLastShown)
{
    // 900 - 230 pixels at 2 per tick are 335 ticks: measures 0 to 2 of 128 ticks.
    const StudioLayout shown = layout();
    EXPECT_EQ(shown.lastMeasure, 2);
    EXPECT_EQ(shown.starts, (std::vector<std::uint32_t>{0, 128, 256, 384}));
    // At scale 2, tick 128 lies 256 pixels right of the curve area's left edge at 230.
    EXPECT_EQ(shown.xOfTick(128), 230 + 256);
    // From measure 3, tick 384 is at 230, so tick 394 is at 250.
    EXPECT_EQ(layout(3).xOfTick(384 + 10), 250);
}

TEST_F(StudioGeometry, ATickIsRoundedToWholeTicksAndThenToTheGrid)
{
    struct Case {
        int scale;
        int grid;
        int firstMeasure;
        int x;
        std::uint32_t tick;
    } cases[] = {
        {2, 16, 0, 230, 0},           {2, 16, 0, 230 + 2 * 7, 0},   {2, 16, 0, 230 + 2 * 8, 0},
        {2, 16, 0, 230 + 2 * 9, 16},  {2, 16, 0, 230 + 2 * 130, 128}, {3, 1, 0, 230 + 4, 1},
        {3, 1, 0, 230 + 5, 2},        {2, 16, 1, 100, 128},        {2, 16, 1, 230 + 2 * 30, 160},
        {1, 32, 0, 230 + 120, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "x " << c.x << ", scale " << c.scale << ", grid " << c.grid);
        settings.scale = c.scale;
        settings.grid = c.grid;
        EXPECT_EQ(snappedTick(music.get(), layout(c.firstMeasure), c.x), c.tick);
    }
}

TEST_F(StudioGeometry, TheHitTestFindsButtonsBoxesPointsAndTheCurveArea)
{
    // Loudness 0 sits in the middle of the second band, 80 to 140.
    ASSERT_EQ(musInsertLoud(music.get(), 1, 64, 0), 1); // y 110 in the band 80..140
    flags.extendTo(3);
    // The third band, collapsed, spans 140 to 160.
    flags.setState(2, BandState::Collapsed);
    const StudioLayout shown = layout();
    struct Case {
        const char* name;
        int x, y;
        int kind;
        int track;
    } cases[] = {
        {"the ruler", 400, 10, kHitNothing, -1},
        {"the tempo legend", 45, 5, kHitLegend, -1},
        {"the pan Z legend", 210, 16, kHitLegend + 4, -1},
        {"between the legends", 70, 10, kHitNothing, -1},
        {"collapse", 5, 83, kHitCollapse, 1},
        {"maximise", 25, 83, kHitMaximise, 1},
        {"mute", 40, 83, kHitMute, 1},
        {"solo", 60, 96, kHitSolo, 1},
        {"the name", 100, 105, kHitName, 1},
        {"the loudness show box", 105, 125, kHitShow + 1, 1},
        {"the pan Y show box", 190, 125, kHitShow + 3, 1},
        {"the curve area", 600, 100, kHitCurveArea, 1},
        {"the loudness point", 230 + 128, 110, kHitPoint, 1},
        {"three above the point", 230 + 128, 107, kHitPoint, 1},
        {"three below the point", 230 + 128, 113, kHitCurveArea, 1},
        {"on a band's edge", 600, 80, kHitNothing, -1},
        {"a collapsed band's curve area", 600, 150, kHitNothing, 2},
        {"below the bands", 600, 400, kHitNothing, -1},
        {"outside the window", 950, 100, kHitNothing, -1},
        {"above the window", 400, -5, kHitNothing, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StudioHit hit = hitTest(music.get(), shown, settings, c.x, c.y);
        EXPECT_EQ(hit.kind, c.kind);
        EXPECT_EQ(hit.track, c.track);
    }
}

TEST_F(StudioGeometry, ATempoPointIsHitOnlyStrictlyWithinThreePixels)
{
    settings.selected = Curve::Tempo;
    ASSERT_EQ(musInsertTempo(music.get(), 64, 3840), 1);
    const StudioLayout shown = layout();
    // The tempo point sits in the first band, 20 to 80, at tick 64.
    const int y = valueToY(3840, settings.axis(Curve::Tempo), 20, 80);
    // Two pixels away still hit the point, three do not.
    const std::pair<int, int> cases[] = {{y, kHitPoint}, {y - 2, kHitPoint}, {y + 2, kHitPoint},
                                         {y - 3, kHitCurveArea}, {y + 3, kHitCurveArea}};
    for (const auto& [atY, kind] : cases) {
        SCOPED_TRACE(atY - y);
        EXPECT_EQ(hitTest(music.get(), shown, settings, 230 + 128, atY).kind, kind);
    }
}

// Lines and fills of a colour inside a band.
int itemsOfColor(const StudioPicture& picture, Rgb color, int top, int bottom)
{
    // Lines count by their first y only; fills must lie wholly inside the band and right of the
    // panel.
    int count = 0;
    for (const auto& item : picture.items) {
        if (const auto* line = std::get_if<LineItem>(&item))
            count += line->color == color && line->y1 >= top && line->y1 <= bottom;
        if (const auto* fill = std::get_if<FillItem>(&item))
            count += fill->color == color && fill->top >= top && fill->bottom <= bottom && fill->left >= kPanelWidth;
    }
    return count;
}

TEST_F(StudioGeometry, ACollapsedBandShowsNoCurvesNoCentreLineAndNoShowBoxes)
{
    flags.extendTo(3);
    // The collapsed first band spans 20 to 40 and the second band spans 40 to 100.
    flags.setState(0, BandState::Collapsed);
    const StudioLayout shown = layout();
    const StudioPicture picture = buildStudioPicture(music.get(), settings, flags, shown);
    for (const Curve curve : kCurves)
        EXPECT_EQ(itemsOfColor(picture, curveColor(curve), 20, 40), 0) << curveIndex(curve);
    EXPECT_EQ(itemsOfColor(picture, kCentreLine, 20, 40), 0);
    EXPECT_GT(itemsOfColor(picture, kCentreLine, 40, 100), 0);
    EXPECT_GT(itemsOfColor(picture, curveColor(Curve::Loudness), 40, 100), 0);
}

TEST_F(StudioGeometry, TheTempoCurveIsDrawnAgainstItsAxis)
{
    settings.selected = Curve::Tempo;
    // The tempo marker is the fill of the tempo colour at the panel's edge below the top strip;
    // its top is 3 pixels above the point's y.
    const auto markerTop = [&] {
        const StudioPicture picture = buildStudioPicture(music.get(), settings, flags, layout());
        for (const auto& item : picture.items)
            if (const auto* fill = std::get_if<FillItem>(&item))
                if (fill->color == curveColor(Curve::Tempo) && fill->left == kPanelWidth && fill->top > 20)
                    return fill->top;
        return -1;
    };
    EXPECT_EQ(markerTop(), valueToY(3840, settings.axis(Curve::Tempo), 20, 80) - 3);
    settings.axis(Curve::Tempo) = tempoAxisFromQuarters(60, 240);
    // 120 quarters on a 60-to-240 axis is a third of the way up the 60-pixel band: 80 - 20 - 3.
    EXPECT_EQ(markerTop(), 80 - 20 - 3); // a third of the way up
}

TEST(StudioClip, ASegmentIsCutToTheRectangle)
{
    // The rectangle's arguments are left, top, right and bottom.
    const auto inside = clipSegment({0, 50, 1000, 50}, 230, 20, 900, 80);
    ASSERT_TRUE(inside);
    EXPECT_DOUBLE_EQ(inside->x1, 230);
    EXPECT_DOUBLE_EQ(inside->x2, 900);
    // A segment wholly above the rectangle gives no result.
    EXPECT_FALSE(clipSegment({0, 10, 1000, 10}, 230, 20, 900, 80));
    // A 45-degree segment from (230, 0) is cut where it enters at y 20 and leaves at y 80.
    const auto slanted = clipSegment({230, 0, 330, 100}, 230, 20, 900, 80);
    ASSERT_TRUE(slanted);
    EXPECT_DOUBLE_EQ(slanted->y1, 20);
    EXPECT_DOUBLE_EQ(slanted->y2, 80);
}

} // namespace
} // namespace orlim::testing
