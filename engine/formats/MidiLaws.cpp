/*
 * Converts between MIDI data values and the model's loudness levels, pan x, bend cents and tempo.
 * Each forward law is a direct formula. Each inverse searches candidate values for the one whose
 * forward result lies nearest, so an exported value imports back unchanged where MIDI can express
 * it. The volume × expression levels form a table that is built on first use and shared by the
 * loudness searches.
 */
#include "engine/formats/MidiLaws.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace orlim::midi {
namespace {

constexpr int kMaxData = 127;
constexpr int kBendCentre = 8192;
constexpr int kBendMax = 16383;
constexpr double kMinuteMicroseconds = 6e7;

// The level of every volume × expression pair, computed once.
const std::array<std::array<int, kMaxData + 1>, kMaxData + 1>& pairLevels()
{
    // A function-local static, so the 128 × 128 table is built once on first call. For example,
    // volume 127 with expression 127 gives ratio 1 and level 0.
    static const auto table = [] {
        std::array<std::array<int, kMaxData + 1>, kMaxData + 1> levels{};
        for (int volume = 0; volume <= kMaxData; ++volume)
            for (int expression = 0; expression <= kMaxData; ++expression)
                levels[volume][expression] =
                    levelOfRatio(expression / static_cast<double>(kMaxData) * volume / kMaxData);
        return levels;
    }();
    return table;
}

// The expression whose level with `volume` is nearest `loudness`.
int nearestExpression(int loudness, int volume)
{
    const auto& row = pairLevels()[static_cast<std::size_t>(volume)];
    // Replacing only on a strictly smaller error means ties keep 127 if it is among the nearest,
    // and otherwise the lowest tied expression.
    int best = kMaxData;
    for (int expression = 0; expression <= kMaxData; ++expression)
        if (std::abs(row[expression] - loudness) < std::abs(row[best] - loudness))
            best = expression;
    return best;
}

} // namespace

int levelOfRatio(double ratio)
{
    if (ratio <= 0)
        return kSilentLevel;
    // Truncates toward zero: ratio 0.5 gives 4000 × -0.30103 = -1204.1, so -1204.
    return static_cast<int>(4000.0 * std::log10(ratio));
}

int velocityOfLevel(int loudness)
{
    int best = kMaxData;
    // Velocity 0 is never tried, so the result always stays within 1..127.
    for (int velocity = 1; velocity <= kMaxData; ++velocity) {
        const int level = levelOfRatio(velocity / static_cast<double>(kMaxData));
        if (std::abs(level - loudness) < std::abs(levelOfRatio(best / static_cast<double>(kMaxData)) - loudness))
            best = velocity;
    }
    return best;
}

VolumeExpression controllersOfLevel(int loudness, int volume)
{
    volume = std::clamp(volume, 0, kMaxData);
    const auto& levels = pairLevels();
    const int kept = nearestExpression(loudness, volume);
    if (levels[static_cast<std::size_t>(volume)][kept] == loudness)
        return {volume, kept};
    // Volumes are tried from 127 down to 1, so the first exact match is the loudest volume; volume
    // 0 is not tried here.
    for (int other = kMaxData; other > 0; --other) {
        const int expression = nearestExpression(loudness, other);
        if (levels[static_cast<std::size_t>(other)][expression] == loudness)
            return {other, expression};
    }
    return {kMaxData, nearestExpression(loudness, kMaxData)};
}

int panXOfValue(int value)
{
    // Value 64 gives 64/127 × 60000 - 30000 = 236.2, truncated to 236.
    return static_cast<int>(value / static_cast<double>(kMaxData) * 60000 - 30000);
}

int panValueOfX(int x)
{
    const int guess = static_cast<int>(std::lround((x + 30000) / 60000.0 * kMaxData));
    return std::clamp(guess, 0, kMaxData);
}

int bendCentsOfValue(int value, int rangeCents)
{
    // Value 16383 with range 200 gives 8191/16383 × 400 = 199.99, truncated to 199, which is why
    // the inverse searches neighbours.
    return static_cast<int>((value - kBendCentre) / static_cast<double>(kBendMax) * 2 * rangeCents);
}

int bendValueOfCents(int cents, int rangeCents)
{
    if (rangeCents <= 0)
        return kBendCentre;
    const long guess = kBendCentre + std::lround(cents * static_cast<double>(kBendMax) / (2.0 * rangeCents));
    int best = static_cast<int>(std::clamp<long>(guess, 0, kBendMax));
    // Truncation toward zero may need the neighbour a step farther from the centre.
    for (long value = guess - 2; value <= guess + 2; ++value) {
        if (value < 0 || value > kBendMax)
            continue;
        const int error = std::abs(bendCentsOfValue(static_cast<int>(value), rangeCents) - cents);
        if (error < std::abs(bendCentsOfValue(best, rangeCents) - cents))
            best = static_cast<int>(value);
    }
    return best;
}

int bendRangeFor(int largestCents)
{
    const int semitones = (std::abs(largestCents) + 99) / 100;
    return std::clamp(semitones * 100, kDefaultBendRange, kMaxData * 100);
}

int tempoOfQuarter(std::uint32_t microseconds)
{
    // A quarter holds 32 ticks, so this is microseconds per tick. For example, 500000 µs gives
    // 15625, and 6e7 / 15625 = 3840 ticks a minute.
    const std::uint32_t quarter = microseconds / 32;
    if (quarter == 0)
        return 0;
    return static_cast<int>(std::min(kMinuteMicroseconds / quarter, 65535.0));
}

std::uint32_t quarterOfTempo(int tempo)
{
    // 524287 × 32 = 16777184 still fits 24 bits, and a multiple of 32 divides back exactly on
    // import.
    constexpr std::uint32_t kLargestQuarter = 0xFFFFFF / 32;
    if (tempo <= 0)
        return kLargestQuarter * 32;
    const auto quarter = static_cast<std::uint32_t>(kMinuteMicroseconds / tempo);
    return std::clamp<std::uint32_t>(quarter, 1, kLargestQuarter) * 32;
}

} // namespace orlim::midi
