#pragma once
// The five curves of the studio view over the engine's point lists: the point in
// force, a forward walk for drawing, and the edits of single points. Tempo belongs to
// the music; loudness and pan to a track.

#include <array>
#include <cstdint>
#include <optional>

#include "editor/views/studio/StudioLayout.h"
#include "engine/include/durad.h"

namespace orlim::studio {

// A point of any curve: tempo and loudness use the first value, pan points all three.
struct PointValues {
    std::uint32_t position = 0;
    std::array<int, 3> values{};
};

int valueOf(Curve curve, const PointValues& point);
// The point with the curve's value replaced; a pan point keeps its other two axes.
PointValues withValue(Curve curve, PointValues point, int value);

std::optional<PointValues> pointInForce(Durad* music, Curve curve, int track, std::uint32_t tick);

// Walks the curve from the point in force at `from` on, in one pass along the list,
// while `visit` returns true.
template <typename Visit>
void walkCurve(Durad* music, Curve curve, int track, std::uint32_t from, Visit visit)
{
    switch (curve) {
    case Curve::Tempo:
        for (const TempoPoint* p = musGetTempo(music, from); p; p = p->next)
            if (!visit(PointValues{p->position, {p->tempo, 0, 0}}))
                return;
        return;
    case Curve::Loudness:
        for (const LoudPoint* p = musGetLoud(music, track, from); p; p = p->next)
            if (!visit(PointValues{p->position, {p->loudness, 0, 0}}))
                return;
        return;
    default:
        for (const PanoPoint* p = musGetPano(music, track, from); p; p = p->next)
            if (!visit(PointValues{p->position, {p->x, p->y, p->z}}))
                return;
        return;
    }
}

// Engine edits; each returns whether the engine took it.
bool insertPoint(Durad* music, Curve curve, int track, const PointValues& point);
bool deletePoint(Durad* music, Curve curve, int track, std::uint32_t position);
// Changes the value of the point at `position` in place and marks the music changed,
// which also tells the views. Inside an open edit step the step keeps the list first.
bool setPointValue(Durad* music, Curve curve, int track, std::uint32_t position, int value);

} // namespace orlim::studio
