// The picture of a paint: staves, labels, clefs and keys, meters, the ruler, and the
// notes with their heads, stems, flags, beams, ties and ledger lines.
#include <gtest/gtest.h>

#include <algorithm>

#include "editor/views/staff/StaffScene.h"
#include "tests/staff/StaffTestSupport.h"

namespace orlim::testing {
namespace {

using namespace staff;

// Collects every item of one alternative of the picture's variant list, copied in the order it was
// drawn, so tests can index the first or last sign of a kind.
template <typename Item>
std::vector<Item> itemsOf(const StaffPicture& picture)
{
    std::vector<Item> found;
    for (const StaffItem& item : picture.items)
        if (const Item* typed = std::get_if<Item>(&item))
            found.push_back(*typed);
    return found;
}

// Keeps drawing order as well, which the checks on flats[0] to flats[2] and on marks[0] and
// marks[1] rely on.
std::vector<GlyphItem> glyphs(const StaffPicture& picture, Glyph kind)
{
    std::vector<GlyphItem> found;
    for (const GlyphItem& glyph : itemsOf<GlyphItem>(picture))
        if (glyph.glyph == kind)
            found.push_back(glyph);
    return found;
}

// A line matches when its width is equal and its ends agree in either direction. The default width
// of 1 keeps beams, which are drawn two pixels wide, from matching unless a width is given.
bool hasLine(const StaffPicture& picture, int x1, int y1, int x2, int y2, int width = 1)
{
    const auto lines = itemsOf<LineItem>(picture);
    return std::any_of(lines.begin(), lines.end(), [&](const LineItem& l) {
        return l.width == width && ((l.x1 == x1 && l.y1 == y1 && l.x2 == x2 && l.y2 == y2) ||
                                    (l.x1 == x2 && l.y1 == y2 && l.x2 == x1 && l.y2 == y1));
    });
}

// Gathers the strings of every text item so that a test can look for a label, a meter number or a
// track name without knowing where it is drawn.
std::vector<std::string> texts(const StaffPicture& picture)
{
    std::vector<std::string> found;
    for (const TextItem& text : itemsOf<TextItem>(picture))
        found.push_back(text.text);
    return found;
}

// One measure list drawn at note origin 100 on centre line 200.
StaffPicture drawList(std::vector<StaffEntry> list, int step = 4)
{
    StaffPicture picture;
    // The last argument holds one value of 100 for each entry, so its length always equals the
    // list's.
    drawMeasureList(picture, list, 100, 200, step, std::vector<int>(list.size(), 100));
    return picture;
}

// Matches the default step of drawList and prepare, so expected coordinates are written as
// multiples of the staff step.
constexpr int s = 4;

TEST(StaffScene, StavesLabelsAndClefsOfEveryShownTrack)
{
    Music music = makeMusic(2);
    musSetTrackName(music.get(), 1, "Bass");
    // Measure 0 of the second track gets clef kind 1 and key -3; the checks below find one F clef
    // and three flats.
    Clef* bass = musGetClef(music.get(), 1, 0);
    bass->clef = 1;
    bass->key = -3;
    // The scene is built from measure 0 and track 0 in an 800 by 600 window.
    const StaffScene scene = buildStaffScene(music.get(), StaffSettings{}, 0, 0, 800, 600);
    // At step 4 this makes band 114 pixels high, so the second staff's centre is expected at 20 +
    // 114 + 57 = 191.
    const int band = 4 * 26 + 10;
    EXPECT_EQ(scene.staffCentre(1), 20 + band + band / 2);
    for (int line = -4; line <= 4; line += 2)
        EXPECT_TRUE(hasLine(scene.picture, 0, scene.staffCentre(1) + line * s, 784, scene.staffCentre(1) + line * s));
    const std::vector<std::string> words = texts(scene.picture);
    // Each word only has to appear somewhere in the texts; the streamed word names the one that is
    // missing.
    for (const char* word : {"Track-1", "Track-2", "Bass", "4", "1", "2"})
        EXPECT_NE(std::find(words.begin(), words.end(), word), words.end()) << word;

    const auto gClefs = glyphs(scene.picture, Glyph::GClef);
    const auto fClefs = glyphs(scene.picture, Glyph::FClef);
    // Exactly one clef of each kind: the first track keeps its G clef and the second shows only
    // the F clef.
    ASSERT_EQ(gClefs.size(), 1u);
    ASSERT_EQ(fClefs.size(), 1u);
    // Centred 3 steps into the measure; the F clef's box starts 36 pixels above the centre.
    EXPECT_EQ(gClefs[0].left, 3 * s - 24);
    // The G clef's box starts 56 pixels above its staff's centre.
    EXPECT_EQ(gClefs[0].top, scene.staffCentre(0) - 56);
    EXPECT_EQ(fClefs[0].top, scene.staffCentre(1) - 36);
    // Three flats after the bass clef: B on the second line, E, A.
    const auto flats = glyphs(scene.picture, Glyph::Flat);
    // Key -3 gives three flats.
    ASSERT_EQ(flats.size(), 3u);
    // The first flat's origin is 3s + 6s - s = 32 pixels, and it sits two steps below the centre.
    EXPECT_EQ(flats[0].originX, 3 * s + 6 * s - s);
    EXPECT_EQ(flats[0].originY, scene.staffCentre(1) + 2 * s);
    EXPECT_EQ(flats[1].originY, scene.staffCentre(1) - s);
    // Successive flats are two steps, or 8 pixels, apart.
    EXPECT_EQ(flats[2].originX - flats[1].originX, 2 * s);
}

TEST(StaffScene, KeySignaturesDrawAtMostSevenSigns)
{
    StaffPicture picture;
    // A key of 40 lies far past seven sharps, so the count stops at 7 and the 42 lines of seven
    // sharps are expected.
    drawKeySignature(picture, 0, 40, 0, 100, s);
    // Each sharp is six lines.
    EXPECT_EQ(itemsOf<LineItem>(picture).size(), 7u * 6u);
    StaffPicture flats;
    // A key of -100 likewise stops at seven flats.
    drawKeySignature(flats, 0, -100, 0, 100, s);
    EXPECT_EQ(glyphs(flats, Glyph::Flat).size(), 7u);
}

TEST(StaffScene, OctaveClefsCarryTheirMarkUnlessItWouldLeaveTheWindow)
{
    StaffPicture picture;
    // Kinds 2 and 3 at y 100 each carry a mark. The first is drawn at top 100 + 5s = 120, below
    // the staff, and the second at 100 - 7s = 72, above it.
    drawClef(picture, 2, 50, 100, s);
    drawClef(picture, 3, 50, 100, s);
    // At y 20 the mark above would start at 20 - 28 = -8, outside the window, so it is left out.
    drawClef(picture, 3, 50, 20, s);
    // Kind 12 adds no octave mark. Only three G clefs are counted across the four calls.
    drawClef(picture, 12, 50, 100, s);
    const auto marks = glyphs(picture, Glyph::OctaveEight);
    ASSERT_EQ(marks.size(), 2u);
    // The mark's left edge is 50 + 2s + 2 = 60.
    EXPECT_EQ(marks[0].left, 50 + 2 * s + 2);
    EXPECT_EQ(marks[0].top, 100 + 5 * s);
    EXPECT_EQ(marks[1].top, 100 - 7 * s);
    EXPECT_EQ(glyphs(picture, Glyph::GClef).size(), 3u);
}

TEST(StaffScene, ASixEightMeterShowsSixOverEightAndSixBeatMarks)
{
    Music music = makeMusic();
    Beat* beat = musGetBeat(music.get(), 0);
    // Six beats of 16 ticks each. A whole note is 128 ticks, so 16 ticks is an eighth and the
    // meter reads 6 over 8.
    beat->beats = 6;
    beat->beatTicks = 16;
    const StaffScene scene = buildStaffScene(music.get(), StaffSettings{}, 0, 0, 800, 300);
    const std::vector<std::string> words = texts(scene.picture);
    EXPECT_NE(std::find(words.begin(), words.end(), "6"), words.end());
    EXPECT_NE(std::find(words.begin(), words.end(), "8"), words.end());
    const MeasureSlot& first = scene.measureSlots[0];
    int marks = 0;
    // Ruler beat marks are the ruler-coloured lines from y 4 to y 10 that start inside the first
    // measure's note range; one is expected for each of the six beats.
    for (const LineItem& line : itemsOf<LineItem>(scene.picture))
        if (line.y1 == 4 && line.y2 == 10 && line.x1 >= first.noteOrigin && line.x1 < first.end && line.color == kRulerPen)
            ++marks;
    EXPECT_EQ(marks, 6);
}

TEST(StaffScene, ATrackScrolledPastTheMusicFallsBackToItsLastTrack)
{
    Music music = makeMusic(16);
    // After clearing, only one track is left, so the requested first track of 10 lies past the
    // music.
    musClear(music.get());
    const StaffScene scene = buildStaffScene(music.get(), StaffSettings{}, 0, 10, 800, 600);
    // The scene falls back to track 0 and lays out a single track's lists.
    EXPECT_EQ(scene.firstTrack, 0);
    ASSERT_EQ(scene.lists.size(), 1u);
    const std::vector<std::string> words = texts(scene.picture);
    EXPECT_NE(std::find(words.begin(), words.end(), "Track-1"), words.end());
}

TEST(StaffScene, AChordStemsUpFromItsTopNoteWithAStrokeDownToItsBottom)
{
    // A C-E-G quarter chord: G4 lies two steps below the centre line, at 208, and middle C lies
    // six steps below, at 224.
    const StaffPicture picture = drawList(prepare({{0, 60, 32}, {0, 64, 32}, {0, 67, 32}}));
    const int stemX = 100 + s;
    // The stem goes up six steps from the top note, from 208 to 184, at x 104.
    EXPECT_TRUE(hasLine(picture, stemX, 200 + 2 * s, stemX, 200 + 2 * s - 6 * s));
    // A second stroke on the same x joins the top note to the bottom note at 224.
    EXPECT_TRUE(hasLine(picture, stemX, 200 + 2 * s, stemX, 200 + 6 * s));
    // Middle C's ledger line.
    EXPECT_TRUE(hasLine(picture, 100 - s - 2, 200 + 6 * s, 100 + s + 2, 200 + 6 * s));
}

TEST(StaffScene, ASecondInAStemDownChordMovesItsUpperHeadLeft)
{
    // C5 and D5 lie one and two steps above the centre line, so the chord stems down.
    const StaffPicture picture = drawList(prepare({{0, 72, 32}, {0, 74, 32}}));
    const auto heads = glyphs(picture, Glyph::FilledHead);
    ASSERT_EQ(heads.size(), 2u);
    EXPECT_EQ(heads[0].originX, 100);
    // The D5 head is moved 2s = 8 pixels left of the C5 head at 100.
    EXPECT_EQ(heads[1].originX, 100 - 2 * s);
    // The downward stem is drawn at 100 - s, from the C5 at 196 down six steps to 220.
    EXPECT_TRUE(hasLine(picture, 100 - s, 200 - s, 100 - s, 200 - s + 6 * s));
}

TEST(StaffScene, FourEighthsShareOneBeam)
{
    // Eighths G4, A4, B4 and C5 at ticks 0, 16, 32 and 48 fill one beat group.
    const StaffPicture picture = drawList(prepare({{0, 67, 16}, {16, 69, 16}, {32, 71, 16}, {48, 72, 16}}));
    int beams = 0;
    for (const LineItem& line : itemsOf<LineItem>(picture))
        beams += line.width == 2;
    EXPECT_EQ(beams, 1);
    EXPECT_TRUE(glyphs(picture, Glyph::FlagUp).empty());
    EXPECT_TRUE(glyphs(picture, Glyph::FlagDown).empty());
}

TEST(StaffScene, SixteenthsBeamTwiceAndALoneSixteenthGetsAStub)
{
    // Eighth, sixteenth, sixteenth: one full beam, a second one joining the sixteenths.
    const StaffPicture joined = drawList(prepare({{0, 67, 16}, {16, 67, 8}, {24, 67, 8}}));
    int beams = 0;
    for (const LineItem& line : itemsOf<LineItem>(joined))
        beams += line.width == 2;
    // Two beams: one across all three notes and one across the pair of sixteenths.
    EXPECT_EQ(beams, 2);
    // Sixteenth, eighth: the sixteenth's second beam is a stub of one step.
    const StaffPicture stub = drawList(prepare({{0, 67, 8}, {8, 67, 16}}));
    const auto lines = itemsOf<LineItem>(stub);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const LineItem& l) {
        // The stub is a two-pixel line exactly one step (4 pixels) long.
        return l.width == 2 && l.x2 - l.x1 == s;
    }));
}

