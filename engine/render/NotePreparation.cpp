/*
 * Gathers one note's level, pan and pitch tables from the track's loudness and pan points and the
 * note's own expression and portamento points, then normalizes the source's request and optionally
 * applies the built-in effect. Table times are ten-thousandths of the note's sounding length,
 * legato times duration over 1000. prepareNote runs these steps in a fixed order, so the effect
 * sees the normalized request and the derived shape.
 */
#include "engine/render/NotePreparation.h"

#include <cmath>
#include <limits>

#include "engine/render/BuiltInEffect.h"
#include "engine/render/SynthMath.h"

namespace orlim {
namespace {

std::uint32_t positionAtOrBefore(double position)
{
    if (!(position > 0.0))
        return 0;
    if (position >= 4294967295.0)
        return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(position);
}

} // namespace

int trackLoudness(Track& track, double position)
{
    const LoudPoint* point = loudInForce(track, positionAtOrBefore(position));
    if (!point->next)
        return point->loudness;
    const LoudPoint* next = point->next;
    const double l0 = point->loudness;
    // Linear interpolation in doubles: with a point at 100 of -600 mB and the next at 200 of 0 mB,
    // position 150 gives -300.
    const double value = l0 + (static_cast<double>(next->loudness) - l0) * (position - point->position) /
                                  (static_cast<double>(next->position) - point->position);
    return static_cast<int>(truncToInt64(value));
}

PanTriple trackPan(Track& track, std::uint32_t position)
{
    const PanoPoint* point = panoInForce(track, position);
    if (!point->next)
        return {point->x, point->y, point->z};
    const PanoPoint* next = point->next;
    // Widened to int64 so the differences cannot wrap. The integer division truncates toward zero.
    const std::int64_t done = std::int64_t{position} - point->position;
    const std::int64_t span = std::int64_t{next->position} - point->position;
    const auto coordinate = [&](std::int16_t c0, std::int16_t c1) {
        return saturatedInt16(c0 + done * (std::int64_t{c1} - c0) / span);
    };
    return {coordinate(point->x, next->x), coordinate(point->y, next->y), coordinate(point->z, next->z)};
}

void buildNoteCurves(const Note& note, Track& track, Durad& durad, std::int16_t attenuation, NoteCurves& curves)
{
    LevelTable& level = curves.level;
    PanTable& pan = curves.pan;
    PitchTable& pitch = curves.pitch;
    // For example, legato 800 and duration 500 give e = 400 ticks of sounding length.
    const std::int64_t e = std::int64_t{note.legato} * note.duration / 1000;
    const std::uint32_t pos = note.position;
    const std::int64_t end = pos + e;
    const std::int64_t a = std::int64_t{durad.level} - attenuation;

    level.clear();
    level.add(0, trackLoudness(track, pos) + loudnessAtFraction(note, 0.0) + a);
    for (const LoudPoint* q = loudInForce(track, pos); q && q->position < end; q = q->next) {
        if (q->position > pos) {
            // Only points strictly after pos and before pos + e get here, so e is positive. For
            // example, a point 100 ticks in with e = 400 gives phi 0.25 and time 2500.
            const double phi = static_cast<double>(q->position - pos) / static_cast<double>(e);
            level.add(static_cast<std::uint32_t>(std::floor(10000.0 * phi)),
                      std::int64_t{loudnessAtFraction(note, phi)} + q->loudness + a);
        }
    }
    for (int i = 0; i < note.expressionCount && note.expression; ++i) {
        const CurvePoint& point = note.expression[i];
        // Expression x is in thousandths of the sounding length, so 10 × x is the table time: x =
        // 500 gives 5000.
        const double at = pos + static_cast<double>(e * point.x) / 1000.0;
        level.add(static_cast<std::uint32_t>(10 * point.x),
                  std::int64_t{trackLoudness(track, at)} + note.loudness + point.y + a);
    }
    level.tidy();

    pan.clear();
    pan.add(0, trackPan(track, pos));
    for (const PanoPoint* q = panoInForce(track, pos); q && q->position < end; q = q->next) {
        if (q->position > pos) {
            const auto time = static_cast<std::uint32_t>((std::uint64_t{q->position - pos} * 10000) /
                                                         static_cast<std::uint64_t>(e));
            pan.add(time, {q->x, q->y, q->z});
        }
    }

    pitch.clear();
    pitch.add(0, pitchAtFraction(note, 0.0));
    for (int i = 0; i < note.portamentoCount && note.portamento; ++i) {
        const CurvePoint& point = note.portamento[i];
        pitch.add(static_cast<std::uint32_t>(10 * point.x),
                  std::int64_t{point.y} + note.tune + 100 * std::int64_t{note.pitch});
    }
}

void prepareNote(const Note& note, Track& track, Durad& durad, bool builtInEffects, PreparedNote& prepared)
{
    // The curves take the attenuation from the request as the source returned it, before
    // normalizeRequest rewrites the request.
    buildNoteCurves(note, track, durad, prepared.request.attenuation, prepared.curves);
    prepared.shape = normalizeRequest(prepared.request);
    if (builtInEffects)
        applyBuiltInEffect(track, note.position, prepared.request, prepared.curves, prepared.shape);
}

} // namespace orlim
