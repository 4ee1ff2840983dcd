/*
 * Builds the studio view's picture as a list of drawing items, from the music, settings, flags and
 * a layout made by layoutStudio. The picture gets a grey background, the legend over the panel
 * part of the top strip and the measure ruler. Each band then gets its notes, the centre line, the
 * shown curves, the selected curve and finally its panel. Later items cover earlier ones, so the
 * order of these calls sets what stays visible. paintStudioPicture replays the finished list.
 */
#include "editor/views/studio/StudioScene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "editor/views/common/MeasureRuler.h"
#include "editor/views/studio/StudioCurves.h"

namespace orlim::studio {
namespace {

using views::kBlack;
using views::kWhite;

// Must match the box positions the hit test uses, or clicks would miss the drawn boxes.
constexpr std::array<int, kCurveCount> kBoxLefts = {40, 100, 160, 180, 200};
// Indexed by the curve index minus PanX's, giving X, Y and Z.
constexpr const char* kPanLetters[] = {"X", "Y", "Z"};

void label(StudioPicture& picture, int left, int top, std::string text, Rgb color = kBlack)
{
    picture.add(TextItem{views::TextFont::Label, left, top, 11, std::move(text), color});
}

// A frame just inside the rectangle: `light` at the top and left, `dark` at the bottom
// and right (sunken when light is the shadow, raised the other way round).
void frame(StudioPicture& picture, int left, int top, int right, int bottom, Rgb topLeft, Rgb bottomRight)
{
    // The lines end at right - 1 and bottom - 1, so the frame stays within the half-open
    // rectangle.
    picture.line(left, top, right - 1, top, 1, topLeft);
    picture.line(left, top, left, bottom - 1, 1, topLeft);
    picture.line(left, bottom - 1, right - 1, bottom - 1, 1, bottomRight);
    picture.line(right - 1, top, right - 1, bottom - 1, 1, bottomRight);
}

void box(StudioPicture& picture, int left, int top, Rgb color)
{
    picture.fill(left, top, left + 16, top + 14, color);
    // Shadow at the top left makes the legend box look sunken.
    frame(picture, left, top, left + 16, top + 14, kShadow, kWhite);
}

void drawLegend(StudioPicture& picture, const StudioSettings& settings)
{
    picture.fill(0, 0, kPanelWidth, kTopStrip, kLightGrey);
    label(picture, 8, 1, "Tem");
    label(picture, 68, 1, "Vol");
    label(picture, 128, 1, "Pan");
    for (const Curve curve : kCurves) {
        const int left = kBoxLefts[static_cast<std::size_t>(curveIndex(curve))];
        box(picture, left, 3, curveColor(curve));
        if (isPan(curve))
            label(picture, left + 4, 3, kPanLetters[curveIndex(curve) - curveIndex(Curve::PanX)], kWhite);
        // The selected curve's box gets a black frame 2 pixels outside it: left - 2..left + 18, y
        // 1..19.
        if (curve == settings.selected)
            frame(picture, left - 2, 1, left + 18, 19, kBlack, kBlack);
    }
}

void drawNotes(StudioPicture& picture, Durad* music, const StudioLayout& layout, const Band& band)
{
    int last = band.track;
    MeasureCell** table = musGetGMeasure(music, band.track, &last, layout.firstMeasure, layout.lastMeasure);
    // Without a table, or without its first row, the band shows no notes.
    if (!table || !table[0])
        return;
    const int h = band.height();
    for (int m = 0; m <= layout.lastMeasure - layout.firstMeasure; ++m) {
        const MeasureCell& cell = table[0][m];
        for (int i = 0; i < cell.count; ++i) {
            const MeasureNote& note = cell.notes[i];
            // A note sits (pitch - 6000) / 100 steps above the band's middle, each step h / 60
            // pixels, clamped to the band. With h = 60, pitch 7200 gives 12 steps and y = top +
            // 18.
            const int semitones = (note.pitch - 6000) / 100;
            const int y = band.top + std::min(h, std::max(0, h / 2 - semitones * h / 60));
            // Each note is a 4 by 3 block starting a pixel left of its tick. Notes starting left
            // of the panel edge or past the right edge are skipped.
            const std::int64_t x = layout.xOfTick(static_cast<std::uint32_t>(note.time)) - 1;
            if (x < kPanelWidth - 1 || x > layout.width)
                continue;
            picture.fill(static_cast<int>(x), y - 1, static_cast<int>(x) + 4, y + 2, {0, 0, 128});
        }
    }
}

void drawMarker(StudioPicture& picture, int x, int y, const Band& band, Rgb color, bool selected)
{
    // A 7 by 7 marker centred on the point is cut to the curve area's left edge and to the band's
    // top and bottom. Nothing is drawn if the cut leaves no area.
    const int left = std::max(x - 3, kPanelWidth);
    const int top = std::max(y - 3, band.top);
    const int right = x + 4;
    const int bottom = std::min(y + 4, band.bottom);
    if (right <= left || bottom <= top)
        return;
    picture.fill(left, top, right, bottom, color);
    if (selected)
        frame(picture, left, top, right, bottom, kWhite, kShadow);
}

void drawCurve(StudioPicture& picture, Durad* music, const StudioSettings& settings, const StudioLayout& layout,
               const Band& band, Curve curve, bool selected)
{
    struct Placed {
        std::int64_t x;
        int y;
    };
    std::vector<Placed> points;
    const Axis& axis = settings.axis(curve);
    walkCurve(music, curve, band.track, layout.firstStart(), [&](const PointValues& point) {
        points.push_back({layout.xOfTick(point.position), valueToY(valueOf(curve, point), axis, band.top, band.bottom)});
        // The callback returns false from the first point right of the view, but that point is
        // still kept, so the last line runs toward it.
        return points.back().x <= layout.width;
    });
    const Rgb color = curveColor(curve);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Placed& from = points[i];
        // After the last point, a level line runs to the right edge, holding its value.
        const Placed to = i + 1 < points.size() ? points[i + 1] : Placed{layout.width, from.y};
        // Each line is clipped to the curve area, kPanelWidth..width across and the band's
        // top..bottom.
        const auto part = clipSegment({static_cast<double>(from.x), static_cast<double>(from.y),
                                       static_cast<double>(to.x), static_cast<double>(to.y)},
                                      kPanelWidth, band.top, layout.width, band.bottom);
        if (part)
            picture.line(static_cast<int>(std::lround(part->x1)), static_cast<int>(std::lround(part->y1)),
                         static_cast<int>(std::lround(part->x2)), static_cast<int>(std::lround(part->y2)), 1, color);
    }
    for (const Placed& point : points) {
        if (point.x - 3 > layout.width)
            break;
        // Markers wholly outside the curve area or the band are skipped; partly outside ones are
        // trimmed by drawMarker.
        if (point.x + 3 < kPanelWidth || point.y + 3 < band.top || point.y - 3 > band.bottom)
            continue;
        drawMarker(picture, static_cast<int>(point.x), point.y, band, color, selected);
    }
}

void drawButton(StudioPicture& picture, int left, int top, bool pressed, const char* text)
{
    // A pressed button gets a darker fill, a sunken frame and a dark red letter.
    picture.fill(left, top, left + 16, top + 14, pressed ? Rgb{160, 160, 160} : kLightGrey);
    if (pressed)
        frame(picture, left, top, left + 16, top + 14, kShadow, kWhite);
    else
        frame(picture, left, top, left + 16, top + 14, kWhite, kShadow);
    label(picture, left + 4, top + 1, text, pressed ? Rgb{128, 0, 0} : kBlack);
}

// The collapse and maximise buttons show what a press would do: a bar to collapse, a
// large box to maximise, and two small boxes to restore.
void drawStateButton(StudioPicture& picture, int left, int top, bool restore, bool maximise)
{
    picture.fill(left, top, left + 16, top + 14, kLightGrey);
    frame(picture, left, top, left + 16, top + 14, kWhite, kShadow);
    if (restore) {
        frame(picture, left + 6, top + 3, left + 12, top + 8, kBlack, kBlack);
        frame(picture, left + 4, top + 6, left + 10, top + 11, kBlack, kBlack);
    } else if (maximise) {
        frame(picture, left + 4, top + 3, left + 12, top + 11, kBlack, kBlack);
    } else {
        picture.line(left + 4, top + 10, left + 11, top + 10, 2, kBlack);
    }
}

void drawShowBox(StudioPicture& picture, int left, int top, Curve curve, bool selected, bool shown)
{
    // The selected curve's box is a solid fill of its colour with no check mark, whatever its show
    // bit says.
    if (selected) {
        picture.fill(left, top, left + 16, top + 14, curveColor(curve));
        return;
    }
    picture.fill(left + 2, top + 1, left + 14, top + 13, kWhite);
    frame(picture, left + 2, top + 1, left + 14, top + 13, kShadow, kLightGrey);
    // The check mark is two 2-pixel lines.
    if (shown) {
        picture.line(left + 5, top + 7, left + 7, top + 9, 2, kBlack);
        picture.line(left + 7, top + 9, left + 11, top + 4, 2, kBlack);
    }
}

void drawPanel(StudioPicture& picture, Durad* music, const StudioSettings& settings, const TrackFlagList& flags,
               const Band& band)
{
    const int top = band.top;
    const int track = band.track;
    picture.fill(2, top, 222, band.bottom, kLightGrey);
    drawStateButton(picture, 4, top + 2, band.state == BandState::Collapsed, false);
    drawStateButton(picture, 20, top + 2, band.state == BandState::Maximised, true);
    drawButton(picture, 36, top + 2, flags.muted(track), "M");
    drawButton(picture, 52, top + 2, flags.soloed(track), "S");
    label(picture, 72, top + 2, "Track-" + std::to_string(track + 1));
    const char* name = musGetTrackName(music, track);
    // A collapsed band of 20 pixels has room only for its top row, so it shows neither the name
    // nor the show boxes. A missing name is drawn as empty text.
    if (band.height() > 22)
        label(picture, 4, top + 22, name ? name : "");
    if (band.state != BandState::Collapsed) {
        label(picture, 8, top + 40, "Tem");
        label(picture, 68, top + 40, "Vol");
        label(picture, 128, top + 40, "Pan");
        for (const Curve curve : kCurves)
            drawShowBox(picture, kBoxLefts[static_cast<std::size_t>(curveIndex(curve))], top + 42, curve,
                        curve == settings.selected, flags.shows(track, curve));
    }
    frame(picture, 2, top, 222, band.bottom, kShadow, kWhite);
}

void drawBand(StudioPicture& picture, Durad* music, const StudioSettings& settings, const TrackFlagList& flags,
              const StudioLayout& layout, const Band& band)
{
    // The curve area's background starts at 222, just right of the panel's fill, and its frame at
    // 224.
    picture.fill(222, band.top, layout.width, band.bottom, kLightGrey);
    drawNotes(picture, music, layout, band);
    // A collapsed band is exactly kCollapsedHeight high, so it gets notes but no centre line or
    // curves. This matches the hit test's cutoff at 21 pixels.
    if (band.height() > kCollapsedHeight) {
        const int middle = (band.top + band.bottom) / 2;
        picture.line(kPanelWidth, middle, layout.width, middle, 1, kCentreLine);
        for (const Curve curve : kCurves)
            if (curve != settings.selected && flags.shows(band.track, curve))
                drawCurve(picture, music, settings, layout, band, curve, false);
        // The selected curve is drawn last and always, even when its show bit is off, and only it
        // has framed markers.
        drawCurve(picture, music, settings, layout, band, settings.selected, true);
    }
    frame(picture, 224, band.top, layout.width, band.bottom, kShadow, kWhite);
    drawPanel(picture, music, settings, flags, band);
}

} // namespace

