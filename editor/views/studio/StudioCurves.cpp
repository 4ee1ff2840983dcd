/*
 * Maps the studio curves onto the engine's tempo, loudness and pan point lists. valueOf and
 * withValue reach a point's single value for a curve, which is the pan axis for pan curves and the
 * first value otherwise. pointInForce keeps the first point that walkCurve visits. The edit
 * functions switch on the curve, and every curve other than tempo and loudness goes to the track's
 * pan list.
 */
#include "editor/views/studio/StudioCurves.h"

#include <algorithm>
#include <limits>

namespace orlim::studio {
namespace {

// The offset of a pan curve's index from PanX's, used to pick one of the three values or axes.
std::size_t panAxis(Curve curve)
{
    return static_cast<std::size_t>(curveIndex(curve) - curveIndex(Curve::PanX));
}

// Saturates rather than wraps: for example, 40000 becomes 32767 for std::int16_t, and -5 becomes 0
// for std::uint16_t.
template <typename Number>
Number clampTo(int value)
{
    return static_cast<Number>(std::clamp<int>(value, std::numeric_limits<Number>::min(),
                                               std::numeric_limits<Number>::max()));
}

} // namespace

int valueOf(Curve curve, const PointValues& point)
{
    return isPan(curve) ? point.values[panAxis(curve)] : point.values[0];
}

PointValues withValue(Curve curve, PointValues point, int value)
{
    point.values[isPan(curve) ? panAxis(curve) : 0] = value;
    return point;
}

std::optional<PointValues> pointInForce(Durad* music, Curve curve, int track, std::uint32_t tick)
{
    std::optional<PointValues> found;
    // The visitor returns false at once, so only the starting point of the walk is kept; found
    // stays empty when the walk visits nothing.
    walkCurve(music, curve, track, tick, [&](const PointValues& point) {
        found = point;
        return false;
    });
    return found;
}

bool insertPoint(Durad* music, Curve curve, int track, const PointValues& point)
{
    const auto& v = point.values;
    switch (curve) {
    // Tempo belongs to the music, so the track is not passed; pan points are inserted with all
    // three axes.
    case Curve::Tempo: return musInsertTempo(music, point.position, v[0]) != 0;
    case Curve::Loudness: return musInsertLoud(music, track, point.position, v[0]) != 0;
    default: return musInsertPano(music, track, point.position, v[0], v[1], v[2]) != 0;
    }
}

bool deletePoint(Durad* music, Curve curve, int track, std::uint32_t position)
{
    switch (curve) {
    case Curve::Tempo: return musDeleteTempo(music, position) != 0;
    case Curve::Loudness: return musDeleteLoud(music, track, position) != 0;
    default: return musDeletePano(music, track, position) != 0;
    }
}

bool setPointValue(Durad* music, Curve curve, int track, std::uint32_t position, int value)
{
    switch (curve) {
    case Curve::Tempo: {
        TempoPoint* point = musGetTempo(music, position);
        // The getter gives the point in force, so a point that merely precedes the position is
        // refused.
        if (!point || point->position != position)
            return false;
        // The touch comes before the write so that an open edit step can keep the list as it was;
        // -1 stands for the music instead of a track.
        musTouchTrack(music, -1);
        // Tempo is held at 1 or more before being saturated to 16 bits.
        point->tempo = clampTo<std::uint16_t>(std::max(value, 1));
        return musSetChanged(music, -1) != 0;
    }
    case Curve::Loudness: {
        LoudPoint* point = musGetLoud(music, track, position);
        if (!point || point->position != position)
            return false;
        musTouchTrack(music, track);
        point->loudness = clampTo<std::int16_t>(value);
        break;
    }
    default: {
        PanoPoint* point = musGetPano(music, track, position);
        if (!point || point->position != position)
            return false;
        musTouchTrack(music, track);
        // Pointers to the three axes let one store reach whichever axis panAxis picks.
        std::int16_t* axes[] = {&point->x, &point->y, &point->z};
        *axes[panAxis(curve)] = clampTo<std::int16_t>(value);
        break;
    }
    }
    return musSetChanged(music, track) != 0;
}

} // namespace orlim::studio
