#pragma once
// How MIDI values and the model's quantities turn into each other, for the importer
// and the exporter alike: each law is written once here with its inverse, so that a
// file written by the exporter imports as the music it came from.

#include <cstdint>

namespace orlim::midi {

// 1/240 tick steps of a note's delay; at 32 ticks to a quarter, a division of
// 32 × 240 = 7680 MIDI ticks a quarter holds every delay exactly.
inline constexpr int kSubTicks = 240;
inline constexpr int kExactDivision = 32 * kSubTicks;

// The level that stands for silence where the logarithm has no finite value.
inline constexpr int kSilentLevel = -9600;

// How far (in ticks) a new curve value may lie from the point in force before the
// importer holds the old value just before it, turning a MIDI step into a one-tick
// ramp; closer values ramp from that point.
inline constexpr int kTempoHoldGap = 16;
inline constexpr int kLoudnessHoldGap = 32;
inline constexpr int kPanHoldGap = 64;
// The importer drops a tempo point closer than this to its predecessor when it lies
// on the line between its neighbours; ramps leave as steps this far apart.
inline constexpr int kTempoThinGrid = 8;

// ---- Loudness: 4000 × log10(ratio) mB ---------------------------------------------

// The level of a ratio (velocity / 127, or the product of volume and expression),
// truncated toward zero; kSilentLevel for a ratio of 0 (the smallest other ratio,
// 1/127 of 1/127, gives -16830, which the 16-bit loudness still holds).
int levelOfRatio(double ratio);
// The velocity 1..127 whose level is nearest `loudness` (the exact one when there is).
int velocityOfLevel(int loudness);

// Controllers 7 (volume) and 11 (expression) that give a level.
struct VolumeExpression {
    int volume;
    int expression;
};
// Keeps `volume` when some expression gives `loudness` exactly with it; otherwise the
// pair that gives it exactly, or the nearest with full volume.
VolumeExpression controllersOfLevel(int loudness, int volume);

// ---- Pan: controller 10 against the pan point's x, -30000..30000 ------------------

int panXOfValue(int value);
// The value 0..127 whose x is nearest.
int panValueOfX(int x);

// ---- Pitch bend: a 14-bit value against cents, within ± the bend range ------------

int bendCentsOfValue(int value, int rangeCents);
// The value 0..16383 whose cents are nearest (the exact one when there is).
int bendValueOfCents(int cents, int rangeCents);
// The smallest whole-semitone range, at least the default 200 cents, that holds
// every offset up to `largestCents`, as RPN 0/0 sets it (MSB semitones, LSB 0).
int bendRangeFor(int largestCents);
inline constexpr int kDefaultBendRange = 200;

// ---- Tempo: microseconds a quarter against ticks a minute -------------------------

// Ticks per minute of a tempo event, or 0 for a quarter shorter than 32 µs.
int tempoOfQuarter(std::uint32_t microseconds);
// The microseconds that import as `tempo`, clamped to the 24 bits of the event
// (tempos below 115 ticks a minute leave as 115).
std::uint32_t quarterOfTempo(int tempo);

} // namespace orlim::midi
