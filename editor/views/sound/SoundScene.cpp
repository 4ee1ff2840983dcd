/*
 * Turns a SoundLayout into a picture of fills, lines and text for the painter. buildSoundPicture
 * clears the area below the ruler, draws each shown row by its kind, then adds the ruler. Track
 * rows get a dot per note from the engine's measure table. Header rows carry the bars of all the
 * track's assignments. Each assignment row carries its own bar, icon and text, and bar spans come
 * from sourceBar and effectBar, which clip them to the time line.
 */
#include "editor/views/sound/SoundScene.h"

#include <algorithm>
#include <string>

#include "editor/views/common/MeasureRuler.h"
#include "plugin-api/Entries.h"

namespace orlim::sound {
namespace {

using views::kBlack;
using views::kWhite;

constexpr Rgb kFolderEdge{128, 96, 0};
constexpr Rgb kIconInk{0, 0, 96};

void label(SoundPicture& picture, int left, int top, std::string text)
{
    picture.add(TextItem{views::TextFont::Label, left, top, 11, std::move(text), kBlack});
}

void outline(SoundPicture& picture, int left, int top, int right, int bottom, Rgb color)
{
    // Lines end at right - 1 and bottom - 1, so right and bottom are exclusive, as they are for
    // fill.
    picture.line(left, top, right - 1, top, 1, color);
    picture.line(left, bottom - 1, right - 1, bottom - 1, 1, color);
    picture.line(left, top, left, bottom - 1, 1, color);
    picture.line(right - 1, top, right - 1, bottom - 1, 1, color);
}

// A folder with a minus when open and a plus when closed, so it says what a double
// click does.
void folderIcon(SoundPicture& picture, int left, int top, bool open)
{
    // The small tab above the folder's body.
    picture.fill(left + 1, top + 2, left + 7, top + 4, kFolderColor);
    picture.fill(left + 1, top + 4, left + 15, top + 14, kFolderColor);
    outline(picture, left + 1, top + 4, left + 15, top + 14, kFolderEdge);
    // The minus stroke is always drawn, and the vertical stroke below turns it into a plus for a
    // closed folder.
    picture.line(left + 5, top + 9, left + 11, top + 9, 1, kBlack);
    if (!open)
        picture.line(left + 8, top + 6, left + 8, top + 12, 1, kBlack);
}

// A loudspeaker: what makes the sound.
void sourceIcon(SoundPicture& picture, int left, int top)
{
    picture.fill(left + 2, top + 5, left + 6, top + 11, kIconInk);
    picture.line(left + 6, top + 5, left + 10, top + 1, 1, kIconInk);
    picture.line(left + 6, top + 10, left + 10, top + 14, 1, kIconInk);
    picture.line(left + 10, top + 1, left + 10, top + 14, 1, kIconInk);
    picture.line(left + 12, top + 5, left + 12, top + 10, 1, kIconInk);
}

// A wave: what changes the sound.
void effectIcon(SoundPicture& picture, int left, int top)
{
    // Seven points joined by six segments two pixels apart, so the wave is 13 pixels wide.
    constexpr int ys[] = {8, 3, 8, 13, 8, 3, 8};
    for (int i = 0; i + 1 < 7; ++i)
        picture.line(left + 1 + 2 * i, top + ys[i], left + 3 + 2 * i, top + ys[i + 1], 1, kIconInk);
}

std::optional<BarSpan> clippedBar(const SoundLayout& layout, std::int64_t left, std::int64_t right)
{
    // Bars never cover the left panel, and the right edge is held to one pixel past the window.
    // The inputs are 64-bit so that far-off ticks cannot overflow int before this clamp.
    left = std::max<std::int64_t>(left, kPanelWidth);
    right = std::min<std::int64_t>(right, layout.width + 1);
    if (right <= left)
        return std::nullopt;
    return BarSpan{static_cast<int>(left), static_cast<int>(right)};
}

void bar(SoundPicture& picture, const BarSpan& span, int top, Rgb color)
{
    // The fill starts one pixel below the row's top, so the line between rows stays visible.
    picture.fill(span.left, top + 1, span.right, top + kRowHeight, color);
    outline(picture, span.left, top + 1, span.right, top + kRowHeight, kBlack);
}

std::string trackLabel(Durad* music, int track)
{
    const char* name = musGetTrackName(music, track);
    // Tracks are numbered from 1; a null name gives an empty suffix, so track 0 named Bass reads
    // "Track-1:Bass".
    return "Track-" + std::to_string(track + 1) + ":" + (name ? name : "");
}

void drawNotes(SoundPicture& picture, Durad* music, const SoundLayout& layout, int track, int top)
{
    int last = track;
    MeasureCell** table = musGetGMeasure(music, track, &last, layout.firstMeasure, layout.lastMeasure);
    if (!table || !table[0])
        return;
    // Reads table[0] with one cell per shown measure, from firstMeasure to lastMeasure.
    for (int m = 0; m <= layout.lastMeasure - layout.firstMeasure; ++m) {
        const MeasureCell& cell = table[0][m];
        for (int i = 0; i < cell.count; ++i) {
            const MeasureNote& note = cell.notes[i];
            // Shifted left by one so that the two-pixel dot sits across the note's tick.
            const std::int64_t x = layout.xOfTick(static_cast<std::uint32_t>(note.time)) - 1;
            if (x < kPanelWidth || x >= layout.width)
                continue;
            const int y = top + noteDotOffset(note.pitch);
            picture.fill(static_cast<int>(x), y, static_cast<int>(x) + 2, y + 2, kNoteDot);
        }
    }
}

void drawTrackRow(SoundPicture& picture, Durad* music, const SoundLayout& layout, const Row& row)
{
    const int top = row.top;
    // The panel and the time line get different greys, and the time line is outlined on its top,
    // left and bottom.
    picture.fill(1, top, kPanelWidth - 2, top + kRowHeight, kLightGrey);
    const TrackBlock& block = layout.blocks[static_cast<std::size_t>(row.track)];
    folderIcon(picture, 2, top + 1, block.open);
    label(picture, 20, top + 3, trackLabel(music, row.track));
    picture.fill(kPanelWidth, top, layout.width, top + kRowHeight, kTimeLineGrey);
    picture.line(kPanelWidth, top, layout.width, top, 1, kBlack);
    picture.line(kPanelWidth, top, kPanelWidth, top + kRowHeight - 1, 1, kBlack);
    picture.line(kPanelWidth, top + kRowHeight - 1, layout.width, top + kRowHeight - 1, 1, kBlack);
    drawNotes(picture, music, layout, row.track, top);
}

void drawHeaderRow(SoundPicture& picture, const SoundLayout& layout, const Row& row, const char* text, int count,
                   bool subRowsOpen)
{
    picture.fill(0, row.top, layout.width, row.top + kRowHeight, kLightGrey);
    label(picture, kIndent + 20, row.top + 3, text);
    // A header without assignments has no folder, since there is nothing to unfold.
    if (count > 0)
        folderIcon(picture, kIndent + 2, row.top + 1, subRowsOpen);
}

void drawSourceHeader(SoundPicture& picture, Durad* music, const SoundLayout& layout, const Row& row)
{
    const TrackBlock& block = layout.blocks[static_cast<std::size_t>(row.track)];
    drawHeaderRow(picture, layout, row, "Source:", block.sourceCount, block.sourcesOpen);
    // The header shows every source's bar whether or not its sub-rows are open.
    for (int i = 0; i < block.sourceCount; ++i) {
        const auto span = sourceBar(music, layout, row.track, i);
        if (!span)
            continue;
        bar(picture, *span, row.top, kHeaderBar);
        label(picture, span->left + 2, row.top + 2, std::string(entryDisplayText(musGetSource(music, row.track, i))));
        // A bar reaching past the right edge means the next source starts out of view, so the loop
        // stops. For the last source, sourceBar's width + 1 ends the loop as well.
        if (span->right > layout.width)
            break;
    }
}

void drawEffectHeader(SoundPicture& picture, Durad* music, const SoundLayout& layout, const Row& row)
{
    const TrackBlock& block = layout.blocks[static_cast<std::size_t>(row.track)];
    drawHeaderRow(picture, layout, row, "Effect:", block.effectCount, block.effectsOpen);
    for (int i = 0; i < block.effectCount; ++i) {
        const EffectEntry* entry = musGetEffect(music, row.track, i);
        // The loop stops at the first effect that starts right of the window, and the effects
        // after it are not drawn.
        if (!entry || layout.xOfTick(entry->start) > layout.width)
            break;
        const auto span = effectBar(music, layout, row.track, i);
        if (!span)
            continue;
        bar(picture, *span, row.top, kHeaderBar);
        label(picture, span->left + 2, row.top + 3, std::string(entryDisplayText(entry)));
    }
}

void drawAssignmentRow(SoundPicture& picture, const SoundLayout& layout, const Row& row, const void* entry,
                       const std::optional<BarSpan>& span)
{
    picture.fill(0, row.top, layout.width, row.top + kRowHeight, kLightGrey);
    // The assignment's file name goes in the panel, level with a track's name area.
    label(picture, kNameLeft, row.top + 2, std::string(entryFileName(entry)));
    if (!span)
        return;
    bar(picture, *span, row.top, kAssignmentBar);
    if (row.kind == RowKind::Source)
        sourceIcon(picture, span->left + 2, row.top + 2);
    else
        effectIcon(picture, span->left + 2, row.top + 2);
    // The text starts 20 pixels in, past the icon.
    label(picture, span->left + 20, row.top + 2, std::string(entryDisplayText(entry)));
}

void drawRow(SoundPicture& picture, Durad* music, const SoundLayout& layout, const Row& row)
{
    switch (row.kind) {
    case RowKind::Track: drawTrackRow(picture, music, layout, row); break;
    case RowKind::SourceHeader: drawSourceHeader(picture, music, layout, row); break;
    case RowKind::EffectHeader: drawEffectHeader(picture, music, layout, row); break;
    case RowKind::Source:
        // A row whose assignment the engine no longer returns draws nothing, not even its
        // background.
        if (const SourceEntry* entry = musGetSource(music, row.track, row.index))
            drawAssignmentRow(picture, layout, row, entry, sourceBar(music, layout, row.track, row.index));
        break;
    case RowKind::Effect:
        if (const EffectEntry* entry = musGetEffect(music, row.track, row.index))
            drawAssignmentRow(picture, layout, row, entry, effectBar(music, layout, row.track, row.index));
        break;
    }
}

} // namespace

std::optional<BarSpan> sourceBar(Durad* music, const SoundLayout& layout, int track, int index)
{
    const SourceEntry* entry = musGetSource(music, track, index);
    if (!entry)
        return std::nullopt;
    const SourceEntry* next = musGetSource(music, track, index + 1);
    // A source that starts before the first shown measure is drawn from the time line's left edge.
    const std::int64_t left = entry->start < layout.firstStart() ? kPanelWidth : layout.xOfTick(entry->start);
    // The last source runs one pixel past the window, so it counts as unbounded on the right.
    const std::int64_t right = next ? layout.xOfTick(next->start) : layout.width + 1;
    return clippedBar(layout, left, right);
}

std::optional<BarSpan> effectBar(Durad* music, const SoundLayout& layout, int track, int index)
{
    const EffectEntry* entry = musGetEffect(music, track, index);
    if (!entry)
        return std::nullopt;
    // Computed in 64 bits so that start + ticks cannot wrap. An effect that ended before the first
    // shown measure has no bar.
    const std::uint64_t end = std::uint64_t{entry->start} + entry->ticks;
    if (end < layout.firstStart())
        return std::nullopt;
    const std::int64_t left = entry->start < layout.firstStart() ? kPanelWidth : layout.xOfTick(entry->start);
    // Computed here in 64 bits, not through xOfTick, because the end can exceed the 32-bit tick
    // range. An end exactly at the first start gives right == kPanelWidth, which clippedBar drops.
    const std::int64_t right = kPanelWidth + (static_cast<std::int64_t>(end) - layout.firstStart()) * layout.scale;
    return clippedBar(layout, left, right);
}

int noteDotOffset(int pitch)
{
    // Integer division truncates toward zero, so pitch 6800 gives 2 steps and offset 6, while 5700
    // gives 0 steps and offset 8.
    const int steps = (pitch - 6000) / 400;
    // Pitches beyond the row's range stick to its top (0) or bottom (16).
    if (steps >= 9)
        return 0;
    if (steps < -8)
        return 16;
    return 8 - steps;
}

SoundPicture buildSoundPicture(Durad* music, const SoundLayout& layout)
{
    SoundPicture picture;
    picture.width = layout.width;
    picture.height = layout.height;
    // Only the area below the ruler is cleared, because the ruler is drawn over its own strip
    // after the rows.
    picture.fill(0, kRulerHeight, layout.width, layout.height, kWhite);
    for (const Row& row : layout.rows)
        drawRow(picture, music, layout, row);
    views::drawMeasureRuler(picture, {0, kPanelWidth, layout.width, layout.scale, layout.grid, layout.firstMeasure,
                                      layout.starts});
    return picture;
}

} // namespace orlim::sound
