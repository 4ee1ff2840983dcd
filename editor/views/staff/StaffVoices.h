#pragma once
// The notes of one track in one measure as voices, for notation that writes every
// duration exactly (MusicXML): notes that start together, last as long and are tied
// alike form a chord; chords go into the first voice free at their start; each voice
// is filled with rests to the measure, and every length is written as plain and
// dotted values joined by ties. Qt-free, beside the staff layout that draws the same
// measures.

#include <cstdint>
#include <vector>

#include "engine/include/durad.h"

namespace orlim::staff {

// A chord or a rest of one voice.
struct VoiceEvent {
    std::int32_t start = 0;        // ticks after the measure's start
    std::int32_t length = 0;       // ticks
    std::vector<int> pitches;      // semitones; empty for a rest
    bool tiedIn = false;           // goes on from the measure before
    bool tiedOver = false;         // goes on into the next measure
};

using Voice = std::vector<VoiceEvent>; // in time order, filling the measure

// The most voices a staff has in notation programs; a chord that finds none of them
// free ends the earliest-ending chord before it where it begins.
inline constexpr int kMaxVoices = 4;

// The voices of one track's pieces in one measure of `measureLength` ticks starting
// at `measureStart` (pieces as the engine's measure table delivers them; glide marks
// are left out). The pieces of the next measure tell which notes that fill this one to
// its end go on. A measure without notes has one voice of rests.
std::vector<Voice> splitVoices(const MeasureNote* pieces, int count, std::uint32_t measureStart,
                               int measureLength, const MeasureNote* nextPieces = nullptr, int nextCount = 0);

// A written value: its ticks and whether it is dotted.
struct WrittenValue {
    int ticks = 0;
    bool dotted = false;
};

// `length` ticks as written values, longest first, that add up to it exactly.
std::vector<WrittenValue> writtenValues(int length);

} // namespace orlim::staff
