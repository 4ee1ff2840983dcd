/*
 * Builds the whole staff-view picture from the engine's music data. buildStaffScene lays out the
 * measure slots, counts how many track bands fit the window, fetches one measure table for those
 * tracks and turns each cell into a StaffEntry list. It then draws in a fixed order: a white
 * background, each track's measures (bar lines, clefs, key and time signatures, notes, ties,
 * stems, beams), then staff lines and labels, and finally the ruler. drawMeasureList draws the
 * heads, ledger lines, dots and accidentals and leaves stems to drawStems, whose kDrawn marks keep
 * any entry's stem from being drawn twice. The scene keeps the lists so tieStarts can look back
 * one measure.
 */
#include "editor/views/staff/StaffScene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

namespace orlim::staff {
namespace {

using namespace entry;

// These are staff-step offsets for the j-th sharp or flat, added to keyClefOffset. Negative values
// lie above the centre line because y grows downwards; with offset 0 the first sharp sits at y0 -
// 4 * s.
constexpr std::array<int, 7> kSharpSteps = {-4, -1, -5, -2, 1, -3, 0}; // F C G D A E B
constexpr std::array<int, 7> kFlatSteps = {0, -3, 1, -2, 2, -1, 3};    // B E A D G C F

// Time-signature numbers: bold serif of 3 staff steps in points, at 96 pixels an inch.
int timeSignaturePixels(int step)
{
    // Integer arithmetic: step 4 gives 3 * 4 * 96 / 72 = 16 px.
    return 3 * step * 96 / 72;
}

constexpr int kLabelPixels = 11;

// Where the first sharp or flat of a key sits, in staff steps, by clef kind.
int keyClefOffset(int clefKind)
{
    // Kinds 0, 2, 3 and any unlisted kind fall to 0. Kinds 1 and 4 share an offset, just as
    // drawClef gives them the same F clef placement.
    switch (clefKind) {
    case 1:
    case 4: return 2;
    case 5: return 4;
    case 6: return -1;
    case 7: return 1;
    case 8: return 3;
    case 9: return 5;
    default: return 0;
    }
}

void drawHead(StaffPicture& picture, int x, int y, int size, bool filled)
{
    // The glyph box is a fixed 16 px square centred on the head. The drawn size still follows
    // `size` through paintGlyph's scale.
    picture.add(GlyphItem{filled ? Glyph::FilledHead : Glyph::HollowHead, x - 8, y - 8, 16, 16, x, y, size});
}

void drawLedgerLines(StaffPicture& picture, int headX, int y0, int y, int step)
{
    // Both loops start at an outer staff line (±4 steps) and move outwards two steps at a time
    // while the head is still reached. A head at y = -8s gets lines at -4s, -6s and -8s, the first
    // lying on the top staff line; a head inside the staff gets none.
    for (int position = -4 * step; position >= y; position -= 2 * step)
        picture.line(headX - step - 2, y0 + position, headX + step + 2, y0 + position);
    for (int position = 4 * step; position <= y; position += 2 * step)
        picture.line(headX - step - 2, y0 + position, headX + step + 2, y0 + position);
}

void drawFlag(StaffPicture& picture, bool up, int stemX, int headY, int size, int boxSize, int flags)
{
    // An up flag's box sits above the head with its origin at the box top, the stem's end. A down
    // flag's box sits below with its origin at the box bottom.
    if (up)
        picture.add(GlyphItem{Glyph::FlagUp, stemX, headY - boxSize, boxSize, boxSize, stemX, headY - boxSize,
                              size, flags});
    else
        picture.add(GlyphItem{Glyph::FlagDown, stemX, headY, boxSize, boxSize, stemX, headY + boxSize, size,
                              flags});
}

// Lengths 16..31 give one flag, 8..15 two, 4..7 three, 2..3 four, and below 2 none. Lengths of 32
// and up would return 1, so callers pass only shorter lengths.
int flagCount(int length)
{
    if (length >= 16)
        return 1;
    if (length >= 8)
        return 2;
    if (length >= 4)
        return 3;
    if (length >= 2)
        return 4;
    return 0;
}

// A glide mark's small stem with its slash and flag, on the side of its note's stem.
void drawGlideStem(StaffPicture& picture, const StaffEntry& mark, int noteGroup, int x0, int y0, int step)
{
    // The side follows the next entry's stem group. With group 0 or below, the small stem hangs
    // five steps down from the head's left; otherwise it rises on the right. The slash crosses it
    // between steps 2 and 3, and the reduced size matches the head drawn at s - 1.
    const int headY = y0 + mark.y;
    const int size = std::max(step - 1, 1);
    if (noteGroup <= 0) {
        const int left = x0 + mark.x + 1 - step;
        picture.line(left, headY, left, headY + 5 * step);
        picture.line(left - step, headY + 2 * step, left + 2 * step, headY + 3 * step);
        drawFlag(picture, false, left, headY, size, 5 * step, 1);
    } else {
        const int left = x0 + mark.x + step - 1;
        picture.line(left, headY, left, headY - 5 * step);
        picture.line(left - step, headY - 2 * step, left + 2 * step, headY - 3 * step);
        drawFlag(picture, true, left, headY, size, 5 * step, 1);
    }
}

// The vertical stroke joining the heads of a chord to its owner's stem.
void drawChordStrokes(StaffPicture& picture, std::vector<StaffEntry>& entries, int x0, int y0, int step)
{
    for (StaffEntry& follower : entries) {
        // Whole notes have no stem; every shorter chord shares its owner's.
        if (!follower.is(kFollower) || follower.is(kDrawn) || follower.length >= 128)
            continue;
        int top = follower.y;
        int bottom = follower.y;
        const StaffEntry* owner = nullptr;
        // Every non-glide entry with the same time and length belongs to the chord. Followers are
        // marked kDrawn so the outer loop and drawStems skip them. The owner stays unmarked and
        // gets its own stem later, while top and bottom track the chord's span of heads.
        for (StaffEntry& e : entries) {
            if (e.is(kGlide) || e.time != follower.time || e.length != follower.length)
                continue;
            if (e.is(kFollower))
                e.kind |= kDrawn;
            else
                owner = &e;
            top = std::min(top, e.y);
            bottom = std::max(bottom, e.y);
        }
        // If no owner is found, nothing is drawn, but the followers are still marked drawn. A
        // chord whose heads share one y needs no stroke.
        if (owner && top != bottom) {
            // The stroke lies on the owner's stem line: one step right of the head for an up
            // group, one step left otherwise.
            const int stemX = x0 + owner->x + (owner->group > 0 ? step : -step);
            picture.line(stemX, y0 + top, stemX, y0 + bottom);
        }
    }
}

void drawSingleStem(StaffPicture& picture, const StaffEntry& e, int x0, int y0, int step)
{
    // As in drawChordStrokes, lengths of 128 and up get no stem.
    if (e.length >= 128)
        return;
    const int headY = y0 + e.y;
    // Group 0 counts as up here. The stem is six steps long, and flags are added only below length
    // 32.
    const bool up = e.group >= 0;
    const int stemX = x0 + e.x + (up ? step : -step);
    picture.line(stemX, headY, stemX, headY + (up ? -6 : 6) * step);
    const int flags = e.length < 32 ? flagCount(e.length) : 0;
    if (flags > 0)
        drawFlag(picture, up, stemX, headY, step, 6 * step, flags);
}

void drawBeamedGroup(StaffPicture& picture, const std::vector<const StaffEntry*>& notes, int x0, int y0, int step)
{
    const StaffEntry& first = *notes.front();
    const StaffEntry& last = *notes.back();
    const bool up = first.group > 0;
    // The beam tilts a quarter as steeply as the line from the first head to the last. With heads
    // at (0, 0) and (40, -16) the head slope is -0.4 and the beam slope -0.1. Equal x gives a flat
    // beam instead of a division by zero.
    const double slope =
        last.x == first.x ? 0.0 : (static_cast<double>(last.y - first.y) / (last.x - first.x)) * 0.25;
    const std::size_t n = notes.size();
    std::vector<int> stemX(n);
    std::vector<int> headY(n);
    std::vector<int> stemEnd(n);
    for (std::size_t k = 0; k < n; ++k) {
        stemX[k] = x0 + notes[k]->x + (up ? step : -step);
        headY[k] = y0 + notes[k]->y;
    }
    // The first stem is five steps long, and every other stem ends on the beam line through the
    // first stem's end.
    stemEnd[0] = headY[0] + (up ? -5 : 5) * step;
    for (std::size_t k = 1; k < n; ++k)
        stemEnd[k] = stemEnd[0] + static_cast<int>((stemX[k] - stemX[0]) * slope);
    // Stems other than the first are measured against a minimum of four steps. If any is shorter,
    // lift lengthens every stem by the difference; with step 4 and a 10 px stem the lift is 16 -
    // 10 = 6. Lift is never negative.
    int shortest = 4 * step;
    for (std::size_t k = 1; k < n; ++k)
        shortest = std::min(shortest, up ? headY[k] - stemEnd[k] : stemEnd[k] - headY[k]);
    const int lift = 4 * step - shortest;
    for (std::size_t k = 0; k < n; ++k) {
        stemEnd[k] += up ? -lift : lift;
        picture.line(stemX[k], headY[k], stemX[k], stemEnd[k]);
    }

    // Full beams are drawn from the first stem to the last while every note is shorter than
    // `level`, each one step + 1 nearer the heads. With all lengths in 8..15, levels 32 and 16
    // draw two beams and the loop stops at level 8.
    const int towardHeads = up ? step + 1 : -(step + 1);
    int level = 32;
    int offset = 0;
    auto allShorter = [&](int value) {
        return std::all_of(notes.begin(), notes.end(), [&](const StaffEntry* e) { return e->length < value; });
    };
    while (level > 1 && allShorter(level)) {
        picture.line(stemX[0], stemEnd[0] + offset, stemX[n - 1], stemEnd[n - 1] + offset, 2);
        level /= 2;
        offset += towardHeads;
    }
    // A stub runs one step along the beam's slope.
    const int stubRise = static_cast<int>(step * slope);
    for (std::size_t k = 0; k < n; ++k) {
        int value = level;
        int at = offset;
        // Each note then goes down its further levels alone. If the next note also needs a level,
        // a segment joins them. Otherwise the first note gets a stub to the right, and a later
        // note gets one to the left only when the note before it did not join. With lengths 16
        // then 8, the second note gets a left stub at level 16.
        for (; value > 1 && notes[k]->length < value; value /= 2, at += towardHeads) {
            const int y = stemEnd[k] + at;
            if (k + 1 < n && notes[k + 1]->length < value)
                picture.line(stemX[k], y, stemX[k + 1], stemEnd[k + 1] + at, 2);
            else if (k == 0)
                picture.line(stemX[k], y, stemX[k] + step, y + stubRise, 2);
            else if (notes[k - 1]->length >= value)
                picture.line(stemX[k] - step, y - stubRise, stemX[k], y, 2);
        }
    }
}

// Glide marks are stemmed first from the following entry's group and marked drawn, so they never
// join a group. Chord strokes come next, so followers are already marked before groups are formed.
void drawStems(StaffPicture& picture, std::vector<StaffEntry>& entries, int x0, int y0, int step)
{
    const std::size_t n = entries.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (!entries[i].is(kGlide))
            continue;
        drawGlideStem(picture, entries[i], i + 1 < n ? entries[i + 1].group : 0, x0, y0, step);
        entries[i].kind |= kDrawn;
    }
    drawChordStrokes(picture, entries, x0, y0, step);
    for (std::size_t i = 0; i < n; ++i) {
        StaffEntry& e = entries[i];
        if (e.is(kDrawn))
            continue;
        e.kind |= kDrawn;
        std::vector<const StaffEntry*> group{&e};
        // Only entries shorter than 32 with a nonzero group collect later entries of the same
        // group, skipping followers and drawn entries. The first same-group entry of length 32 or
        // more ends the group. A group of one gets a plain stem and flags; longer groups are
        // beamed.
        if (e.length < 32 && e.group != 0) {
            for (std::size_t j = i + 1; j < n; ++j) {
                StaffEntry& next = entries[j];
                if (next.group != e.group || next.is(kFollower | kDrawn))
                    continue;
                if (next.length >= 32)
                    break;
                next.kind |= kDrawn;
                group.push_back(&next);
            }
        }
        if (group.size() == 1)
            drawSingleStem(picture, e, x0, y0, step);
        else
            drawBeamedGroup(picture, group, x0, y0, step);
    }
}

// Labels, the ruler and the bar lines count their x from the staff area's left edge.
void drawRuler(StaffPicture& picture, Durad* music, const StaffScene& scene)
{
    // Slot x values are relative to the staff area, so each is shifted by staffLeft.
    const StaffSettings& settings = scene.settings;
    const int s = settings.step;
    const int left = scene.geometry.staffLeft;
    const int right = scene.geometry.staffRight;
    picture.add(FillItem{0, 0, right, kRulerHeight, kRulerFill});
    // Clamped to at least 1 so the grid loops always advance, even when grid or scale is 0.
    const int gridStep = std::max(settings.grid * settings.scale, 1);
    for (const MeasureSlot& slot : scene.measureSlots) {
        // Slots starting at or past the right edge are skipped, yet the loop goes on.
        if (slot.left + left >= right)
            continue;
        const int origin = slot.noteOrigin + left;
        const int end = slot.end + left;
        const int corner = std::min(end, right);
        // A grey bracket runs from the measure's end (cut at the right edge) along y = 4 back to
        // its note origin.
        picture.line(corner, 10, corner, 4, 1, kRulerPen);
        picture.line(corner, 4, origin, 4, 1, kRulerPen);
        const Beat* beat = musGetBeat(music, slot.start);
        // A missing beat or a zero count falls back to one beat. beatWidth is an integer, and the
        // `> 0` test keeps the tick loop from stalling in a measure narrower than its beat count.
        const int beats = beat && beat->beats > 0 ? beat->beats : 1;
        const int beatWidth = (end - origin) / beats;
        for (int x = origin; beatWidth > 0 && x < end; x += beatWidth)
            picture.line(x, 4, x, 10, 1, kRulerPen);
        for (int x = origin; x < end && x < right; x += gridStep)
            picture.line(x, 14, x, 20, 1, kRulerPen);
        // Measure numbers are shown counting from 1.
        picture.add(TextItem{TextFont::Label, origin - 3 * s + 2, 0, kLabelPixels, std::to_string(slot.measure + 1)});
        picture.line(slot.left + left - 4 * s, 0, slot.left + left - 4 * s, 20, 1, kRulerPen);
    }
    // The second pass pairs each grey grid tick and measure separator with a white line one pixel
    // to its right.
    for (const MeasureSlot& slot : scene.measureSlots) {
        if (slot.left + left >= right)
            continue;
        const int end = slot.end + left;
        for (int x = slot.noteOrigin + left + 1; x < right && x <= end; x += gridStep)
            picture.line(x, 14, x, 20, 1, kWhite);
        picture.line(slot.left + left - 4 * s + 1, 0, slot.left + left - 4 * s + 1, 20, 1, kWhite);
    }
    picture.line(0, 19, right, 19);
}

void drawTimeSignature(StaffPicture& picture, const Beat& beat, int x, int y0, int step)
{
    const int pixels = timeSignaturePixels(step);
    // The beat count sits above the centre line, its top four steps up, and the denominator sits
    // just below the centre. beatDenominator derives the denominator from beatTicks.
    picture.add(TextItem{TextFont::TimeSignature, x, y0 - 4 * step - 1, pixels, std::to_string(beat.beats)});
    picture.add(TextItem{TextFont::TimeSignature, x, y0 - 1, pixels, std::to_string(beatDenominator(beat.beatTicks))});
}

// Where the tie into each entry starts: after the matching note that the previous
// measure ends with, or at this measure's start when it has none.
std::vector<int> tieStarts(const std::vector<StaffEntry>& entries, const std::vector<StaffEntry>* previous,
                           int previousOrigin, int ownOrigin)
{
    // Every entry starts at the measure's own origin. A tied-in entry takes the x of the last
    // entry in the previous list with the same pitch and either tie bit, counted from that
    // measure's origin. With no previous list, as for the first shown measure, all ties start
    // here.
    std::vector<int> starts(entries.size(), ownOrigin);
    if (!previous)
        return starts;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].is(kTiedIn))
            continue;
        for (auto it = previous->rbegin(); it != previous->rend(); ++it)
            if (it->is(kTiedIn | kTiedOver) && it->pitch == entries[i].pitch) {
                starts[i] = previousOrigin + it->x;
                break;
            }
    }
    return starts;
}

