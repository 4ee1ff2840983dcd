// Staff positions, accidentals in a key, note values, chords, stem groups and
// directions of the notes of one measure.
#include <gtest/gtest.h>

#include "tests/staff/StaffTestSupport.h"

namespace orlim::testing {
namespace {

using namespace staff;
using namespace staff::entry;

constexpr int s = 4;

int accidental(const StaffEntry& e)
{
    return e.kind & kAccidentals;
}

struct SpellingCase {
    const char* name;
    int key;
    int clef;
    int pitch;
    int y;          // in staff steps
    int accidental; // entry:: bit or 0
};

TEST(StaffSpelling, PlacesAndMarksPitchesInTheirKey)
{
    const SpellingCase cases[] = {
        {"middle C in the treble clef hangs on the first ledger line", 0, 0, 60, 6, 0},
        {"middle C in the bass clef", 0, 1, 60, -6, 0},
        {"middle C in the alto clef is the centre line", 0, 7, 60, 0, 0},
        {"C sharp in C major", 0, 0, 61, 6, kSharp},
        {"B natural in F major on the middle line", -1, 0, 71, 0, kNatural},
        {"C sharp 5 in F major is written D flat", -1, 0, 73, -2, kFlat},
        {"B flat in F major needs no sign", -1, 0, 70, 0, 0},
        {"F sharp in G major needs no sign", 1, 0, 66, 3, 0},
        {"F natural in G major", 1, 0, 65, 3, kNatural},
        {"71 in G flat major is C flat 5 on the third space", -6, 0, 71, -1, 0},
        {"E sharp in C sharp major", 7, 0, 65, 4, 0},
        {"a C in C sharp major is written B sharp", 7, 0, 72, 0, 0},
        {"a key beyond seven sharps counts as seven", 12, 0, 72, 0, 0},
        {"a key beyond seven flats counts as seven", -40, 0, 71, -1, 0},
        {"an unknown clef counts as treble", 0, 13, 60, 6, 0},
    };
    for (const SpellingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<StaffEntry> list = prepare({{0, c.pitch, 32}}, c.key, c.clef);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].y, c.y * s);
        EXPECT_EQ(accidental(list[0]), c.accidental);
    }
}

TEST(StaffSpelling, PitchesOutOfRangeStayOnTheTables)
{
    for (const int pitch : {-128, -13, -1, 0, 121, 127, 200}) {
        SCOPED_TRACE(pitch);
        const Spelling spelling = spell(pitch, 0);
        EXPECT_GE(spelling.pitchClass, 0);
        EXPECT_LT(spelling.pitchClass, 12);
        // One octave is seven diatonic steps, below middle C too.
        EXPECT_EQ(spell(pitch + 12, 0).step, spelling.step + 7);
    }
}

TEST(StaffSpelling, AccidentalsHoldToTheEndOfTheMeasure)
{
    const std::vector<StaffEntry> measure = prepare({{0, 60, 32}, {32, 61, 32}, {64, 60, 32}, {96, 61, 32}});
    EXPECT_EQ(accidental(measure[0]), 0);
    EXPECT_EQ(accidental(measure[1]), kSharp);
    EXPECT_EQ(accidental(measure[2]), kNatural);
    EXPECT_EQ(accidental(measure[3]), kSharp);
    // The next measure starts afresh.
    const std::vector<StaffEntry> next = prepare({{0, 61, 32}, {32, 61, 32}});
    EXPECT_EQ(accidental(next[0]), kSharp);
    EXPECT_EQ(accidental(next[1]), 0);
}

TEST(StaffSpelling, AnAccidentalAtAnotherPositionDoesNotCarry)
{
    // C sharp 4 and C sharp 5 sit on different lines: each needs its own sign.
    const std::vector<StaffEntry> measure = prepare({{0, 61, 32}, {32, 73, 32}, {64, 60, 32}});
    EXPECT_EQ(accidental(measure[0]), kSharp);
    EXPECT_EQ(accidental(measure[1]), kSharp);
    EXPECT_EQ(accidental(measure[2]), kNatural);
}

