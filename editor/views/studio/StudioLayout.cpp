/*
 * Lays out and hit-tests the studio view without Qt, reading the music only through the engine's
 * functions. layoutStudio extends the track flags to the track count and builds a StudioLayout:
 * the shown measures' starts and one band per shown track. snappedTick, hitTest and
 * scrollStudioMeasures then read that layout, so it has to be built for the same client size and
 * settings as the positions passed to them. The value <-> y pair, the status texts, the zoom
 * commands and the flag bits behind bands, mute, solo and the mute mask sit beside it.
 */
#include "editor/views/studio/StudioLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "editor/common/CommandIds.h"
#include "editor/views/studio/StudioCurves.h"

namespace orlim::studio {
namespace {

using namespace command;

// A span of zero would divide by zero; it counts as one.
double spanOf(const Axis& axis)
{
    // Taken in double, so maximum - minimum cannot overflow int.
    const double span = static_cast<double>(axis.maximum) - axis.minimum;
    return span == 0 ? 1.0 : span;
}

// Both ends count. Where ranges share an end, as 4..20 and 20..36 do, the test made first wins.
bool inside(int value, int low, int high)
{
    return value >= low && value <= high;
}

} // namespace

CommandResult applyStudioCommand(StudioSettings& settings, int command)
{
    // Band height steps by 10 within 60..400 and scale by 1 within 1..10. Zoom reset changes
    // nothing here, and any other command goes to the tool settings.
    switch (command) {
    case kTrackHeightUp: return views::stepSetting(settings.bandHeight, 10, 60, 400);
    case kTrackHeightDown: return views::stepSetting(settings.bandHeight, -10, 60, 400);
    case kScaleUp: return views::stepSetting(settings.scale, 1, 1, 10);
    case kScaleDown: return views::stepSetting(settings.scale, -1, 1, 10);
    case kZoomReset: return CommandResult::Unchanged;
    default: return views::applyToolCommand(settings, command);
    }
}

Axis tempoAxisFromQuarters(int lowerQuarters, int upperQuarters)
{
    // The default tempo axis {128, 12800} is 4..400 quarters per minute at 32 to the quarter.
    return {lowerQuarters * 32, upperQuarters * 32};
}

// axis.minimum lands on bottom and axis.maximum on top. With axis -4800..4800 and a band from 20
// to 80, value 0 gives part 4800 * 60 / 9600 = 30, so y = 50. Nothing is clamped, so a value
// outside the axis gives a y outside the band.
int valueToY(int value, const Axis& axis, int top, int bottom)
{
    // Multiplied before dividing, so that exact fractions stay exact.
    const double part = (static_cast<double>(value) - axis.minimum) * (bottom - top) / spanOf(axis);
    return bottom - static_cast<int>(std::trunc(part));
}

int yToValue(int y, const Axis& axis, int top, int bottom)
{
    // A band of no height is treated as one pixel high, so nothing divides by zero.
    const int height = bottom - top == 0 ? 1 : bottom - top;
    const double value = axis.minimum + static_cast<double>(bottom - y) * spanOf(axis) / height;
    const int low = std::min(axis.minimum, axis.maximum);
    const int high = std::max(axis.minimum, axis.maximum);
    // min and max are used because an axis may be set with its minimum above its maximum. With y =
    // 50 on -4800..4800 over 20..80, the value is -4800 + 30 * 9600 / 60 = 0.
    return std::clamp(static_cast<int>(std::trunc(value)), low, high);
}

std::string valueText(Curve curve, int value)
{
    char text[64];
    switch (curve) {
    // The integer divisions truncate toward zero. A pan value of 30000 shows as 100%, and the axis
    // end 32000 as 106%.
    case Curve::Tempo: std::snprintf(text, sizeof text, "%d quat/min", value / 32); break;
    case Curve::Loudness: std::snprintf(text, sizeof text, "%.2f dB", value * 0.01); break;
    case Curve::PanX: std::snprintf(text, sizeof text, "Pano-X: %d%%", value / 300); break;
    case Curve::PanY: std::snprintf(text, sizeof text, "Pano-Y: %d%%", value / 300); break;
    case Curve::PanZ: std::snprintf(text, sizeof text, "Pano-Z: %d%%", value / 300); break;
    }
    return text;
}

std::string statusText(Durad* music, int track, std::uint32_t tick, Curve curve, int value)
{
    MBT mbt{};
    // The measure and beat are shown one-based, like the track, and the tick within the beat as it
    // is.
    musGetMBT(music, tick, &mbt);
    char head[64];
    std::snprintf(head, sizeof head, "Track-%d    %d:%d:%d   ", track + 1, mbt.measure + 1, mbt.beat + 1, mbt.tick);
    return head + valueText(curve, value);
}

// --- Track flags ----------------------------------------------------------------------

void TrackFlagList::extendTo(int trackCount)
{
    // The list only grows, never shrinks.
    if (trackCount > size())
        flags_.resize(static_cast<std::size_t>(trackCount), kNewTrackFlags);
}

BandState TrackFlagList::state(int track) const
{
    return static_cast<BandState>(flags(track) & 0x3);
}

void TrackFlagList::setState(int track, BandState state)
{
    // Bits 0..1 are cleared before the new state is ORed in, so the mute, solo and show bits are
    // kept.
    at(track) = static_cast<TrackFlags>((at(track) & ~0x3) | static_cast<int>(state));
}

void TrackFlagList::toggleMute(int track)
{
    // at() goes through vector::at, so a track past the list throws std::out_of_range.
    at(track) ^= kMute;
}

void TrackFlagList::toggleSolo(int track)
{
    // All solos are cleared before the new one is set, so this keeps at most one track soloed.
    if (soloed(track)) {
        at(track) &= static_cast<TrackFlags>(~kSolo);
        return;
    }
    for (TrackFlags& flags : flags_)
        flags &= static_cast<TrackFlags>(~kSolo);
    at(track) |= kSolo;
}

void TrackFlagList::toggleShow(int track, Curve curve)
{
    at(track) ^= showBit(curve);
}

std::vector<std::uint8_t> TrackFlagList::muteMask(int trackCount)
{
    extendTo(trackCount);
    // The extra last byte stays 0 without a solo and becomes 255 with one. A negative count gives
    // a mask of just that byte.
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(std::max(trackCount, 0)) + 1, 0);
    for (int track = 0; track < trackCount; ++track) {
        // The first soloed track ends the loop. With 3 tracks and track 1 soloed the mask is {255,
        // 0, 255, 255}, whatever is muted.
        if (soloed(track)) {
            std::fill(mask.begin(), mask.end(), 255);
            mask[static_cast<std::size_t>(track)] = 0;
            break;
        }
        if (muted(track))
            mask[static_cast<std::size_t>(track)] = 255;
    }
    return mask;
}

