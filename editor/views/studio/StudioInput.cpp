/*
 * Turns pointer events on the studio view into panel toggles and single-point edits of the
 * selected curve. press records the hit and the press position and clears moved_; move sets moved_
 * and reports the pointer shape, a held position and a status text; release finishes a point drag
 * that press began and clears pressed_. Each point edit runs under an EditGesture that lives for
 * the whole edit, and press, release and doubleClick do nothing while music plays.
 */
#include "editor/views/studio/StudioInput.h"

#include <algorithm>
#include <cstdlib>

#include "editor/common/EditGesture.h"

namespace orlim::studio {
namespace {

bool playing()
{
    return musIsPlaying() != 0;
}

// The screen y of a point's value on the selected curve inside the band, used by the merge test of
// movePoint.
int pointY(const StudioSettings& settings, const Band& band, const PointValues& point)
{
    const Curve curve = settings.selected;
    return valueToY(valueOf(curve, point), settings.axis(curve), band.top, band.bottom);
}

} // namespace

int StudioInput::valueAt(const Band& band, int y) const
{
    // Turns a y back into a value on the selected curve's axis, spread over the band's height.
    return yToValue(y, settings_.axis(settings_.selected), band.top, band.bottom);
}

PressOutcome StudioInput::press(const StudioLayout& layout, int x, int y)
{
    if (playing())
        return {};
    // The hit is kept so that move and release can tell whether a point drag is under way.
    pressed_ = hitTest(music_, layout, settings_, x, y);
    pressX_ = x;
    pressY_ = y;
    moved_ = false;
    const Band* band = layout.bandOf(pressed_.track);
    switch (pressed_.kind) {
    case kHitCurveArea:
        insertPointAt(*band, pressed_);
        return {true, std::nullopt};
    case kHitPoint:
        // In delete mode the point goes on press; in move mode nothing happens until release, and
        // the first member of the outcome is true only in delete mode.
        if (settings_.operation == Operation::Delete)
            deletePointAt(pressed_);
        return {settings_.operation == Operation::Delete, std::nullopt};
    default: return pressPanel(pressed_);
    }
}

PressOutcome StudioInput::pressPanel(const StudioHit& hit)
{
    const int track = hit.track;
    // Legend hits occupy kCurveCount consecutive kinds starting at kHitLegend, and the offset
    // picks the curve in kCurves; the show toggles are laid out the same way from kHitShow.
    if (hit.kind >= kHitLegend && hit.kind < kHitLegend + kCurveCount) {
        settings_.selected = kCurves[static_cast<std::size_t>(hit.kind - kHitLegend)];
        return {true, std::nullopt};
    }
    if (hit.kind >= kHitShow && hit.kind < kHitShow + kCurveCount) {
        const Curve curve = kCurves[static_cast<std::size_t>(hit.kind - kHitShow)];
        // A show toggle on the selected curve is refused and changes nothing.
        if (curve == settings_.selected)
            return {};
        flags_.toggleShow(track, curve);
        return {true, std::nullopt};
    }
    switch (hit.kind) {
    case kHitCollapse:
        // A maximised band also goes to Collapsed here, since only Collapsed switches back to
        // Normal.
        flags_.setState(track, flags_.state(track) == BandState::Collapsed ? BandState::Normal : BandState::Collapsed);
        return {true, std::nullopt};
    case kHitMaximise:
        if (flags_.state(track) == BandState::Maximised) {
            flags_.setState(track, BandState::Normal);
            return {true, std::nullopt};
        }
        // Only a newly maximised band returns its track in the outcome; a second click restores
        // Normal without it.
        flags_.setState(track, BandState::Maximised);
        return {true, track};
    case kHitMute: flags_.toggleMute(track); return {true, std::nullopt};
    case kHitSolo: flags_.toggleSolo(track); return {true, std::nullopt};
    default: return {};
    }
}

bool StudioInput::release(const StudioLayout& layout, int x, int y)
{
    const StudioHit from = pressed_;
    pressed_ = StudioHit{};
    // pressed_ is cleared before any check, so every release ends the press, whatever else it
    // does.
    if (playing() || from.kind != kHitPoint || settings_.operation != Operation::Move)
        return false;
    // A plain click on a point leaves it as it is.
    if (!moved_ && x == pressX_ && y == pressY_)
        return false;
    const Band* band = layout.bandOf(from.track);
    if (!band)
        return false;
    // The drag is held inside the band it started in.
    const int heldX = std::clamp(x, kPanelWidth, std::max(kPanelWidth, layout.curveRight()));
    const int heldY = std::clamp(y, band->top + 2, std::max(band->top + 2, band->bottom - 2));
    const StudioHit to = hitTest(music_, layout, settings_, heldX, heldY);
    // A drop counts only on the same track, either on a point or on the empty curve area.
    if (to.track != from.track || (to.kind != kHitPoint && to.kind != kHitCurveArea))
        return false;
    movePoint(*band, from, to);
    return true;
}

PointerFeedback StudioInput::move(const StudioLayout& layout, int x, int y, bool buttonDown)
{
    PointerFeedback feedback;
    // A move without the button down ends any press that is still recorded.
    if (!buttonDown)
        pressed_ = StudioHit{};
    if (x != pressX_ || y != pressY_)
        moved_ = true;
    if (pressed_.kind == kHitPoint) {
        if (settings_.operation == Operation::Delete) {
            feedback.shape = PointerShape::Eraser;
            return feedback;
        }
        feedback.shape = PointerShape::Drag;
        if (const Band* band = layout.bandOf(pressed_.track)) {
            const int heldX = std::clamp(x, kPanelWidth, std::max(kPanelWidth, layout.curveRight()));
            const int heldY = std::clamp(y, band->top + 2, std::max(band->top + 2, band->bottom - 2));
            // The held position is reported only when clamping moved the pointer.
            if (heldX != x || heldY != y) {
                feedback.holdX = heldX;
                feedback.holdY = heldY;
            }
            feedback.status = statusText(music_, band->track, snappedTick(music_, layout, heldX), settings_.selected,
                                         valueAt(*band, heldY));
        }
        return feedback;
    }
    const StudioHit hit = hitTest(music_, layout, settings_, x, y);
    if (hit.kind == kHitCurveArea)
        feedback.shape = PointerShape::Pencil;
    else if (hit.kind == kHitPoint)
        feedback.shape = settings_.operation == Operation::Move ? PointerShape::Hand : PointerShape::Eraser;
    if (hit.kind == kHitCurveArea || hit.kind == kHitPoint) {
        const Band* band = layout.bandOf(hit.track);
        // The status shows the hit's tick and the value at the pointer's own y.
        feedback.status = statusText(music_, hit.track, hit.tick, settings_.selected, valueAt(*band, y));
    }
    return feedback;
}

DoubleClickOutcome StudioInput::doubleClick(const StudioLayout& layout, int x, int y)
{
    DoubleClickOutcome outcome;
    if (playing())
        return outcome;
    const StudioHit hit = hitTest(music_, layout, settings_, x, y);
    if (hit.kind >= kHitLegend && hit.kind < kHitLegend + kCurveCount) {
        outcome.request = DoubleClickRequest::EditAxis;
        outcome.curve = kCurves[static_cast<std::size_t>(hit.kind - kHitLegend)];
    } else if (hit.kind == kHitName) {
        outcome.request = DoubleClickRequest::RenameTrack;
        outcome.track = hit.track;
    } else if (hit.kind == kHitNothing && x > kPanelWidth && y >= 0 && y < kTopStrip && x < layout.width) {
        outcome.request = DoubleClickRequest::PlacePosition;
        outcome.tick = snappedTick(music_, layout, x);
    }
    return outcome;
}

// --- Gestures ---------------------------------------------------------------------------

// A click in the curve area adds a point there; at tick 0 the first point takes the
// value instead, since the first point cannot be added or removed.
void StudioInput::insertPointAt(const Band& band, const StudioHit& hit)
{
    const EditGesture gesture(music_);
    const Curve curve = settings_.selected;
    const int value = valueAt(band, hit.y);
    // The first point is changed in place, since it cannot be added or removed.
    if (hit.tick == 0) {
        setPointValue(music_, curve, band.track, 0, value);
        return;
    }
    insertPoint(music_, curve, band.track, withValue(curve, PointValues{hit.tick, {}}, value));
}

void StudioInput::deletePointAt(const StudioHit& hit)
{
    const EditGesture gesture(music_);
    deletePoint(music_, settings_.selected, hit.track, hit.tick);
}

// The point moves to the release: onto another point at about its height it merges
// into that one; at another height it lands a grid step after it. Where the engine
// refuses the new place, the point goes back where it was.
void StudioInput::movePoint(const Band& band, const StudioHit& from, const StudioHit& to)
{
    const EditGesture gesture(music_);
    const Curve curve = settings_.selected;
    const int track = band.track;
    const int value = valueAt(band, to.y);
    if (from.tick == 0) {
        setPointValue(music_, curve, track, 0, value);
        return;
    }
    // The point must still sit exactly at the pressed tick, otherwise nothing is moved.
    const auto old = pointInForce(music_, curve, track, from.tick);
    if (!old || old->position != from.tick)
        return;
    std::uint32_t target = to.tick;
    // A drop onto another point merges into it when that point is drawn outside the band or within
    // 2 pixels of the drop. For example, a point drawn at y 100 and a drop at y 101 merge, and
    // only the dragged point is deleted. Otherwise the point lands one grid step after the other
    // point.
    if (to.tick != from.tick && to.pointPosition == to.tick) {
        const auto other = pointInForce(music_, curve, track, to.tick);
        const int otherY = pointY(settings_, band, *other);
        const bool merges = otherY < band.top || otherY > band.bottom || std::abs(otherY - to.y) <= 2;
        if (merges) {
            deletePoint(music_, curve, track, from.tick);
            return;
        }
        target = to.tick + static_cast<std::uint32_t>(settings_.grid);
    }
    deletePoint(music_, curve, track, from.tick);
    PointValues moved = withValue(curve, *old, value);
    moved.position = target;
    // If the engine refuses the new place, the old point is put back as it was, within the same
    // gesture.
    if (!insertPoint(music_, curve, track, moved))
        insertPoint(music_, curve, track, *old);
}

void StudioInput::setAxis(Curve curve, int lower, int upper)
{
    // Stores the lower and upper ends of the axis that valueAt and pointY use for this curve.
    settings_.axis(curve) = {lower, upper};
}

} // namespace orlim::studio
