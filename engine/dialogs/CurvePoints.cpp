#include "engine/dialogs/CurvePoints.h"

#include <utility>

namespace orlim {

void normalizeCurve(std::vector<CurvePoint>& points, int& tracked)
{
    if (points.size() >= 2) {
        // Passes of neighbour comparisons until nothing moves; pushing an equal x one
        // unit right can move it past its neighbour, which the next pass settles.
        for (bool moved = true; moved;) {
            moved = false;
            for (std::size_t i = 0; i + 1 < points.size(); ++i) {
                CurvePoint& a = points[i];
                CurvePoint& b = points[i + 1];
                if (a.x > b.x) {
                    std::swap(a, b);
                    if (tracked == static_cast<int>(i))
                        tracked = static_cast<int>(i + 1);
                    else if (tracked == static_cast<int>(i + 1))
                        tracked = static_cast<int>(i);
                    moved = true;
                } else if (a.x == b.x) {
                    ++b.x;
                    moved = true;
                }
            }
        }
    }
    while (!points.empty() && points.back().x > 1000) {
        if (tracked == static_cast<int>(points.size()) - 1)
            tracked = -1;
        points.pop_back();
    }
}

} // namespace orlim