void drawClefChangesInside(StaffPicture& picture, Durad* music, int track, const StaffScene& scene,
                           const MeasureSlot& slot, std::uint32_t nextStart, int y0)
{
    const int s = scene.settings.step;
    // The walk starts at the clef in force at tick 0 and follows `next`. Clefs at or before the
    // slot start are drawn in the slot's clef area by drawTrackMeasures, so they are skipped, and
    // the walk stops at the next measure's start.
    const Clef* before = musGetClef(music, track, 0);
    for (const Clef* clef = before ? before->next : nullptr; clef; before = clef, clef = clef->next) {
        if (clef->position <= slot.start)
            continue;
        if (clef->position >= nextStart)
            break;
        const int x = static_cast<int>(xOfTick(scene.measureSlots, scene.settings.scale, clef->position,
                                               scene.geometry.staffLeft));
        // `before` is the clef just before in the list, even a skipped one. A key change moves the
        // clef three steps right and adds the new key signature.
        if (clef->key == before->key) {
            drawClef(picture, clef->clef, x, y0, s);
        } else {
            drawClef(picture, clef->clef, x + 3 * s, y0, s);
            drawKeySignature(picture, clef->clef, clef->key, x + 3 * s, y0, s);
        }
    }
}

void drawTrackMeasures(StaffPicture& picture, Durad* music, StaffScene& scene, int shownIndex)
{
    const int s = scene.settings.step;
    const int track = scene.firstTrack + shownIndex;
    const int y0 = scene.staffCentre(shownIndex);
    const int left = scene.geometry.staffLeft;
    auto& lists = scene.lists[static_cast<std::size_t>(shownIndex)];
    for (std::size_t i = 0; i < scene.measureSlots.size(); ++i) {
        const MeasureSlot& slot = scene.measureSlots[i];
        // Unlike the ruler, drawing stops at the first slot past the right edge.
        if (slot.left + left >= scene.geometry.staffRight)
            break;
        if (i > 0) {
            // Each bar line sits four steps right of the previous slot's end and spans the outer
            // staff lines.
            const int bar = scene.measureSlots[i - 1].end + 4 * s + left;
            picture.line(bar, y0 - 4 * s, bar, y0 + 4 * s);
        }
        if (slot.hasClefArea()) {
            const Clef* clef = musGetClef(music, track, slot.start);
            // The clef and key are repeated in the first shown measure, and otherwise only where a
            // clef starts exactly at the measure.
            if (clef && (i == 0 || clef->position == slot.start)) {
                drawClef(picture, clef->clef, slot.left + left + 3 * s, y0, s);
                drawKeySignature(picture, clef->clef, clef->key, slot.left + left + 3 * s, y0, s);
            }
        }
        // The last shown slot asks the engine where the next measure starts.
        const std::uint32_t nextStart =
            i + 1 < scene.measureSlots.size() ? scene.measureSlots[i + 1].start : musGetMeasurePos(music, slot.measure + 1);
        drawClefChangesInside(picture, music, track, scene, slot, nextStart, y0);
        if (slot.hasTimeSignatureArea())
            if (const Beat* beat = musGetBeat(music, slot.start))
                drawTimeSignature(picture, *beat, slot.clefEnd + left, y0, s);
        const std::vector<StaffEntry>* previous = i > 0 ? &lists[i - 1] : nullptr;
        const int origin = slot.noteOrigin + left;
        const std::vector<int> ties =
            tieStarts(lists[i], previous, i > 0 ? scene.measureSlots[i - 1].noteOrigin + left : origin, origin);
        drawMeasureList(picture, lists[i], origin, y0, s, ties);
    }
}

