#pragma once
// The points of a note's portamento or expression curve while a dialog edits them,
// and the rules that keep them a curve: ascending x, no two at one x, none past 1000.

#include <cstddef>
#include <vector>

#include "engine/include/durad.h"

namespace orlim {

// The curve editor adds no point beyond this many; a note read from a file may hold
// more, and they are kept.
inline constexpr std::size_t kMostCurvePoints = 255;

// Sorts by x (a point at the x of the one before it moves one unit right), then drops
// the points past x 1000 from the end. `tracked` follows its point through the sort;
// it becomes -1 when that point is dropped.
void normalizeCurve(std::vector<CurvePoint>& points, int& tracked);

} // namespace orlim