TEST(StaffScene, ALoneEighthChordWithASecondGetsAFlagNotABeam)
{
    // C5+D5 eighths between two quarters, stem down: the displaced head must not count
    // as a second beamed note at the same x.
    const StaffPicture picture = drawList(prepare({{0, 72, 32}, {32, 72, 16}, {32, 74, 16}, {48, 72, 32}}));
    // The lone eighth chord gets exactly one flag.
    EXPECT_EQ(glyphs(picture, Glyph::FlagDown).size() + glyphs(picture, Glyph::FlagUp).size(), 1u);
    // No line is two pixels wide, so no beam is drawn.
    for (const LineItem& line : itemsOf<LineItem>(picture))
        EXPECT_NE(line.width, 2);
}

TEST(StaffScene, NoteValuesChooseHeadsDotsAndFlags)
{
    // 48 ticks is a dotted quarter: one dot and one filled head.
    const StaffPicture quarterDotted = drawList(prepare({{0, 71, 48}}));
    EXPECT_EQ(itemsOf<DotItem>(quarterDotted).size(), 1u);
    EXPECT_EQ(glyphs(quarterDotted, Glyph::FilledHead).size(), 1u);
    const StaffPicture half = drawList(prepare({{0, 71, 64}}));
    // 64 ticks, a half note, uses a hollow head.
    EXPECT_EQ(glyphs(half, Glyph::HollowHead).size(), 1u);
    const StaffPicture whole = drawList(prepare({{0, 71, 128}}));
    // The whole note at B4 sits on the centre line and draws no line at all.
    EXPECT_TRUE(itemsOf<LineItem>(whole).empty()); // no stem, no ledger line
    // A 1-tick note: a dot and no flag.
    const StaffPicture tick = drawList(prepare({{0, 71, 1}}));
    EXPECT_EQ(itemsOf<DotItem>(tick).size(), 1u);
    EXPECT_TRUE(glyphs(tick, Glyph::FlagDown).empty());
    EXPECT_TRUE(glyphs(tick, Glyph::FlagUp).empty());
    // Three ticks at middle C get one upward flag glyph with four flags, and no dot.
    const StaffPicture sixtyFourth = drawList(prepare({{0, 60, 3}}));
    const auto flags = glyphs(sixtyFourth, Glyph::FlagUp);
    ASSERT_EQ(flags.size(), 1u);
    EXPECT_EQ(flags[0].flags, 4);
    EXPECT_TRUE(itemsOf<DotItem>(sixtyFourth).empty());
}

