/*
 * Maps window coordinates in the staff view to music terms using only a laid-out StaffScene and
 * engine queries. hitTest picks a measure slot by x and a track band by y, then decides between
 * the track label, clef area, time-signature area and note area of that slot. snappedTick rounds x
 * to the grid inside its measure. pitchUnder turns the vertical step into a pitch through the
 * clef, key and earlier accidentals. selectionRectangle runs the mapping in reverse, from ticks
 * and pitches to pixels. The remaining helpers cover dotting, selection order, note names and
 * status text.
 */
#include "editor/views/staff/StaffHitTest.h"

#include <algorithm>
#include <array>

namespace orlim::staff {
namespace {

// Semitones above C of the seven natural degrees, indexed by degree.
constexpr std::array<int, 7> kDegreeSemitones = {0, 2, 4, 5, 7, 9, 11};
// One name per semitone from C; sharps are written before the letter.
constexpr std::array<const char*, 12> kNoteNames = {"C", "#C", "D", "#D", "E", "F", "#F", "G", "#G", "A", "#A", "B"};

// Rounds toward negative infinity, where C++ division rounds toward zero. floorDiv(-1, 7): q is 0,
// the remainder -1 is nonzero and the signs differ, so the result is -1. b must be nonzero.
int floorDiv(int a, int b)
{
    const int q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Index of the first slot ending right of x, or the last one.
std::size_t slotAt(const StaffScene& scene, int x)
{
    // Linear scan. With no slots it returns 0, so callers must check for an empty list before
    // indexing.
    const auto& slots = scene.measureSlots;
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i].end > x)
            return i;
    return slots.empty() ? 0 : slots.size() - 1;
}

// Staff steps from the centre line to y, rounded to the nearest, ties toward the centre.
int stepsFromCentre(int dy, int step)
{
    // Example with step 4: dy 7 gives whole 1, rest 3, and 6 > 4 rounds to 2. dy 6 gives rest 2,
    // and 4 > 4 fails, so the tie stays at 1. dy -7 rounds to -2.
    const int whole = dy / step;
    const int rest = dy % step;
    if (2 * std::abs(rest) > step)
        return whole + (dy < 0 ? -1 : 1);
    return whole;
}

const std::vector<StaffEntry>* measureList(const StaffScene& scene, int track, std::size_t slot)
{
    const int shown = track - scene.firstTrack;
    // Null for a track outside the shown rows, or a slot past the first shown row's list count.
    // The size check on lists comes first, so lists[0] is never read when lists is empty.
    if (shown < 0 || shown >= static_cast<int>(scene.lists.size()) || slot >= scene.lists[0].size())
        return nullptr;
    return &scene.lists[static_cast<std::size_t>(shown)][slot];
}

bool insideView(const StaffScene& scene, int x, int y)
{
    return x >= 0 && y >= 0 && x < scene.picture.width && y < scene.picture.height;
}

} // namespace

std::uint32_t snappedTick(const StaffScene& scene, int x)
{
    if (scene.measureSlots.empty())
        return 0;
    // x is taken relative to the staff's left edge and clamped at 0.
    const int xs = std::max(x - scene.geometry.staffLeft, 0);
    const MeasureSlot& slot = scene.measureSlots[slotAt(scene, xs)];
    const int d = xs - slot.noteOrigin;
    // Anything at or left of the slot's note origin snaps to the measure start.
    if (d < 1)
        return slot.start;
    const int h = std::max(scene.settings.scale, 1);
    const int r = std::max(scene.settings.grid, 1);
    // First rounds pixels to ticks at scale pixels each, then ticks to a multiple of the grid,
    // with exact halves rounding down. Scale 2, grid 8, d 27: t is 13, 13 % 8 = 5 > 4, so 16 ticks
    // past the start.
    const int t = d / h + (d % h > h / 2 ? 1 : 0);
    return slot.start + static_cast<std::uint32_t>(r * (t / r + (t % r > r / 2 ? 1 : 0)));
}