void drawStaffAndLabels(StaffPicture& picture, Durad* music, const StaffScene& scene, int shownIndex)
{
    const int s = scene.settings.step;
    const int y0 = scene.staffCentre(shownIndex);
    const int track = scene.firstTrack + shownIndex;
    picture.add(TextItem{TextFont::Label, 2, y0 - scene.settings.bandHeight() / 2 + 2, kLabelPixels,
                         "Track-" + std::to_string(track + 1)});
    // The track number is shown counting from 1. A track name is added below the staff only when
    // it is non-empty.
    if (const char* name = musGetTrackName(music, track); name && *name)
        picture.add(TextItem{TextFont::Label, 2, y0 + 7 * s + 2, kLabelPixels, name});
    // Five staff lines at -4, -2, 0, 2 and 4 steps. They are drawn after the notes, so they lie
    // over the heads.
    for (int line = -2; line <= 2; ++line)
        picture.line(scene.geometry.staffLeft, y0 + 2 * line * s, scene.geometry.staffRight, y0 + 2 * line * s);
}

} // namespace

// Two slanted bars, each two 1 px lines rising 2 px over two steps, lie one step above and below
// y. Two verticals sit half a step either side, the right one 2 px higher than the left.
void drawSharp(StaffPicture& p, int x, int y, int s)
{
    const int d = std::max(s, 1);
    const int f = std::max(s / 2, 1);
    p.line(x - s, y - d + 1, x + s, y - d - 1);
    p.line(x - s, y - d + 2, x + s, y - d);
    p.line(x - s, y + d + 1, x + s, y + d - 1);
    p.line(x - s, y + d, x + s, y + d - 2);
    p.line(x - f, y - 2 * s + 1, x - f, y + 2 * s + 1);
    p.line(x + f, y - 2 * s - 1, x + f, y + 2 * s - 1);
}

