#pragma once
// What lies under the pointer in the staff view, without Qt: the snapped tick, the
// pitch a click would write, the object hit, and the small rules of the editing
// gestures (dotting, the selection's corners, the status text).

#include <cstdint>
#include <string>

#include "editor/views/staff/StaffScene.h"

namespace orlim::staff {

namespace hit {
inline constexpr int kNothing = -1;
inline constexpr int kTrackLabel = 1;
inline constexpr int kClefArea = 2;
inline constexpr int kTimeSignatureArea = 3;
inline constexpr int kEmptyNote = 4;
inline constexpr int kClef = 5;
inline constexpr int kBeat = 6;
inline constexpr int kNote = 7;
} // namespace hit

struct StaffHit {
    int kind = hit::kNothing;
    int track = 0;
    int measure = 0;
    int entry = -1;          // index into the measure list of a note hit
    std::uint32_t tick = 0;  // the pointer's x snapped to the grid
    int pitch = 0;           // semitone under the pointer, 0..121
};

// The tick under x, snapped to the grid counted from the start of its measure.
std::uint32_t snappedTick(const StaffScene& scene, int x);

// The pitch a note written at (x, y) gets: the staff position in the clef and key in
// force, altered by the accidentals written earlier in the measure at that position.
int pitchUnder(Durad* music, const StaffScene& scene, int x, int y);

// The object under (x, y); positions outside the view hit nothing.
StaffHit hitTest(Durad* music, const StaffScene& scene, int x, int y);

// A dot lengthens a note by half its shown value, a dotted one to the next value; a
// note never gets shorter than `ownLength`.
int dottedLength(int shownLength, int ownLength);

// The block the pointer drew, in any direction, as a block from its first track, top
// pitch and start tick to its last track, bottom pitch and end tick.
Selection normalisedSelection(Selection selection);

// The rectangle drawn around a selection whose pitches are semitones: from a step
// left of its first tick to a step right of its last, between the staff positions
// of its top pitch on the first track and its bottom pitch on the last. A top at or
// above the ruler's edge is cut there and left open.
struct SelectionRectangle {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool topEdge = true;
};
SelectionRectangle selectionRectangle(Durad* music, const StaffScene& scene, const Selection& selection);

// "C5" for middle C: the name of the pitch class and the octave number.
std::string noteName(int pitch);

// The position pane's text for a hit: track, measure, beat and tick, and for a note
// position the note's name.
std::string statusText(Durad* music, const StaffHit& hit);

} // namespace orlim::staff