TEST(StaffScene, SlursNeedRoomToTheRight)
{
    // An end at, left of, or far left of the start at x 100 draws nothing.
    for (const int x2 : {100, 90, -50}) {
        StaffPicture picture;
        drawSlur(picture, 100, 50, x2, 50, 1, s);
        EXPECT_TRUE(picture.items.empty()) << x2;
    }
    StaffPicture picture;
    drawSlur(picture, 100, 50, 180, 50, 1, s);
    const auto lines = itemsOf<LineItem>(picture);
    // From 100 to 180 the slur is ten segments. The first begins 6 pixels below y 50, and the last
    // ends at x 180.
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines.front().y1, 50 + 6);
    EXPECT_EQ(lines.back().x2, 180);
    EXPECT_GT(lines[4].y2, 56); // bulges downwards
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].width, i >= 2 && i <= 7 ? 2 : 1) << i;
}

TEST(StaffScene, ATieIntoAMeasureStartsAtTheNoteThePreviousMeasureEndsWith)
{
    // 4/4: C3 at 96 and at 224, each a half note long. The second measure begins with
    // the first one tied in and ends with the second one tied over into the third.
    Music music = makeMusic();
    // Clef kind 1 puts C3 (pitch 48) on the staff.
    musGetClef(music.get(), 0, 0)->clef = 1;
    // The notes are 64 ticks long, so the one at 96 runs to 160 and crosses the bar at 128, and
    // the one at 224 runs to 288 and crosses the bar at 256.
    musInsertNote(music.get(), 0, 96, 48, 64);
    musInsertNote(music.get(), 0, 224, 48, 64);
    // An E3 eighth at tick 300 adds a note in the third measure.
    musInsertNote(music.get(), 0, 300, 52, 16);
    const StaffSettings settings;
    // The window is 1600 pixels wide, so all three measures are laid out.
    const StaffScene scene = buildStaffScene(music.get(), settings, 0, 0, 1600, 300);
    const MeasureSlot& second = scene.measureSlots[1];
    const auto lines = itemsOf<LineItem>(scene.picture);
    auto startsAt = [&](int x) {
        return std::any_of(lines.begin(), lines.end(), [x](const LineItem& l) { return l.x1 == x; });
    };
    // The second measure starts at tick 128. The note at 224 is drawn (224 - 128) * scale after
    // its note origin, and its tie starts two steps to the right of that.
    EXPECT_TRUE(startsAt(second.noteOrigin + (224 - 128) * settings.scale + 2 * s));
    // The tie into this measure belongs to the note the first measure ends with, so nothing starts
    // two steps right of the second measure's note origin.
    EXPECT_FALSE(startsAt(second.noteOrigin + 2 * s));
}

} // namespace
} // namespace orlim::testing