TEST(StaffValues, DurationsShowAsPlainOrDottedValues)
{
    struct Case {
        int length;
        int shown;
        bool dotted;
    };
    const Case cases[] = {
        {48, 48, true}, {47, 32, false}, {49, 32, false}, {40, 32, false}, {96, 96, true},
        {1, 1, true},   {3, 2, false},   {2, 2, false},   {128, 128, false}, {500, 192, true},
        // Played a little short, as from a keyboard: the value meant.
        {30, 32, false}, {61, 64, false}, {120, 128, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        bool dotted = false;
        EXPECT_EQ(displayedDuration(c.length, dotted), c.shown);
        EXPECT_EQ(dotted, c.dotted);
    }
}

TEST(StaffGroups, RunsOfEighthsShareAGroupAndAQuarterStartsAnother)
{
    const std::vector<StaffEntry> eighths = prepare({{0, 67, 16}, {16, 69, 16}, {32, 71, 16}, {48, 72, 16}});
    for (const StaffEntry& e : eighths)
        EXPECT_EQ(e.group, eighths[0].group);
    const std::vector<StaffEntry> mixed = prepare({{0, 67, 16}, {16, 69, 32}});
    EXPECT_NE(std::abs(mixed[0].group), std::abs(mixed[1].group));
}

TEST(StaffGroups, AChordStemsFromItsOutermostNote)
{
    // C4 E4 G4 in the treble: below the middle, so stem up, owned by G4.
    const std::vector<StaffEntry> low = prepare({{0, 60, 32}, {0, 64, 32}, {0, 67, 32}});
    EXPECT_TRUE(low[0].is(kFollower));
    EXPECT_TRUE(low[1].is(kFollower));
    EXPECT_FALSE(low[2].is(kFollower));
    EXPECT_GT(low[2].group, 0);

    // C5 D5: above the middle, so stem down; the later head of the second moves left.
    const std::vector<StaffEntry> high = prepare({{0, 72, 32}, {0, 74, 32}});
    EXPECT_LT(high[0].group, 0);
    EXPECT_FALSE(high[0].is(kFollower));
    EXPECT_TRUE(high[1].is(kDisplaced));
    EXPECT_EQ(high[1].group, high[0].group);
}

TEST(StaffGroups, VoicesThatSoundTogetherGetOppositeStems)
{
    // A low half note under two high quarters: the higher voice keeps its stems up.
    const std::vector<StaffEntry> list = prepare({{0, 60, 64}, {0, 79, 32}, {32, 79, 32}});
    EXPECT_LT(list[0].group, 0);
    EXPECT_GT(list[1].group, 0);
    EXPECT_EQ(list[2].group, list[1].group);
}

TEST(StaffGroups, ABeamContinuesWithTheNearestOfNotesStartingTogether)
{
    // Right-hand E5 eighths and left-hand C3 sixteenths that start at the same ticks:
    // each hand keeps its own beam.
    const std::vector<StaffEntry> list = prepare({{0, 76, 16}, {16, 48, 8}, {16, 76, 16}, {24, 48, 8}});
    EXPECT_EQ(list[0].group, list[2].group);
    EXPECT_EQ(list[1].group, list[3].group);
    EXPECT_NE(list[0].group, list[1].group);
}

TEST(StaffGroups, GlideMarksStandBeforeTheirNoteAndTakeNoGroup)
{
    const std::vector<StaffEntry> list = prepare({{32, 62, 0, kGlide}, {32, 64, 32}});
    EXPECT_EQ(list[0].x, 32 - 3 * s);
    EXPECT_EQ(list[0].group, 0);
    EXPECT_EQ(list[0].length, 0);
    EXPECT_NE(list[1].group, 0);
}

} // namespace
} // namespace orlim::testing
