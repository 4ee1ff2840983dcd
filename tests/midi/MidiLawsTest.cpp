// The mapping tables between MIDI values and the model's quantities, both ways, and
// the channels tracks get.

#include "engine/formats/MidiExport.h"
#include "engine/formats/MidiLaws.h"

#include <gtest/gtest.h>

namespace orlim {
namespace {

TEST(MidiLawsTest, EveryVelocityAndEveryControllerPairComesBackFromItsLevel)
{
    for (int velocity = 1; velocity <= 127; ++velocity) {
        SCOPED_TRACE(velocity);
        const int level = midi::levelOfRatio(velocity / 127.0);
        EXPECT_EQ(midi::levelOfRatio(midi::velocityOfLevel(level) / 127.0), level);
    }
    for (int volume : {127, 100, 64, 1})
        for (int expression = 0; expression <= 127; expression += 7) {
            const int level = midi::levelOfRatio(expression / 127.0 * volume / 127.0);
            const auto pair = midi::controllersOfLevel(level, 127);
            EXPECT_EQ(midi::levelOfRatio(pair.expression / 127.0 * pair.volume / 127.0), level)
                << volume << ' ' << expression;
        }
}

TEST(MidiLawsTest, LevelsBeyondTheVelocitiesTakeTheNearest)
{
    struct Case {
        int level;
        int velocity;
    };
    // Levels outside the velocity range are clamped to 1 and 127, including 0 and positive ones.
    for (const Case c : {Case{0, 127}, {1200, 127}, {-9600, 1}, {-20000, 1}})
        EXPECT_EQ(midi::velocityOfLevel(c.level), c.velocity) << c.level;
    // The silent level gives expression 0 even at full volume.
    EXPECT_EQ(midi::controllersOfLevel(midi::kSilentLevel, 127).expression, 0);
}

TEST(MidiLawsTest, PanValuesComeBackAndTheEndsAreTheEnds)
{
    // All 128 pan values come back exactly; x 30000 and -30000 are the outermost values, and
    // anything beyond them is clamped.
    for (int value = 0; value <= 127; ++value)
        EXPECT_EQ(midi::panValueOfX(midi::panXOfValue(value)), value);
    EXPECT_EQ(midi::panValueOfX(-30000), 0);
    EXPECT_EQ(midi::panValueOfX(30000), 127);
    EXPECT_EQ(midi::panValueOfX(-40000), 0);
}

TEST(MidiLawsTest, BendsComeBackInCentsWithinTheirRange)
{
    struct Case {
        int largest;
        int range;
    };
    // The range is at least 200 cents and otherwise rounds the largest bend up to a whole hundred:
    // 150 gives 200 and 201 gives 300.
    for (const Case c : {Case{0, 200}, {150, 200}, {201, 300}, {1200, 1200}, {9600, 9600}})
        EXPECT_EQ(midi::bendRangeFor(c.largest), c.range) << c.largest;
    for (int range : {200, 1200, 4800})
        for (int cents = -range; cents <= range; cents += 37) {
            SCOPED_TRACE(std::to_string(range) + " " + std::to_string(cents));
            EXPECT_EQ(midi::bendCentsOfValue(midi::bendValueOfCents(cents, range), range), cents);
        }
    EXPECT_EQ(midi::bendValueOfCents(0, 200), 8192);
}

TEST(MidiLawsTest, TemposComeBackAsTicksAMinute)
{
    // 3840 ticks a minute is 500000 microseconds a quarter, and even tempo 1 fits in the 24 bits
    // of a tempo meta.
    for (int tempo : {3840, 4896, 1000, 7680, 120, 20000})
        EXPECT_EQ(midi::tempoOfQuarter(midi::quarterOfTempo(tempo)), tempo) << tempo;
    EXPECT_EQ(midi::quarterOfTempo(3840), 500000u);
    EXPECT_LE(midi::quarterOfTempo(1), 0xFFFFFFu);
}

TEST(MidiLawsTest, EveryDelayIsAWholeNumberOfTicksAt7680AQuarter)
{
    EXPECT_EQ(midi::kExactDivision, 7680);
    // 7680 / 32 = 240, so a delay in sub-ticks is always a whole number of file ticks.
    EXPECT_EQ(midi::kExactDivision % 32, 0);
    EXPECT_EQ(midi::kExactDivision / 32, midi::kSubTicks);
}

TEST(MidiLawsTest, DrumTracksPlayOnTheTenthChannelAndTheOthersKeepTheirOrder)
{
    struct Case {
        std::vector<bool> drums;
        std::vector<int> channels;
    };
    // Drum tracks always take 9, and channel 9 is skipped otherwise, so 11 tracks end on 11 and
    // the 16th and 17th wrap back to 0 and 1; a lone track after a drum takes 10, while seven
    // after a drum take 0 to 6.
    const Case cases[] = {
        {{false, false, false}, {0, 1, 2}},
        {{false, false, true, false}, {0, 1, 9, 10}},
        {{true, false}, {9, 10}},
        {std::vector<bool>(11, false), {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11}},
        {std::vector<bool>(17, false), {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 0, 1}},
        {{true, false, false, false, false, false, false, false}, {9, 0, 1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(midiChannels(c.drums), c.channels);
}

} // namespace
} // namespace orlim
