// The sound view's geometry without Qt: the rows of open and closed tracks, the hit
// test, snapping, where source and effect bars begin and end, the picture's folder
// icons and note dots, a window narrower than its panel, scrolling and the commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <variant>

#include "editor/common/CommandIds.h"
#include "editor/views/sound/SoundLayout.h"
#include "editor/views/sound/SoundScene.h"
#include "tests/interface/InterfaceHelpers.h"
#include "tests/support/EntryBytes.h"

namespace orlim::testing {
namespace {

using namespace sound;

// Three tracks in 4/4, 128 ticks a measure. Track 0 has sources from 0 and 256 and an
// effect over 128..192; track 1 has nothing; track 2 a source and two effects.
class SoundLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        musInsertTrack(music, 1, "Bass");
        musInsertTrack(music, 2, "Drums");
        addSource(0, 0, "Piano");
        addSource(0, 256, "Strings");
        addEffect(0, 128, 64, "Echo");
        addSource(2, 0, "Kit");
        addEffect(2, 0, 512, "Room");
        addEffect(2, 640, 128, "Hall");
    }

    void addSource(int track, std::uint32_t start, const char* text)
    {
        const auto bytes = entryBytes(start, 0, "kestrow.dll", text, false);
        ASSERT_EQ(musInsertSource(music, track, reinterpret_cast<const SourceEntry*>(bytes.data())), 1);
    }

    void addEffect(int track, std::uint32_t start, std::uint32_t ticks, const char* text)
    {
        const auto bytes = entryBytes(start, ticks, "effect.dll", text, true);
        ASSERT_EQ(musInsertEffect(music, track, reinterpret_cast<const EffectEntry*>(bytes.data())), 1);
    }

    SoundLayout layOut(int firstMeasure = 0, int firstRow = 0, int width = 1000, int height = 600)
    {
        return layoutSound(music, settings, open, firstMeasure, firstRow, width, height);
    }

    static std::vector<RowKind> kindsOf(const SoundLayout& layout)
    {
        std::vector<RowKind> kinds;
        for (const Row& row : layout.rows)
            kinds.push_back(row.kind);
        return kinds;
    }

    DuradPtr owner = makeDurad();
    Durad* music = owner.get();
    SoundSettings settings;
    TrackOpenList open;
};

using enum RowKind;

