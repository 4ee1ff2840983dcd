/*
 * Computes where things go in the staff view without drawing anything. Zoom commands change
 * StaffSettings within fixed bounds, and windowGeometry splits the client rectangle into its
 * parts. layoutMeasures turns measures into MeasureSlots. xOfTick and scrollMeasures then read
 * those slots, and both expect them ascending by start tick, as layoutMeasures builds them.
 */
#include "editor/views/staff/StaffLayout.h"

#include <algorithm>

#include "editor/common/CommandIds.h"

namespace orlim::staff {

bool applyZoomCommand(StaffSettings& settings, int command)
{
    switch (command) {
    // Each command moves one unit (two for the height factor) and clamps to the ranges noted in
    // StaffSettings; no zoom command changes grid.
    case command::kStaffStepUp: settings.step = std::min(settings.step + 1, 8); break;
    case command::kStaffStepDown: settings.step = std::max(settings.step - 1, 2); break;
    case command::kTrackHeightUp: settings.heightFactor = std::min(settings.heightFactor + 2, 60); break;
    case command::kTrackHeightDown: settings.heightFactor = std::max(settings.heightFactor - 2, 20); break;
    case command::kScaleUp: settings.scale = std::min(settings.scale + 1, 16); break;
    case command::kScaleDown: settings.scale = std::max(settings.scale - 1, 1); break;
    case command::kZoomReset:
        // The reset height is 24, a step below the height a new view starts with.
        settings.step = 4;
        settings.scale = 2;
        settings.heightFactor = 24;
        break;
    default: return false;
    }
    return true;
}

StaffGeometry windowGeometry(const PixelRect& client)
{
    const int l = client.left;
    const int r = client.right();
    const int b = client.bottom();
    const views::ScrollChrome chrome = views::scrollChrome(client, 95);
    StaffGeometry g;
    g.verticalScrollBar = chrome.verticalScrollBar;
    g.verticalZoomStrip = chrome.verticalZoomStrip;
    g.horizontalScrollBar = chrome.horizontalScrollBar;
    g.horizontalZoomStrip = chrome.horizontalZoomStrip;
    g.staffLeft = l;
    // The staff area ends 16 pixels short of the client's right and bottom edges and starts under
    // the ruler.
    g.staffRight = r - 16;
    g.staffTop = kRulerHeight;
    g.staffBottom = b - 16;
    return g;
}

namespace {

bool anyClefStartsAt(Durad* music, int firstTrack, std::uint32_t tick)
{
    const int count = musGetTrackCount(music);
    // A negative firstTrack starts from track 0, and a clef matches only when its position equals
    // the tick exactly.
    for (int track = std::max(firstTrack, 0); track < count; ++track) {
        const Clef* clef = musGetClef(music, track, tick);
        if (clef && clef->position == tick)
            return true;
    }
    return false;
}

} // namespace

std::vector<MeasureSlot> layoutMeasures(Durad* music, const StaffSettings& settings, int firstMeasure,
                                        int firstTrack, int staffLeft, int staffRight)
{
    const int s = settings.step;
    std::vector<MeasureSlot> slots;
    slots.reserve(20);
    for (int i = 0;; ++i) {
        MeasureSlot slot;
        slot.measure = firstMeasure + i;
        slot.start = musGetMeasurePos(music, slot.measure);
        const Beat* beat = musGetBeat(music, slot.start);
        // The first shown measure always reserves both areas: with step 4, clefEnd is 96 and
        // noteOrigin 128.
        if (i == 0) {
            slot.left = 0;
            slot.clefEnd = 24 * s;
            slot.noteOrigin = 32 * s;
        } else {
            // Later measures begin a bar gap after the previous end. With step 4 and scale 2, a
            // first measure of 4 beats of 32 ticks ends at 128 + 128 * 2 = 384, so the next begins
            // at 416.
            slot.left = slots.back().end + settings.barGap();
            slot.clefEnd = slot.left + (anyClefStartsAt(music, firstTrack, slot.start) ? settings.clefArea() : 0);
            slot.noteOrigin = slot.clefEnd + (beat && beat->position == slot.start ? settings.timeSignatureArea() : 0);
        }
        const int measureTicks = beat ? beat->beats * beat->beatTicks : 0;
        slot.end = slot.noteOrigin + measureTicks * settings.scale;
        slots.push_back(slot);
        // A music without further measures (no Beat of any length) stops the layout too.
        const bool last = slot.left + staffLeft > staffRight || measureTicks == 0;
        // The slot past staffRight is pushed before the loop stops; the 4096 cap ends the loop if
        // staffRight is never passed.
        if (last || slots.size() >= 4096)
            break;
    }
    return slots;
}

std::int64_t xOfTick(const std::vector<MeasureSlot>& slots, int scale, std::uint32_t tick, int staffLeft)
{
    if (slots.empty())
        return staffLeft;
    // A tick before every slot falls back to the first slot and lands left of its noteOrigin.
    const MeasureSlot* slot = &slots.front();
    for (const MeasureSlot& candidate : slots) {
        if (candidate.start > tick)
            break;
        slot = &candidate;
    }
    // Worked in 64 bits: a slot starting at tick 128 with noteOrigin 416 and scale 2 puts tick 140
    // at 440 + staffLeft.
    return (std::int64_t{tick} - slot->start) * scale + slot->noteOrigin + staffLeft;
}

int beatDenominator(int beatTicks)
{
    // Halves e from 128 while doubling f until e equals the beat length: 32 gives 4 and 128 gives
    // 1. A length that never matches drives e below 1 and leaves f at 256.
    int e = 128;
    int f = 1;
    while (beatTicks != e) {
        e /= 2;
        f *= 2;
        if (e < 1)
            break;
    }
    return f;
}

int scrollMeasures(ScrollCode code, int firstMeasure, int thumb, const std::vector<MeasureSlot>& slots,
                   int staffLeft, int staffRight)
{
    switch (code) {
    case ScrollCode::LineBack: return std::max(firstMeasure - 1, 0);
    case ScrollCode::LineForward: return firstMeasure + 1;
    case ScrollCode::PageBack: {
        const auto shown = std::count_if(slots.begin(), slots.end(), [&](const MeasureSlot& slot) {
            return slot.left + staffLeft <= staffRight;
        });
        return std::max(firstMeasure - static_cast<int>(shown), 0);
    }
    case ScrollCode::PageForward: {
        // Only measures ending inside the area count, with a minimum of one, so a measure wider
        // than the area still advances.
        const auto ended = std::count_if(slots.begin(), slots.end(), [&](const MeasureSlot& slot) {
            return slot.end + staffLeft <= staffRight;
        });
        return firstMeasure + std::max(static_cast<int>(ended), 1);
    }
    case ScrollCode::ThumbReleased: return std::max(thumb, 0);
    case ScrollCode::Other: break;
    }
    return firstMeasure;
}

} // namespace orlim::staff