// Each vertical reaches two steps out on one side only: the left one upwards, the right one
// downwards.
void drawNatural(StaffPicture& p, int x, int y, int s)
{
    const int d = std::max(s / 2, 1);
    const int c = std::max(s, 1);
    const int f = std::max(s / 2, 1);
    p.line(x - d, y - c + 2, x + d, y - c - 1);
    p.line(x - d, y - c + 3, x + d, y - c);
    p.line(x - d, y + c + 2, x + d, y + c - 1);
    p.line(x - d, y + c + 1, x + d, y + c - 2);
    p.line(x - f, y - 2 * s, x - f, y + s + 1);
    p.line(x + f, y - s - 1, x + f, y + 2 * s);
}

void drawFlat(StaffPicture& p, int x, int y, int s)
{
    // The box runs from four steps above y to two steps below. The origin is its left edge on y,
    // which paintGlyph aligns to the glyph's left bound.
    p.add(GlyphItem{Glyph::Flat, x - s, y - 4 * s, 2 * s, 6 * s, x - s, y, s});
}

void drawClef(StaffPicture& p, int clefKind, int x, int y0, int s)
{
    switch (clefKind) {
    case 0:
    case 2:
    // Kinds 0, 2 and 3 draw the G clef in a fixed 48 x 112 box, anchored two steps below the
    // centre line.
    case 3: p.add(GlyphItem{Glyph::GClef, x - 24, y0 - 56, 48, 112, x, y0 + 2 * s, s}); break;
    case 1:
    case 4:
    case 5: {
        // Kinds 1 and 4 anchor two steps above the centre; kind 5 moves the box down two steps,
        // which anchors it on the centre line.
        const int top = y0 - 36 + (clefKind == 5 ? 2 * s : 0);
        p.add(GlyphItem{Glyph::FClef, x - 24, top, 48, 60, x, top + 36 - 2 * s, s});
        break;
    }
    case 6:
    case 7:
    case 8:
    case 9: {
        // Kind 7 anchors on the centre line, and each kind away from 7 shifts the box two steps:
        // kind 6 up, 8 and 9 down.
        const int top = y0 - 32 + (clefKind - 7) * 2 * s;
        p.add(GlyphItem{Glyph::CClef, x - 24, top, 48, 64, x, top + 32, s});
        break;
    }
    default: return;
    }
    int markX = 0;
    int markY = 0;
    switch (clefKind) {
    // Kinds 2 and 4 get an eight below the staff and kind 3 gets one above; the other kinds end
    // here.
    case 2: markX = x + 2 * s + 2; markY = y0 + 5 * s; break;
    case 3: markX = x + 2 * s + 2; markY = y0 - 7 * s; break;
    case 4: markX = x - 2 * s; markY = y0 + 5 * s; break;
    default: return;
    }
    // The eight is left out when its box would start above the picture's top edge.
    if (markY >= 0)
        p.add(GlyphItem{Glyph::OctaveEight, markX, markY, 16, 16, markX + 8, markY + 8, s});
}