TEST_F(SoundLayoutTest, RowsFollowWhichTracksAndSubRowsAreOpen)
{
    struct Step {
        const char* what;
        void (*change)(TrackOpenList&);
        int totalRows;
        std::vector<RowKind> rows;
    };
    const Step steps[] = {
        {"every track closed", [](TrackOpenList&) {}, 3, {Track, Track, Track}},
        {"track 1 opened", [](TrackOpenList& o) { o.toggleTrack(0); }, 5,
         {Track, SourceHeader, EffectHeader, Track, Track}},
        {"its sources opened", [](TrackOpenList& o) { o.toggleSources(0); }, 7,
         {Track, SourceHeader, Source, Source, EffectHeader, Track, Track}},
        {"its effects opened", [](TrackOpenList& o) { o.toggleEffects(0); }, 8,
         {Track, SourceHeader, Source, Source, EffectHeader, Effect, Track, Track}},
        {"track 1 closed", [](TrackOpenList& o) { o.toggleTrack(0); }, 3, {Track, Track, Track}},
        {"track 1 reopened shows its rows closed", [](TrackOpenList& o) { o.toggleTrack(0); }, 5,
         {Track, SourceHeader, EffectHeader, Track, Track}},
        {"track 3 opened with both", [](TrackOpenList& o) { o.toggleTrack(2), o.toggleSources(2), o.toggleEffects(2); },
         10, {Track, SourceHeader, EffectHeader, Track, Track, SourceHeader, Source, EffectHeader, Effect, Effect}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change(open);
        const SoundLayout layout = layOut();
        EXPECT_EQ(layout.totalRows, step.totalRows);
        EXPECT_EQ(kindsOf(layout), step.rows);
        for (std::size_t i = 0; i < layout.rows.size(); ++i)
            EXPECT_EQ(layout.rows[i].top, kRulerHeight + static_cast<int>(i) * kRowHeight);
    }
}

TEST_F(SoundLayoutTest, ScrolledRowsStartBelowTheRulerAndStopAtTheBottom)
{
    open.toggleTrack(0);
    open.toggleSources(0);
    // Rows 2..: the two sources, "Effect:", then track 2 and 3; 70 pixels hold four.
    const SoundLayout layout = layOut(0, 2, 1000, 20 + 70);
    EXPECT_EQ(kindsOf(layout), (std::vector<RowKind>{Source, Source, EffectHeader, Track}));
    EXPECT_EQ(layout.rows.front().index, 0);
    EXPECT_EQ(layout.rows.front().top, kRulerHeight);
    // A position past the last row is lowered to it.
    EXPECT_EQ(layOut(0, 40).firstRow, 7);
}

TEST_F(SoundLayoutTest, HitTestFindsEveryKindOfPlace)
{
    open.toggleTrack(0);
    open.toggleSources(0);
    open.toggleEffects(0);
    const SoundLayout layout = layOut();
    // Rows: 20 track 1, 40 "Source:", 60 and 80 its sources, 100 "Effect:", 120 its
    // effect, 140 track 2, 160 track 3. x 200 is tick 0 at scale 2.
    struct Case {
        int x, y;
        int kind;
        int track = -1, source = -1, effect = -1;
    };
    const Case cases[] = {
        {10, 10, kHitNothing},
        {10, 25, kHitTrackFolder, 0},
        {50, 25, kHitNothing, 0},
        {100, 25, kHitTrackName, 0},
        {300, 25, kHitTrackTime, 0},
        {50, 45, kHitSourceFolder, 0},
        {100, 45, kHitNothing, 0},
        {300, 45, kHitSourceHeaderTime, 0},
        {300, 65, kHitSourceBar, 0, 0},           // tick 48, after the source from 0
        {100, 65, kHitNothing, 0},
        {300, 85, kHitSourceRowTime, 0, 1},       // before the source from 256
        {720, 85, kHitSourceBar, 0, 1},           // tick 256
        {50, 105, kHitEffectFolder, 0},
        {300, 105, kHitEffectHeaderTime, 0},
        {300, 125, kHitEffectRowTime, 0, -1, 0},
        {460, 125, kHitEffectBar, 0, -1, 0},      // tick 128
        {584, 125, kHitEffectEnd, 0, -1, 0},      // tick 192
        {300, 145, kHitTrackTime, 1},
        {300, 165, kHitTrackTime, 2},
        {300, 185, kHitNothing},                  // below the last track
        {1000, 25, kHitNothing},                  // outside the window
        {-5, 25, kHitNothing},
        {300, 600, kHitNothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "at " << c.x << "," << c.y);
        const SoundHit hit = hitTest(music, layout, c.x, c.y);
        EXPECT_EQ(hit.kind, c.kind);
        EXPECT_EQ(hit.track, c.track);
        EXPECT_EQ(hit.source, c.source);
        EXPECT_EQ(hit.effect, c.effect);
    }
    EXPECT_TRUE(hitTest(music, layout, 300, 10).ruler);
    EXPECT_FALSE(hitTest(music, layout, 150, 10).ruler);
}

TEST_F(SoundLayoutTest, ClicksSnapToTheGridInsideTheirMeasure)
{
    struct Case {
        int grid, scale, x;
        std::uint32_t tick;
    };
    const Case cases[] = {
        {32, 2, 200 + 256 + 40, 128 + 32}, // 20 ticks into measure 2 snap to a quarter
        {32, 2, 200 + 256 + 32, 128},      // 16 ticks in: a tie goes down
        {16, 2, 200 + 18, 16},
        {16, 1, 150, 0},                   // left of the time line: the first shown start
        {1, 3, 200 + 100, 33},
        {32, 1, 200 + 127, 128},           // rounds up into the next measure's start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "grid " << c.grid << " scale " << c.scale << " x " << c.x);
        settings.grid = c.grid;
        settings.scale = c.scale;
        EXPECT_EQ(snappedTick(music, layOut(), c.x), c.tick);
    }
    // Scrolled to measure 3, the time line starts at tick 256.
    EXPECT_EQ(snappedTick(music, layOut(2), 100), 256u);
}

TEST_F(SoundLayoutTest, BarsRunFromTheirStartToTheNextAndAreClippedToTheTimeLine)
{
    const SoundLayout atStart = layOut(0, 0, 1000);
    const auto piano = sourceBar(music, atStart, 0, 0);
    ASSERT_TRUE(piano);
    EXPECT_EQ(piano->left, 200);
    EXPECT_EQ(piano->right, 200 + 512); // to the next source's start
    const auto strings = sourceBar(music, atStart, 0, 1);
    ASSERT_TRUE(strings);
    EXPECT_EQ(strings->left, 712);
    EXPECT_EQ(strings->right, 1001); // the last one runs past the right edge
    const auto echo = effectBar(music, atStart, 0, 0);
    ASSERT_TRUE(echo);
    EXPECT_EQ(echo->left, 456);
    EXPECT_EQ(echo->right, 584);

    // From measure 3 on: the source from 0 is no longer shown, the one from 256 begins
    // at the panel's edge; an effect begun earlier is cut there, one ended is gone.
    const SoundLayout scrolled = layOut(2, 0, 1000);
    EXPECT_FALSE(sourceBar(music, scrolled, 0, 0));
    EXPECT_EQ(sourceBar(music, scrolled, 0, 1)->left, 200);
    EXPECT_FALSE(effectBar(music, scrolled, 0, 0));
    const auto room = effectBar(music, scrolled, 2, 0);
    ASSERT_TRUE(room);
    EXPECT_EQ(room->left, 200);
    EXPECT_EQ(room->right, 200 + 512);
    const SoundLayout farther = layOut(3, 0, 1000);
    EXPECT_EQ(sourceBar(music, farther, 0, 1)->left, 200);
}

// The folder fills that a row's icon at x 42 is made of.
int folderFillsIn(const SoundPicture& picture, int top)
{
    return static_cast<int>(std::count_if(picture.items.begin(), picture.items.end(), [&](const auto& item) {
        const auto* fill = std::get_if<FillItem>(&item);
        return fill && fill->color == kFolderColor && fill->left >= 40 && fill->left < 60 && fill->top >= top &&
               fill->top < top + kRowHeight;
    }));
}

TEST_F(SoundLayoutTest, OnlyRowsWithAssignmentsShowAFolder)
{
    open.toggleTrack(0);
    open.toggleTrack(1);
    const SoundLayout layout = layOut();
    const SoundPicture picture = buildSoundPicture(music, layout);
    // Track 1's "Source:" row at 40 and "Effect:" at 60; track 2's at 100 and 120.
    EXPECT_GT(folderFillsIn(picture, 40), 0);
    EXPECT_GT(folderFillsIn(picture, 60), 0);
    EXPECT_EQ(folderFillsIn(picture, 100), 0);
    EXPECT_EQ(folderFillsIn(picture, 120), 0);
}

TEST_F(SoundLayoutTest, NotesAreDotsFourSemitonesAPixelAroundMiddleC)
{
    struct Case {
        int pitch, offset;
    };
    const Case cases[] = {{6000, 8}, {6399, 8}, {6400, 7}, {9199, 1}, {9200, 0}, {9600, 0}, {12700, 0},
                          {2800, 16}, {2799, 16}, {2400, 16}, {0, 16}, {5600, 9}};
    for (const Case& c : cases)
        EXPECT_EQ(noteDotOffset(c.pitch), c.offset) << "pitch " << c.pitch;

    ASSERT_EQ(musInsertNote(music, 1, 128, 72, 32), 1); // C5, 12 semitones up
    const SoundLayout layout = layOut();
    const SoundPicture picture = buildSoundPicture(music, layout);
    const bool found = std::any_of(picture.items.begin(), picture.items.end(), [](const auto& item) {
        const auto* fill = std::get_if<FillItem>(&item);
        return fill && fill->color == kNoteDot && fill->left == 455 && fill->top == 40 + 5;
    });
    EXPECT_TRUE(found);
}

TEST_F(SoundLayoutTest, AWindowNoWiderThanItsPanelShowsOneMeasure)
{
    for (const int width : {0, 150, 200}) {
        SCOPED_TRACE(width);
        const SoundLayout layout = layOut(3, 0, width, 300);
        EXPECT_EQ(layout.firstMeasure, 3);
        EXPECT_EQ(layout.lastMeasure, 3);
        EXPECT_EQ(layout.starts.size(), 2u);
        EXPECT_FALSE(buildSoundPicture(music, layout).items.empty());
    }
}

TEST_F(SoundLayoutTest, ScrollingMovesByRowsAndByShownMeasures)
{
    open.toggleTrack(0);
    open.toggleSources(0);
    open.toggleEffects(0);
    const SoundLayout layout = layOut(0, 0, 200 + 3 * 256 + 10); // four measures shown
    using views::ScrollCode;
    EXPECT_EQ(layout.totalRows, 8);
    EXPECT_EQ(scrollSoundRows(ScrollCode::PageForward, 0, 0, layout), 8);
    EXPECT_EQ(scrollSoundRows(ScrollCode::PageForward, 3, 0, layout), 8);
    EXPECT_EQ(scrollSoundRows(ScrollCode::PageBack, 3, 0, layout), 0);
    EXPECT_EQ(scrollSoundRows(ScrollCode::LineForward, 3, 0, layout), 4);
    EXPECT_EQ(scrollSoundRows(ScrollCode::ThumbReleased, 3, 6, layout), 6);
    ASSERT_EQ(layout.shownMeasures(), 4);
    EXPECT_EQ(scrollSoundMeasures(ScrollCode::PageForward, 0, 0, 30, layout), 3);
    EXPECT_EQ(scrollSoundMeasures(ScrollCode::PageBack, 2, 0, 30, layout), 0);
    EXPECT_EQ(scrollSoundMeasures(ScrollCode::LineForward, 30, 0, 30, layout), 30);
    // A single shown measure still pages by one.
    EXPECT_EQ(scrollSoundMeasures(ScrollCode::PageForward, 5, 0, 30, layOut(5, 0, 300)), 6);
}

TEST(SoundCommands, ScaleStopsAtItsLimitsAndResolutionsSetTheGrid)
{
    SoundSettings settings;
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(applySoundCommand(settings, command::kSoundScaleUp), CommandResult::Changed);
    EXPECT_EQ(applySoundCommand(settings, command::kSoundScaleUp), CommandResult::Unchanged);
    EXPECT_EQ(settings.scale, kMaxScale);
    settings.scale = 1;
    EXPECT_EQ(applySoundCommand(settings, command::kSoundScaleDown), CommandResult::Unchanged);
    EXPECT_EQ(settings.scale, 1);

    const std::pair<int, int> grids[] = {{command::kResolution4, 32}, {command::kResolution8, 16},
                                         {command::kResolution16, 8}, {command::kResolution32, 4},
                                         {command::kResolution64, 2}, {command::kResolution128, 1}};
    for (const auto& [id, grid] : grids) {
        EXPECT_EQ(applySoundCommand(settings, id), CommandResult::Changed);
        EXPECT_EQ(settings.grid, grid);
    }
    EXPECT_EQ(applySoundCommand(settings, command::kDeleteOperation), CommandResult::Changed);
    EXPECT_EQ(settings.operation, Operation::Delete);
    EXPECT_EQ(applySoundCommand(settings, command::kSynchronize), CommandResult::Changed);
    EXPECT_TRUE(settings.synchronise);
    EXPECT_EQ(applySoundCommand(settings, command::kScaleUp), CommandResult::NotMine);
}

} // namespace
} // namespace orlim::testing