int pitchUnder(Durad* music, const StaffScene& scene, int x, int y)
{
    const int s = scene.settings.step;
    const int band = scene.settings.bandHeight();
    // floorDiv keeps y above the first band in a negative band rather than band 0.
    const int b = floorDiv(y - kRulerHeight, band);
    const int dy = y - kRulerHeight - band * b - band / 2;
    // m counts staff steps downward from the band's centre line.
    const int m = stepsFromCentre(dy, s);
    const int track = scene.firstTrack + b;
    const std::uint32_t tick = snappedTick(scene, x);
    const Clef* clef = musGetClef(music, track, tick);
    if (!clef)
        return 0;
    // e counts steps upward. Adding 84, a multiple of 7, keeps the division and remainder on
    // non-negative values, and the 144 in natural cancels the same offset: e 0 gives degree 0,
    // octave 12, natural 60, which noteName calls "C5".
    const int e = clefOffset(clef->clef) - m;
    const std::size_t degree = static_cast<std::size_t>((e + 84) % 7 + 7) % 7;
    const int octave = floorDiv(e + 84, 7);
    const std::array<int, 7> key = keyAdjustments(clef->key);
    const int natural = 12 * octave - 144 + kDegreeSemitones[degree] + 60;
    int pitch = natural + key[degree];

    // Entries at or before the tick on this staff line (y equal to s * m) that carry an accidental
    // are scanned. latest keeps the last accidental and before the one ahead of it. The scan stops
    // at the first entry later than the tick.
    int latest = 0;
    int before = 0;
    if (const std::vector<StaffEntry>* list = measureList(scene, track, slotAt(scene, x - scene.geometry.staffLeft))) {
        for (const StaffEntry& e2 : *list) {
            if (static_cast<std::uint32_t>(e2.time) > tick)
                break;
            if (e2.y != s * m || !e2.is(entry::kAccidentals))
                continue;
            before = latest;
            latest = e2.kind & entry::kAccidentals;
        }
    }
    // A sharp or flat adds or takes one semitone from the keyed pitch. After a natural, the key's
    // adjustment is removed first, so the sharp alters the natural note. A natural alone gives the
    // unkeyed pitch; no accidental keeps the key.
    if (latest == entry::kSharp || latest == entry::kFlat) {
        pitch += latest == entry::kSharp ? 1 : -1;
        if (before == entry::kNatural)
            pitch -= key[degree];
    } else if (latest == entry::kNatural) {
        pitch = natural;
    }
    // Clamped to 0..121, the range StaffHit promises.
    return std::clamp(pitch, 0, 121);
}

StaffHit hitTest(Durad* music, const StaffScene& scene, int x, int y)
{
    // Every early return keeps kind kNothing. Outside the view or with no slots the tick stays 0;
    // over the ruler only the tick is filled in.
    StaffHit hit;
    hit.track = scene.firstTrack;
    if (!insideView(scene, x, y) || scene.measureSlots.empty())
        return hit;
    hit.tick = snappedTick(scene, x);
    if (y < kRulerHeight)
        return hit;
    const int s = scene.settings.step;
    const int band = scene.settings.bandHeight();
    const int last = std::max(scene.trackCount - 1, 0);
    hit.track = scene.firstTrack + (y - kRulerHeight) / band;
    // Below the last track the hit reports the last track with no object.
    if (hit.track > last) {
        hit.track = last;
        return hit;
    }
    const int xs = x - scene.geometry.staffLeft;
    const std::size_t slotIndex = slotAt(scene, xs);
    const MeasureSlot& slot = scene.measureSlots[slotIndex];
    hit.measure = slot.measure;
    const int bandTop = kRulerHeight + band * (hit.track - scene.firstTrack);
    // The staff spans eight steps centred in its band, and only y strictly inside it counts for
    // the clef and meter areas.
    const int top = bandTop + band / 2 - 4 * s;
    const int bottom = top + 8 * s;
    const bool onStaff = top < y && y < bottom;

    // The label is a 40 by 16 pixel corner at the top left of the band.
    if (xs < 40 && bandTop < y && y < bandTop + 16) {
        hit.kind = hit::kTrackLabel;
    } else if (onStaff && slot.left < xs && xs < slot.clefEnd - 10 * s) {
        const Clef* clef = musGetClef(music, hit.track, hit.tick);
        hit.kind = clef && clef->position == hit.tick ? hit::kClef : hit::kClefArea;
    } else if (onStaff && slot.clefEnd < xs && xs < slot.noteOrigin - 4 * s) {
        const Beat* beat = musGetBeat(music, hit.tick);
        hit.kind = beat && beat->position == hit.tick ? hit::kBeat : hit::kTimeSignatureArea;
    } else if (xs > slot.left - 4 && xs > slot.noteOrigin - 4 && xs < slot.end) {
        const std::int64_t tickX = xOfTick(scene.measureSlots, scene.settings.scale, hit.tick, 0);
        // The pointer must lie near the snapped tick's x. With step 4, a 9-pixel gap gives 4 > 4,
        // false, and still hits; a 10-pixel gap gives 5 and hits nothing.
        if (std::abs(tickX - xs) / 2 > s)
            return hit;
        hit.kind = hit::kEmptyNote;
        hit.pitch = pitchUnder(music, scene, x, y);
        // A note at the pointer wins over a clef change at the same tick.
        if (const std::vector<StaffEntry>* list = measureList(scene, hit.track, slotIndex)) {
            // Glides and tied-in continuations are skipped, so only an entry that starts a note at
            // this tick and pitch is hit; its list index is returned.
            for (std::size_t i = 0; i < list->size(); ++i) {
                const StaffEntry& e = (*list)[i];
                if (e.pitch == hit.pitch && static_cast<std::uint32_t>(e.time) == hit.tick &&
                    !e.is(entry::kGlide | entry::kTiedIn)) {
                    hit.kind = hit::kNote;
                    hit.entry = static_cast<int>(i);
                    return hit;
                }
            }
        }
        const Clef* clef = musGetClef(music, hit.track, hit.tick);
        // A clef at the measure's start is left to the clef area; only a mid-measure clef change
        // at exactly this tick is hit here.
        if (clef && clef->position == hit.tick && hit.tick > slot.start)
            hit.kind = hit::kClef;
    }
    return hit;
}