void drawKeySignature(StaffPicture& p, int clefKind, int key, int x, int y0, int s)
{
    const int c = keyClefOffset(clefKind);
    // The count is capped at seven. Key 0 draws nothing; positive keys draw sharps and negative
    // keys flats, two steps apart starting six steps right of x.
    const int count = std::min(std::abs(key), 7);
    for (int j = 0; j < count; ++j) {
        const int ax = x + 6 * s + 2 * s * j;
        if (key > 0)
            drawSharp(p, ax, y0 + s * (c + kSharpSteps[static_cast<std::size_t>(j)]), s);
        else
            drawFlat(p, ax, y0 + s * (c + kFlatSteps[static_cast<std::size_t>(j)]), s);
    }
}

void drawSlur(StaffPicture& p, int x1, int y1, int x2, int y2, int direction, int s)
{
    const int dx = x2 - x1;
    if (dx <= 0)
        return;
    // The bulge grows with the span up to ten steps: s = 4 and dx = 24 give 4 * 6 / 3 = 8 px, and
    // any dx of 40 or more gives 13.
    int m = s * std::min(dx / s, 10) / 3;
    const int shift = static_cast<int>(1.5 * s);
    // A positive direction moves both ends 1.5 steps down and bows the curve downwards; otherwise
    // both ends and the bulge move up.
    if (direction > 0) {
        y1 += shift;
        y2 += shift;
    } else {
        y1 -= shift;
        y2 -= shift;
        m = -m;
    }
    // Cosine and sine describe the perpendicular to the line between the ends, so the bulge is
    // measured at right angles to that line.
    const double q = static_cast<double>(y2 - y1) / dx;
    const double r = 1.0 / (q * q + 1.0);
    const double cosine = std::sqrt(r);
    double sine = std::sqrt(1.0 - r);
    if (y2 > y1)
        sine = -sine;
    int fromX = x1;
    int fromY = y1;
    // Ten segments are drawn. The offset e is (1 - a²)·m, which is 0 at the ends and m at the
    // midpoint; at i = 3, a = 0.4 gives 0.84·m. The last point is exactly the end, and segments
    // 3..8 are 2 px wide.
    for (int i = 1; i <= 10; ++i) {
        int toX = x2;
        int toY = y2;
        if (i < 10) {
            const double u = i * static_cast<double>(dx) / 10.0;
            const double a = std::abs(i - 5) * 0.2;
            const double e = (1.0 - a * a) * m;
            toX = x1 + static_cast<int>(u + sine * e);
            toY = y1 + static_cast<int>(u * q + cosine * e);
        }
        p.line(fromX, fromY, toX, toY, i >= 3 && i <= 8 ? 2 : 1);
        fromX = toX;
        fromY = toY;
    }
}

