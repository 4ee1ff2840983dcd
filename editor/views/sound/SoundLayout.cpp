/*
 * Computes the sound view's geometry from the engine's music and the view's settings, before any
 * painting. layoutSound reads every track's assignment counts and open state into blocks, gathers
 * the start of each shown measure plus one more, and then lists only the rows that fit in the
 * window. The hit test, snapping and scroll functions all read that one SoundLayout, so a layout
 * must be rebuilt after the music, the TrackOpenList or the settings change. TrackOpenList keeps
 * one byte of flags per track, and it outlives each layout.
 */
#include "editor/views/sound/SoundLayout.h"

#include <algorithm>

#include "editor/common/CommandIds.h"

namespace orlim::sound {
namespace {

// Both ends count as inside.
bool inside(int value, int low, int high)
{
    return value >= low && value <= high;
}

// A folder icon's hit area is 17 pixels wide, from left to left + 16.
bool onFolder(int x, int left)
{
    return inside(x, left, left + 16);
}

} // namespace

// Scale steps are clamped between kMinScale and kMaxScale; every other command goes to the shared
// tool settings.
CommandResult applySoundCommand(SoundSettings& settings, int command)
{
    using namespace orlim::command;
    switch (command) {
    case kSoundScaleUp: return views::stepSetting(settings.scale, 1, kMinScale, kMaxScale);
    case kSoundScaleDown: return views::stepSetting(settings.scale, -1, kMinScale, kMaxScale);
    default: return views::applyToolCommand(settings, command);
    }
}

// --- Open and closed tracks ---------------------------------------------------------------

void TrackOpenList::extendTo(int trackCount)
{
    // The list only grows, and new tracks get 0, which means closed with folded sub-rows.
    if (trackCount > size())
        bits_.resize(static_cast<std::size_t>(trackCount), 0);
}

std::uint8_t TrackOpenList::bits(int track) const
{
    return track >= 0 && track < size() ? bits_[static_cast<std::size_t>(track)] : 0;
}

std::uint8_t& TrackOpenList::at(int track)
{
    // Grows the list so that `track` has an entry before it is written.
    extendTo(track + 1);
    return bits_.at(static_cast<std::size_t>(track));
}

void TrackOpenList::closeAll()
{
    std::fill(bits_.begin(), bits_.end(), 0);
}

void TrackOpenList::toggleTrack(int track)
{
    // Closing writes 0 and so also folds the Source and Effect rows; reopening sets only kOpen, so
    // they show folded again.
    at(track) = at(track) == 0 ? kOpen : 0;
}

void TrackOpenList::toggleSources(int track)
{
    // XOR flips just this bit and leaves kOpen and kEffectsOpen as they are.
    at(track) ^= kSourcesOpen;
}

void TrackOpenList::toggleEffects(int track)
{
    at(track) ^= kEffectsOpen;
}

// --- Layout -----------------------------------------------------------------------------------

std::int64_t SoundLayout::xOfTick(std::uint32_t tick) const
{
    // The sum is done in 64 bits so that ticks before the first shown measure give an x left of
    // the panel instead of wrapping. For example, with scale 2 and a first start of 960, tick 1000
    // gives 200 + 40 * 2 = 280.
    return kPanelWidth + (std::int64_t{tick} - firstStart()) * scale;
}

int SoundLayout::trackOfRow(int row) const
{
    // A linear scan over the blocks; a row at or past totalRows matches no block.
    for (std::size_t track = 0; track < blocks.size(); ++track) {
        const TrackBlock& block = blocks[track];
        if (row >= block.firstRow && row < block.firstRow + block.rowCount())
            return static_cast<int>(track);
    }
    return -1;
}

namespace {

void addShownRows(SoundLayout& layout)
{
    // Starts at the block holding firstRow, because earlier tracks are scrolled out of view.
    const int firstTrack = layout.trackOfRow(layout.firstRow);
    if (firstTrack < 0)
        return;
    for (std::size_t track = static_cast<std::size_t>(firstTrack); track < layout.blocks.size(); ++track) {
        const TrackBlock& block = layout.blocks[track];
        const int t = static_cast<int>(track);
        // Builds the track's full row list in the same order that hitTest counts it: track, Source
        // header, sources, Effect header, effects.
        std::vector<Row> rows{{RowKind::Track, t, -1, 0}};
        if (block.open) {
            rows.push_back({RowKind::SourceHeader, t, -1, 0});
            for (int i = 0; i < block.shownSources(); ++i)
                rows.push_back({RowKind::Source, t, i, 0});
            rows.push_back({RowKind::EffectHeader, t, -1, 0});
            for (int i = 0; i < block.shownEffects(); ++i)
                rows.push_back({RowKind::Effect, t, i, 0});
        }
        for (std::size_t k = 0; k < rows.size(); ++k) {
            const int row = block.firstRow + static_cast<int>(k);
            const int top = kRulerHeight + (row - layout.firstRow) * kRowHeight;
            // The first row that would start at or below the bottom edge ends the whole list,
            // since every later row lies lower still.
            if (top >= layout.height)
                return;
            // Skips rows of the first block above the scroll position. If firstRow is 5 and the
            // block starts at row 3, rows 3 and 4 are skipped and row 5 gets top 20.
            if (row < layout.firstRow)
                continue;
            rows[k].top = top;
            layout.rows.push_back(rows[k]);
        }
    }
}

} // namespace

SoundLayout layoutSound(Durad* music, const SoundSettings& settings, TrackOpenList& open, int firstMeasure,
                        int firstRow, int width, int height)
{
    SoundLayout layout;
    layout.width = width;
    layout.height = height;
    layout.scale = std::clamp(settings.scale, kMinScale, kMaxScale);
    // A grid of at least 1 keeps snappedTick from dividing by zero.
    layout.grid = std::max(settings.grid, 1);

    const int trackCount = std::max(musGetTrackCount(music), 0);
    // Adds entries for tracks that were added since the last layout, so they start closed.
    open.extendTo(trackCount);
    int row = 0;
    for (int track = 0; track < trackCount; ++track) {
        TrackBlock block;
        block.firstRow = row;
        block.sourceCount = std::max(musGetSourceCount(music, track), 0);
        block.effectCount = std::max(musGetEffectCount(music, track), 0);
        block.open = open.open(track);
        block.sourcesOpen = open.sourcesOpen(track);
        block.effectsOpen = open.effectsOpen(track);
        layout.blocks.push_back(block);
        row += block.rowCount();
    }
    layout.totalRows = row;
    // firstRow may equal totalRows, which leaves no shown rows and makes trackOfRow return -1.
    layout.firstRow = std::clamp(firstRow, 0, layout.totalRows);

    layout.firstMeasure = std::max(firstMeasure, 0);
    const std::uint32_t first = musGetMeasurePos(music, layout.firstMeasure);
    // A window no wider than its left panel shows the first measure only.
    const int shownTicks = std::max(width - kPanelWidth, 0) / layout.scale;
    layout.lastMeasure = std::max(musGetMeasureIndex(music, first + static_cast<std::uint32_t>(shownTicks)),
                                  layout.firstMeasure);
    // One start past the last shown measure bounds that measure's grid marks.
    for (int measure = layout.firstMeasure; measure <= layout.lastMeasure + 1; ++measure)
        layout.starts.push_back(musGetMeasurePos(music, measure));

    addShownRows(layout);
    return layout;
}

std::uint32_t snappedTick(Durad* music, const SoundLayout& layout, int x)
{
    if (x < kPanelWidth)
        return layout.firstStart();
    // This is the raw tick, before snapping, counted from the first shown measure's start.
    const std::uint32_t tick = layout.firstStart() + static_cast<std::uint32_t>((x - kPanelWidth) / layout.scale);
    const std::uint32_t start = musGetMeasurePos(music, musGetMeasureIndex(music, tick));
    const std::uint32_t offset = tick - start;
    const std::uint32_t grid = static_cast<std::uint32_t>(layout.grid);
    // Rounds to the nearest grid step from the measure's start, with a tie rounding down. With
    // grid 16, an offset of 40 gives 2 steps (tick 32) and 41 gives 3 (tick 48). Rounding up can
    // land exactly on the next measure's start.
    const std::uint32_t steps = offset / grid + (offset % grid > grid / 2 ? 1 : 0);
    return start + steps * grid;
}

// --- Hit test -----------------------------------------------------------------------------------

namespace {

void hitTrackRow(SoundHit& hit, int x)
{
    // Covers x from 2 to 18 for the folder and 80 to 199 for the name; x from 19 to 79 hits
    // nothing.
    if (onFolder(x, 2))
        hit.kind = kHitTrackFolder;
    else if (inside(x, kNameLeft, kPanelWidth - 1))
        hit.kind = kHitTrackName;
    else if (x >= kPanelWidth)
        hit.kind = kHitTrackTime;
}

void hitSourceRow(SoundHit& hit, Durad* music, int x, int source)
{
    // In the left panel, a source row hits nothing and its source stays -1.
    if (x < kPanelWidth)
        return;
    hit.source = source;
    const SourceEntry* entry = musGetSource(music, hit.track, source);
    // Before the source's start, or when the engine has no such source, this is a plain row-time
    // hit.
    hit.kind = entry && hit.tick >= entry->start ? kHitSourceBar : kHitSourceRowTime;
}

void hitEffectRow(SoundHit& hit, Durad* music, int x, int effect)
{
    if (x < kPanelWidth)
        return;
    hit.effect = effect;
    hit.kind = kHitEffectRowTime;
    const EffectEntry* entry = musGetEffect(music, hit.track, effect);
    if (!entry)
        return;
    // Computed in 64 bits so that start + ticks cannot wrap.
    const std::uint64_t end = std::uint64_t{entry->start} + entry->ticks;
    // The range is half-open; a snapped tick equal to the end is the resize handle. That tick can
    // only be matched when the end falls on a grid step.
    if (hit.tick >= entry->start && hit.tick < end)
        hit.kind = kHitEffectBar;
    else if (hit.tick == end)
        hit.kind = kHitEffectEnd;
}

} // namespace

SoundHit hitTest(Durad* music, const SoundLayout& layout, int x, int y)
{
    SoundHit hit;
    // Qt reports positions outside the window while a button is held; they hit nothing.
    if (x < 0 || y < 0 || x >= layout.width || y >= layout.height)
        return hit;
    // Set before the row checks, so ruler and panel hits carry a tick too.
    hit.tick = snappedTick(music, layout, x);
    if (y < kRulerHeight) {
        // A ruler hit leaves kind as kHitNothing and is marked only by this flag.
        hit.ruler = x >= kPanelWidth;
        return hit;
    }
    const int row = (y - kRulerHeight) / kRowHeight + layout.firstRow;
    const int track = layout.trackOfRow(row);
    if (track < 0)
        return hit;
    hit.track = track;
    const TrackBlock& block = layout.blocks[static_cast<std::size_t>(track)];
    // The row's offset within the track's block. A closed block has only offset 0, and the effect
    // header's offset moves with the number of shown sources.
    const int k = row - block.firstRow;
    if (k == 0) {
        hitTrackRow(hit, x);
    } else if (k == 1) {
        if (onFolder(x, kIndent + 2))
            hit.kind = kHitSourceFolder;
        else if (x >= kPanelWidth)
            hit.kind = kHitSourceHeaderTime;
    } else if (k < block.effectHeaderRow()) {
        hitSourceRow(hit, music, x, k - 2);
    } else if (k == block.effectHeaderRow()) {
        if (onFolder(x, kIndent + 2))
            hit.kind = kHitEffectFolder;
        else if (x >= kPanelWidth)
            hit.kind = kHitEffectHeaderTime;
    } else {
        hitEffectRow(hit, music, x, k - block.effectHeaderRow() - 1);
    }
    return hit;
}

// --- Scrolling ---------------------------------------------------------------------------------

int scrollSoundRows(views::ScrollCode code, int firstRow, int thumb, const SoundLayout& layout)
{
    using views::ScrollCode;
    int target = firstRow;
    switch (code) {
    case ScrollCode::LineBack: target = firstRow - 1; break;
    case ScrollCode::LineForward: target = firstRow + 1; break;
    case ScrollCode::PageBack: target = firstRow - 8; break;
    case ScrollCode::PageForward: target = firstRow + 8; break;
    case ScrollCode::ThumbReleased: target = thumb; break;
    case ScrollCode::Other: break;
    }
    // The top limit is totalRows rather than totalRows - 1, matching layoutSound's clamp of
    // firstRow.
    return std::clamp(target, 0, layout.totalRows);
}

int scrollSoundMeasures(views::ScrollCode code, int firstMeasure, int thumb, int maximum, const SoundLayout& layout)
{
    using views::ScrollCode;
    // A page keeps one measure in view: when 5 measures are shown, a page moves 4.
    const int page = std::max(layout.shownMeasures() - 1, 1);
    int target = firstMeasure;
    switch (code) {
    case ScrollCode::LineBack: target = firstMeasure - 1; break;
    case ScrollCode::LineForward: target = firstMeasure + 1; break;
    case ScrollCode::PageBack: target = firstMeasure - page; break;
    case ScrollCode::PageForward: target = firstMeasure + page; break;
    case ScrollCode::ThumbReleased: target = thumb; break;
    case ScrollCode::Other: break;
    }
    // A negative maximum is treated as 0.
    return std::clamp(target, 0, std::max(maximum, 0));
}

} // namespace orlim::sound