namespace {

// The window y of a pitch on a track's staff, spelled in the clef in force at the
// tick; -1 for a track above the first shown one.
int staffY(Durad* music, const StaffScene& scene, int track, int pitch, std::uint32_t tick)
{
    if (track < scene.firstTrack)
        return -1;
    const Clef* clef = musGetClef(music, track, tick);
    // With no clef in force, key 0 and clef 0 are used.
    const int key = clef ? clef->key : 0;
    const int offset = clefOffset(clef ? clef->clef : 0);
    // A higher spelled step gives a smaller y, since y grows downward.
    return scene.staffCentre(track - scene.firstTrack) + scene.settings.step * (offset - spell(pitch, key).step);
}

} // namespace

SelectionRectangle selectionRectangle(Durad* music, const StaffScene& scene, const Selection& selection)
{
    const int s = scene.settings.step;
    const auto start = static_cast<std::uint32_t>(selection.start);
    const auto end = static_cast<std::uint32_t>(selection.end);
    const auto x1 = static_cast<int>(xOfTick(scene.measureSlots, scene.settings.scale, start, scene.geometry.staffLeft));
    const auto x2 = static_cast<int>(xOfTick(scene.measureSlots, scene.settings.scale, end, scene.geometry.staffLeft));
    const int y1 = staffY(music, scene, selection.firstTrack, selection.topPitch, start);
    const int y2 = staffY(music, scene, selection.lastTrack, selection.bottomPitch, end);
    // min and max let the corners come in any order. A track above the first shown one gives y -1,
    // which the clip below then moves to the ruler.
    SelectionRectangle rectangle{std::min(x1, x2) - s, std::min(y1, y2), std::max(x1, x2) + s, std::max(y1, y2), true};
    if (rectangle.top <= kRulerHeight) {
        rectangle.top = kRulerHeight;
        rectangle.topEdge = false;
    }
    return rectangle;
}

int dottedLength(int shownLength, int ownLength)
{
    // A length not divisible by 3 grows by half: 32 becomes 48. A length divisible by 3, already
    // dotted, grows to the next plain value: 48 becomes 64. The result never drops below
    // ownLength.
    const int dotted = shownLength % 3 != 0 ? shownLength / 2 * 3 : shownLength / 3 * 4;
    return std::max(dotted, ownLength);
}

Selection normalisedSelection(Selection selection)
{
    // The pitches travel with their tracks, since each pitch was taken on its own track.
    if (selection.lastTrack < selection.firstTrack) {
        std::swap(selection.firstTrack, selection.lastTrack);
        std::swap(selection.topPitch, selection.bottomPitch);
    }
    // On a single track the top must be the higher pitch.
    if (selection.firstTrack == selection.lastTrack && selection.topPitch < selection.bottomPitch)
        std::swap(selection.topPitch, selection.bottomPitch);
    // Ticks are compared unsigned, matching how callers cast them to ticks.
    if (static_cast<std::uint32_t>(selection.end) < static_cast<std::uint32_t>(selection.start))
        std::swap(selection.start, selection.end);
    return selection;
}

std::string noteName(int pitch)
{
    // floorDiv keeps negative pitches correct: -1 gives octave -1 and index 11, "B-1".
    const int octave = floorDiv(pitch, 12);
    return std::string(kNoteNames[static_cast<std::size_t>(pitch - 12 * octave)]) + std::to_string(octave);
}

std::string statusText(Durad* music, const StaffHit& hit)
{
    MBT mbt{};
    musGetMBT(music, hit.tick, &mbt);
    // Track, measure and beat are shown counting from 1, the tick within the beat from 0.
    std::string text = "Track-" + std::to_string(hit.track + 1) + ":   " + std::to_string(mbt.measure + 1) + ":" +
                       std::to_string(mbt.beat + 1) + ":" + std::to_string(mbt.tick);
    if (hit.kind == hit::kEmptyNote || hit.kind == hit::kNote)
        text += "    " + noteName(hit.pitch);
    return text;
}

} // namespace orlim::staff