void drawMeasureList(StaffPicture& p, std::vector<StaffEntry>& entries, int x0, int y0, int s,
                     const std::vector<int>& tieFrom)
{
    const std::size_t n = entries.size();
    for (std::size_t i = 0; i < n; ++i) {
        const StaffEntry& e = entries[i];
        const StaffEntry* next = i + 1 < n ? &entries[i + 1] : nullptr;
        int headX = x0 + e.x;
        // A glide mark gets a head one size smaller and a slur to the next entry, bowed by that
        // entry's stem group.
        if (e.is(kGlide)) {
            drawHead(p, headX, y0 + e.y, s - 1, true);
            if (next)
                drawSlur(p, headX, y0 + e.y, x0 + next->x, y0 + next->y, next->group, s);
        } else {
            // A displaced head moves two steps towards its stem side: right for an up group, left
            // for a down group. Its ledger lines follow it.
            if (e.is(kDisplaced))
                headX += e.group > 0 ? 2 * s : e.group < 0 ? -2 * s : 0;
            // Lengths below 64 get a filled head. A tie runs from two steps past its start to two
            // steps left of this head.
            drawHead(p, headX, y0 + e.y, s, e.length < 64);
            if (e.is(kTiedIn) && next && i < tieFrom.size())
                drawSlur(p, tieFrom[i] + 2 * s, y0 + e.y, x0 + e.x - 2 * s, y0 + e.y, next->group, s);
        }
        drawLedgerLines(p, headX, y0, e.y, s);

        int accidentalOrigin = x0;
        int dotOrigin = x0;
        // A displaced down-group head at the same time pushes the accidentals of all entries at
        // that time two steps left. A displaced up-group head pushes their dots two steps right,
        // so neither collides with the moved head.
        for (const StaffEntry& other : entries) {
            if (other.time != e.time || !other.is(kDisplaced))
                continue;
            if (other.group < 0)
                accidentalOrigin = x0 - 2 * s;
            else if (other.group > 0)
                dotOrigin = x0 + 2 * s;
        }
        if (e.is(kDotted))
            p.add(DotItem{dotOrigin + e.x + 2 * s + 1, y0 + e.y, std::max(s / 2, 1)});
        const int accidentalX = accidentalOrigin + e.x - 2 * s - 1;
        if (e.is(kSharp))
            drawSharp(p, accidentalX, y0 + e.y, s);
        else if (e.is(kFlat))
            drawFlat(p, accidentalX, y0 + e.y, s);
        else if (e.is(kNatural))
            drawNatural(p, accidentalX, y0 + e.y, s);
    }
    // Stems come last, after every head, so the kDrawn marks that drawStems sets only affect
    // stems.
    drawStems(p, entries, x0, y0, s);
}

