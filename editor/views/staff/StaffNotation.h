#pragma once
// The notes of one track in one measure as notation, without Qt: where each note
// sits on the staff and which accidental it needs in the key, how its duration shows
// (value, dot), which notes form chords, share a stem direction or a beam, and which
// heads of a second move aside. The staff scene draws the result.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/include/durad.h"

namespace orlim::staff {

// Bits of StaffEntry::kind; the first three come from the engine's measure table.
namespace entry {
inline constexpr int kGlide = 0x1;        // small note before a note with a portamento curve
inline constexpr int kTiedIn = 0x2;       // began in an earlier measure
inline constexpr int kTiedOver = 0x4;     // goes on past this measure
inline constexpr int kNatural = 0x8;
inline constexpr int kSharp = 0x10;
inline constexpr int kFlat = 0x20;
inline constexpr int kDotted = 0x40;
inline constexpr int kFollower = 0x400;   // shares the stem of a chord's owner
inline constexpr int kSettled = 0x800;    // the group's stem direction is settled
inline constexpr int kDrawn = 0x1000;     // stem drawn (used while drawing stems)
inline constexpr int kDisplaced = 0x2000; // head moved sideways: a second in a chord
inline constexpr int kAccidentals = kNatural | kSharp | kFlat;
} // namespace entry

// One note piece of a measure, prepared for drawing.
struct StaffEntry {
    std::int32_t time = 0;   // start tick
    std::int32_t pitch = 0;  // semitone, 60 = middle C
    std::int32_t length = 0; // displayed duration in ticks (0 for a glide mark)
    std::int32_t x = 0;      // pixels right of the measure's note origin
    std::int32_t y = 0;      // pixels below the staff's centre line
    std::int32_t group = 0;  // stem group; positive stem up, negative down, 0 none
    std::int32_t kind = 0;   // entry:: bits
    std::int32_t pieceLength = 0; // ticks of the note inside this measure, as delivered

    bool is(int bits) const { return (kind & bits) != 0; }
};

// The staff position of middle C counted in diatonic steps below the centre line, by
// clef kind; unknown kinds count as treble.
int clefOffset(int clefKind);

// A pitch placed in a key: its diatonic step from middle C and what the key makes of
// the chosen degree.
struct Spelling {
    int step = 0;        // diatonic steps above middle C
    int pitchClass = 0;  // 0..11
    int keyed = 0;       // semitone of the degree in the key
    int natural = 0;     // semitone of the degree without the key
};

// Spells `pitch` in the key of `key` sharps (> 0) or flats (< 0); keys beyond seven
// count as seven.
Spelling spell(int pitch, int key);

// What the key adds to each degree C, D, E, F, G, A, B: +1 sharp, -1 flat, 0.
std::array<int, 7> keyAdjustments(int key);

// The accidental an entry needs after `previous` (the accidental last written at its
// staff position in this measure, 0 for none): one of entry::kNatural, kSharp, kFlat,
// or 0.
int accidentalFor(const Spelling& spelling, int key, int previous);

// The duration a note of `length` ticks shows: a plain or dotted value, a note a
// little short of a value showing that value. Sets `dotted`.
int displayedDuration(int length, bool& dotted);

// The clef in force at a tick of the measure's track.
using ClefAt = std::function<const Clef*(std::uint32_t tick)>;

// Turns the engine's pieces of one track and measure (starting at `measureStart`)
// into laid-out entries: staff position and accidental, displayed value, chords,
// stem groups and directions, displaced seconds.
std::vector<StaffEntry> prepareMeasureList(const MeasureNote* notes, int count, std::uint32_t measureStart,
                                           int step, int scale, const ClefAt& clefAt);

// The note-layout passes alone, over entries whose x and y are set.
void layoutEntries(std::vector<StaffEntry>& entries, int step);

} // namespace orlim::staff