// --- Layout -----------------------------------------------------------------------------

std::int64_t StudioLayout::xOfTick(std::uint32_t tick) const
{
    // Computed in int64 because ticks before the first shown measure give an x left of the panel
    // edge.
    return kPanelWidth + (std::int64_t{tick} - firstStart()) * scale;
}

const Band* StudioLayout::bandAt(int y) const
{
    // Both edges are excluded, and each band's top is the previous band's bottom, so that shared
    // row belongs to no band.
    for (const Band& band : bands)
        if (y > band.top && y < band.bottom)
            return &band;
    return nullptr;
}

const Band* StudioLayout::bandOf(int track) const
{
    for (const Band& band : bands)
        if (band.track == track)
            return &band;
    return nullptr;
}

StudioLayout layoutStudio(Durad* music, const StudioSettings& settings, TrackFlagList& flags, int firstMeasure,
                          int firstTrack, int width, int height)
{
    StudioLayout layout;
    layout.width = width;
    layout.height = height;
    layout.scale = settings.scale;
    layout.grid = settings.grid;
    layout.trackCount = musGetTrackCount(music);
    flags.extendTo(layout.trackCount);
    layout.firstMeasure = std::max(firstMeasure, 0);
    // With no tracks the first track is 0, and the loop below adds no band.
    layout.firstTrack = std::clamp(firstTrack, 0, std::max(layout.trackCount - 1, 0));

    const std::uint32_t first = musGetMeasurePos(music, layout.firstMeasure);
    // The last shown measure holds the last tick that fits right of the panel, and is never before
    // the first. settings.scale is at least 1 while it is set through the zoom commands.
    const int shownTicks = std::max(width - kPanelWidth, 0) / settings.scale;
    layout.lastMeasure = std::max(musGetMeasureIndex(music, first + static_cast<std::uint32_t>(shownTicks)),
                                  layout.firstMeasure);
    // The loop runs to lastMeasure + 1, so starts holds one more start than the shown measures and
    // is never empty; firstStart() relies on that.
    for (int measure = layout.firstMeasure; measure <= layout.lastMeasure + 1; ++measure)
        layout.starts.push_back(musGetMeasurePos(music, measure));

    int top = kTopStrip;
    // Bands are added while their top is above the client bottom, so the last one may run past it.
    // A maximised band is as tall as the area below the top strip.
    for (int track = layout.firstTrack; track < layout.trackCount && top < height; ++track) {
        Band band;
        band.track = track;
        band.top = top;
        band.state = flags.state(track);
        const int bandHeight = band.state == BandState::Collapsed   ? kCollapsedHeight
                               : band.state == BandState::Maximised ? height - kTopStrip
                                                                     : settings.bandHeight;
        band.bottom = top + bandHeight;
        layout.bands.push_back(band);
        top = band.bottom;
    }
    return layout;
}