StaffScene buildStaffScene(Durad* music, const StaffSettings& settings, int firstMeasure, int firstTrack,
                           int width, int height)
{
    StaffScene scene;
    scene.settings = settings;
    scene.geometry = windowGeometry({0, 0, width, height});
    scene.trackCount = std::max(musGetTrackCount(music), 0);
    // The first track is clamped into the valid range and falls to 0 when there are no tracks.
    scene.firstTrack = std::clamp(firstTrack, 0, std::max(scene.trackCount - 1, 0));
    scene.firstMeasure = std::max(firstMeasure, 0);
    scene.measureSlots = layoutMeasures(music, settings, scene.firstMeasure, scene.firstTrack, scene.geometry.staffLeft,
                                 scene.geometry.staffRight);

    // Tracks wholly below the window are left out: they would be clipped away.
    int shown = 0;
    // A band counts while its top edge, kRulerHeight plus k band heights, lies above the window
    // height. With bandHeight 100 and 250 px below the ruler, three bands fit.
    while (scene.firstTrack + shown < scene.trackCount && kRulerHeight + shown * settings.bandHeight() < height)
        ++shown;
    scene.lists.assign(static_cast<std::size_t>(shown),
                       std::vector<std::vector<StaffEntry>>(scene.measureSlots.size()));
    if (shown > 0 && !scene.measureSlots.empty()) {
        int last = scene.firstTrack + shown - 1;
        const int lastMeasure = scene.firstMeasure + static_cast<int>(scene.measureSlots.size()) - 1;
        // The engine may lower `last`, so the loop stops there as well. With a null table the
        // lists stay empty, and table[k][i] is indexed by shown track and slot.
        MeasureCell** table = musGetGMeasure(music, scene.firstTrack, &last, scene.firstMeasure, lastMeasure);
        for (int k = 0; table && k < shown && scene.firstTrack + k <= last; ++k) {
            const int track = scene.firstTrack + k;
            const ClefAt clefAt = [music, track](std::uint32_t tick) { return musGetClef(music, track, tick); };
            for (std::size_t i = 0; i < scene.measureSlots.size(); ++i) {
                const MeasureCell& cell = table[k][i];
                scene.lists[static_cast<std::size_t>(k)][i] = prepareMeasureList(
                    cell.notes, cell.count, scene.measureSlots[i].start, settings.step, settings.scale, clefAt);
            }
        }
    }

    StaffPicture& picture = scene.picture;
    picture.width = width;
    picture.height = height;
    picture.add(FillItem{0, 0, width, height, kWhite});
    // Measures are drawn first, then staff lines and labels over them, and the ruler last.
    for (int k = 0; k < shown; ++k)
        drawTrackMeasures(picture, music, scene, k);
    for (int k = 0; k < shown; ++k)
        drawStaffAndLabels(picture, music, scene, k);
    drawRuler(picture, music, scene);
    return scene;
}

} // namespace orlim::staff