Rgb curveColor(Curve curve)
{
    switch (curve) {
    case Curve::Tempo: return {0, 255, 255};
    case Curve::Loudness: return {255, 255, 0};
    case Curve::PanX: return {255, 0, 0};
    case Curve::PanY: return {0, 200, 0};
    case Curve::PanZ: return {0, 0, 255};
    }
    // Only reached for a value outside the enum.
    return kBlack;
}

std::optional<Segment> clipSegment(Segment s, double left, double top, double right, double bottom)
{
    // Liang-Barsky: the part of the parameter range 0..1 inside all four edges.
    const double dx = s.x2 - s.x1;
    const double dy = s.y2 - s.y1;
    double enter = 0.0;
    double leave = 1.0;
    const double p[] = {-dx, dx, -dy, dy};
    const double q[] = {s.x1 - left, right - s.x1, s.y1 - top, bottom - s.y1};
    for (int i = 0; i < 4; ++i) {
        // A segment parallel to an edge is dropped when it lies outside that edge; otherwise that
        // edge sets no limit.
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return std::nullopt;
            continue;
        }
        // p < 0 is where the segment enters across an edge. From x 200 to 300 with left 230, p =
        // -100 and q = -30 give t = 0.3, so the part starts at 230.
        const double t = q[i] / p[i];
        if (p[i] < 0.0)
            enter = std::max(enter, t);
        else
            leave = std::min(leave, t);
    }
    // A segment that only touches an edge comes back as a single point.
    if (enter > leave)
        return std::nullopt;
    return Segment{s.x1 + enter * dx, s.y1 + enter * dy, s.x1 + leave * dx, s.y1 + leave * dy};
}

StudioPicture buildStudioPicture(Durad* music, const StudioSettings& settings, const TrackFlagList& flags,
                                 const StudioLayout& layout)
{
    StudioPicture picture;
    picture.width = layout.width;
    picture.height = layout.height;
    // The background covers everything below the top strip. The legend and the ruler fill the
    // strip.
    picture.fill(0, kTopStrip, layout.width, layout.height, kLightGrey);
    drawLegend(picture, settings);
    views::drawMeasureRuler(picture, {kPanelWidth, kPanelWidth, layout.width, layout.scale, layout.grid,
                                      layout.firstMeasure, layout.starts});
    // Bands are drawn in layout order, top to bottom.
    for (const Band& band : layout.bands)
        drawBand(picture, music, settings, flags, layout, band);
    return picture;
}

} // namespace orlim::studio
