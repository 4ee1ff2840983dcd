#pragma once
// Where things go in the staff view, without Qt: the display settings and their
// zoom steps, the window's parts, the measures laid out left to right, the x of a
// tick and the scroll rules. Everything here reads the music through the engine's
// functions only and is tested headless.

#include <cstdint>
#include <optional>
#include <vector>

#include "editor/views/common/ViewGeometry.h"
#include "engine/include/durad.h"

namespace orlim::staff {

// The view's display settings, in pixels unless said otherwise.
struct StaffSettings {
    int step = 4;          // half the distance between two staff lines, 2..8
    int heightFactor = 26; // a track's band is step * heightFactor + 10 high, 20..60
    int scale = 2;         // pixels per tick, 1..16
    int grid = 16;         // ruler grid and snapping step in ticks: 1, 2, 4, 8 or 16

    int barGap() const { return 8 * step; }
    int clefArea() const { return 24 * step; }
    int timeSignatureArea() const { return 8 * step; }
    int bandHeight() const { return step * heightFactor + 10; }
};

inline constexpr int kRulerHeight = 20;

// Applies a zoom-strip command to the settings; false for any other command.
bool applyZoomCommand(StaffSettings& settings, int command);

using views::PixelRect;
using views::ScrollCode;
using views::scrollTracks;
using views::horizontalScrollMaximum;

// The view's parts for a client rectangle: the scroll bars, the zoom strips and the
// staff area under the ruler.
struct StaffGeometry {
    PixelRect verticalScrollBar;
    PixelRect verticalZoomStrip;
    PixelRect horizontalScrollBar;
    PixelRect horizontalZoomStrip;
    int staffLeft = 0;
    int staffRight = 0;
    int staffTop = kRulerHeight;
    int staffBottom = 0;
};
StaffGeometry windowGeometry(const PixelRect& client);

// One laid-out measure. The x values count from the staff area's left edge.
struct MeasureSlot {
    int measure = 0;          // index in the music
    std::uint32_t start = 0;  // first tick
    int left = 0;             // where the measure begins, after the bar gap
    int clefEnd = 0;          // after the clef area; left when it has none
    int noteOrigin = 0;       // after the time-signature area: x of the start tick
    int end = 0;              // after the last tick

    bool hasClefArea() const { return clefEnd != left; }
    bool hasTimeSignatureArea() const { return noteOrigin != clefEnd; }
};

// Lays out measures from `firstMeasure` on until one starts beyond `staffRight`; that
// one still belongs to the layout. A clef area is kept in a measure where any track
// from `firstTrack` on changes its clef, a time-signature area where the meter changes;
// the first measure always has both.
std::vector<MeasureSlot> layoutMeasures(Durad* music, const StaffSettings& settings, int firstMeasure,
                                        int firstTrack, int staffLeft, int staffRight);

// The x of a tick in window pixels: placed in the last slot starting at or before it,
// or in the first slot (negative x for ticks before the shown measures).
std::int64_t xOfTick(const std::vector<MeasureSlot>& slots, int scale, std::uint32_t tick, int staffLeft);

// The lower number of a time signature: 128 / beat ticks; a beat length that is no
// power of two shows 256.
int beatDenominator(int beatTicks);

// The first shown measure after a horizontal request. Paging moves by the measures
// that start (back) or end (forward) inside the staff area, at least one forward and
// never before the first measure.
int scrollMeasures(ScrollCode code, int firstMeasure, int thumb, const std::vector<MeasureSlot>& slots,
                   int staffLeft, int staffRight);

} // namespace orlim::staff