std::uint32_t snappedTick(Durad* music, const StudioLayout& layout, int x)
{
    const int a = x - kPanelWidth;
    if (a < 0)
        return layout.firstStart();
    const int scale = layout.scale;
    // Rounding to whole ticks: at scale 2, x = 235 gives a = 5 and 2 + (1 > 1) = 2 ticks, and x =
    // 236 gives 3. At scale 4, a = 6 is a tie (remainder 2, not above 2) and goes down to 1.
    const std::uint32_t ticks = static_cast<std::uint32_t>(a / scale + (a % scale > scale / 2 ? 1 : 0));
    const std::uint32_t tick = layout.firstStart() + ticks;
    const std::uint32_t start = musGetMeasurePos(music, musGetMeasureIndex(music, tick));
    const std::uint32_t offset = tick - start;
    const std::uint32_t grid = static_cast<std::uint32_t>(std::max(layout.grid, 1));
    // The grid is counted from the start of the measure holding the tick. With grid 16, an offset
    // of 24 is a tie and gives 16, while 25 gives 32.
    const std::uint32_t steps = offset / grid + (offset % grid > grid / 2 ? 1 : 0);
    return start + steps * grid;
}

// --- Hit test ---------------------------------------------------------------------------

namespace {

// Must match the box positions the scene draws. Each box spans 16 pixels, 17 with both ends.
constexpr std::array<int, kCurveCount> kBoxLefts = {40, 100, 160, 180, 200};

std::optional<int> boxAt(int x)
{
    for (int i = 0; i < kCurveCount; ++i)
        if (inside(x, kBoxLefts[static_cast<std::size_t>(i)], kBoxLefts[static_cast<std::size_t>(i)] + 16))
            return i;
    return std::nullopt;
}

// y is relative to the band top. Since bandAt keeps y inside the band, a collapsed band of 20
// pixels can reach only the button row.
int panelKind(int x, int y)
{
    if (inside(y, 2, 16)) {
        if (inside(x, 4, 20))
            return kHitCollapse;
        if (inside(x, 20, 36))
            return kHitMaximise;
        if (inside(x, 36, 52))
            return kHitMute;
        if (inside(x, 52, 68))
            return kHitSolo;
    }
    if (inside(x, 4, 218) && inside(y, 22, 36))
        return kHitName;
    if (inside(y, 42, 56))
        if (const auto box = boxAt(x))
            return kHitShow + *box;
    return kHitNothing;
}

} // namespace

StudioHit hitTest(Durad* music, const StudioLayout& layout, const StudioSettings& settings, int x, int y)
{
    StudioHit hit;
    // y is recorded even when nothing is hit.
    hit.y = y;
    // Qt reports positions outside the window while a button is held; they hit nothing.
    if (x < 0 || y < 0 || x >= layout.width || y >= layout.height)
        return hit;
    // The top strip right of the panel is the ruler and hits nothing. Its left part holds the
    // legend.
    if (x > kPanelWidth && y < kTopStrip)
        return hit;
    // The legend row (y 3..17) lies above the first band, which starts at kTopStrip, so it is
    // tested before the bands.
    if (inside(y, 3, 17))
        if (const auto box = boxAt(x)) {
            hit.kind = kHitLegend + *box;
            return hit;
        }
    const Band* band = layout.bandAt(y);
    if (!band)
        return hit;
    hit.track = band->track;
    hit.kind = panelKind(x, y - band->top);
    // The panel's background left of kPanelWidth - 3 hits nothing but keeps the track. Bands under
    // 21 pixels, the collapsed ones, have no curve area.
    if (hit.kind != kHitNothing || x < kPanelWidth - 3 || band->height() < 21)
        return hit;

    hit.kind = kHitCurveArea;
    hit.tick = snappedTick(music, layout, x);
    const Curve curve = settings.selected;
    const auto point = pointInForce(music, curve, band->track, hit.tick);
    if (!point)
        return hit;
    // The in-force point's position is kept even when it lies before the tick. Only a point
    // exactly at the snapped tick can be hit.
    hit.pointPosition = point->position;
    if (point->position != hit.tick)
        return hit;
    const int pointY = valueToY(valueOf(curve, *point), settings.axis(curve), band->top, band->bottom);
    // The tempo window is pointY - 2..pointY + 2. Every other curve's window also includes pointY
    // - 3.
    const bool near = curve == Curve::Tempo ? y > pointY - 3 && y < pointY + 3 : y >= pointY - 3 && y < pointY + 3;
    if (near)
        hit.kind = kHitPoint;
    return hit;
}

int scrollStudioMeasures(views::ScrollCode code, int firstMeasure, int thumb, const StudioLayout& layout)
{
    using views::ScrollCode;
    // At least one measure, so a page always moves. Moving forward is not limited to the music's
    // end.
    const int shown = std::max(layout.lastMeasure - layout.firstMeasure + 1, 1);
    switch (code) {
    case ScrollCode::LineBack: return std::max(firstMeasure - 1, 0);
    case ScrollCode::LineForward: return firstMeasure + 1;
    case ScrollCode::PageBack: return std::max(firstMeasure - shown, 0);
    case ScrollCode::PageForward: return firstMeasure + shown;
    case ScrollCode::ThumbReleased: return std::max(thumb, 0);
    case ScrollCode::Other: break;
    }
    return firstMeasure;
}

} // namespace orlim::studio
