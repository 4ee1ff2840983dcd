/*
 * Turns the sound view's mouse input into edits of a track's sources and effects. A press stores
 * the hit in pressed_. Moves report the pointer shape and position text, and set dragBegun_ once
 * they pass over a valid drop target. A release acts only after such a drag, in Move mode, on the
 * same track. Presses, releases and double clicks do nothing while the music plays, and each edit
 * runs inside an EditGesture. Plugin setups come from host_ as byte records, which are patched by
 * field offset before they are inserted.
 */
#include "editor/views/sound/SoundInput.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "editor/common/EditGesture.h"
#include "plugin-api/Entries.h"

namespace orlim::sound {
namespace {

using plugins::PluginKind;

bool playing()
{
    return musIsPlaying() != 0;
}

bool isEffectRow(int kind)
{
    return kind == kHitEffectRowTime || kind == kHitEffectBar || kind == kHitEffectEnd;
}

bool isSourceRow(int kind)
{
    return kind == kHitSourceRowTime || kind == kHitSourceBar;
}

// Drags are held inside the window, so a pointer past its edge drops at the edge.
SoundHit hitInside(Durad* music, const SoundLayout& layout, int x, int y)
{
    // Kept within 0 to size - 1; the max guards a layout of zero width or height.
    return hitTest(music, layout, std::clamp(x, 0, std::max(layout.width - 1, 0)),
                   std::clamp(y, 0, std::max(layout.height - 1, 0)));
}

// An effect answered without a length acts over a default span, so that its bar can be
// seen and reached.
void giveEffectLength(std::vector<std::uint8_t>& record)
{
    // Only a length of 0 is replaced; any length the setup answered is kept.
    if (readField<std::uint32_t>(record.data(), EffectEntryOffset::ticks) == 0)
        writeField<std::uint32_t>(record.data(), EffectEntryOffset::ticks, kNewEffectTicks);
}

std::vector<std::uint8_t> copyOf(const void* entry)
{
    const auto* bytes = static_cast<const std::uint8_t*>(entry);
    // The copy's size is the entry's own record length, so variable-length records are copied
    // whole.
    return std::vector<std::uint8_t>(bytes, bytes + recordLength(entry));
}

} // namespace

std::string SoundInput::positionText(std::uint32_t tick) const
{
    MBT mbt{};
    musGetMBT(music_, tick, &mbt);
    char text[48];
    // The measure and beat are shown one-based and the tick as it is: measure 0, beat 2, tick 15
    // reads "1:3:15".
    std::snprintf(text, sizeof text, "%d:%d:%d", mbt.measure + 1, mbt.beat + 1, mbt.tick);
    return text;
}

bool SoundInput::press(const SoundLayout& layout, int x, int y)
{
    if (playing())
        return false;
    // The hit is kept even when the press does nothing, so later moves and the release know where
    // the drag began.
    pressed_ = hitTest(music_, layout, x, y);
    dragBegun_ = false;
    const bool onBar = pressed_.kind == kHitSourceBar || pressed_.kind == kHitEffectBar;
    // In Delete mode a press on a bar deletes at once, with no drag.
    if (settings_.operation == Operation::Delete && onBar) {
        deleteAssignment(pressed_);
        return true;
    }
    if (pressed_.kind == kHitSourceHeaderTime) {
        addSource(pressed_);
        return true;
    }
    if (pressed_.kind == kHitEffectHeaderTime) {
        addEffect(pressed_);
        return true;
    }
    return false;
}

std::optional<PointerShape> SoundInput::dragShape(const SoundHit& over) const
{
    // A source bar may move only within its own source's row; an effect bar may move over any
    // effect row; an effect's end may move only along its own effect.
    if (settings_.operation != Operation::Move || over.track != pressed_.track)
        return std::nullopt;
    if (pressed_.kind == kHitSourceBar && isSourceRow(over.kind) && over.source == pressed_.source)
        return PointerShape::Drag;
    if (pressed_.kind == kHitEffectBar && isEffectRow(over.kind))
        return PointerShape::Drag;
    if (pressed_.kind == kHitEffectEnd && isEffectRow(over.kind) && over.effect == pressed_.effect)
        return PointerShape::Resize;
    return std::nullopt;
}

PointerFeedback SoundInput::move(const SoundLayout& layout, int x, int y, bool buttonDown)
{
    // With the button up, the stored press is dropped, so the shape below is chosen from hovering
    // alone.
    if (!buttonDown)
        pressed_ = SoundHit{};
    // While a press is held, the pointer is clamped into the window, so a drag past the edge still
    // reports a hit.
    const SoundHit hit = pressed_.kind == kHitNothing ? hitTest(music_, layout, x, y)
                                                      : hitInside(music_, layout, x, y);
    PointerFeedback feedback;
    switch (hit.kind) {
    case kHitSourceHeaderTime:
    case kHitSourceBar:
    case kHitEffectHeaderTime:
    case kHitEffectBar:
    case kHitEffectEnd: feedback.status = positionText(hit.tick); break;
    default: break;
    }
    if (const auto shape = dragShape(hit)) {
        // Release acts only when this was set, so a press and release with no valid target in
        // between changes nothing.
        dragBegun_ = true;
        feedback.shape = *shape;
        return feedback;
    }
    const bool erase = settings_.operation == Operation::Delete;
    switch (hit.kind) {
    case kHitSourceHeaderTime:
    case kHitEffectHeaderTime: feedback.shape = PointerShape::Pencil; break;
    case kHitSourceBar:
    case kHitEffectBar: feedback.shape = erase ? PointerShape::Eraser : PointerShape::Hand; break;
    case kHitEffectEnd: feedback.shape = erase ? PointerShape::Eraser : PointerShape::Resize; break;
    default: break;
    }
    return feedback;
}

bool SoundInput::release(const SoundLayout& layout, int x, int y)
{
    const SoundHit from = pressed_;
    const bool dragged = dragBegun_;
    // Cleared before any check, so every release ends the gesture, even one that edits nothing.
    pressed_ = SoundHit{};
    dragBegun_ = false;
    if (playing() || settings_.operation != Operation::Move || !dragged)
        return false;
    const SoundHit to = hitInside(music_, layout, x, y);
    // A drop on another track is ignored.
    if (to.track != from.track)
        return false;
    if (from.kind == kHitSourceBar && isSourceRow(to.kind))
        moveSource(from, to.tick);
    else if (from.kind == kHitEffectBar && isEffectRow(to.kind))
        moveEffect(from, to.tick);
    else if (from.kind == kHitEffectEnd && isEffectRow(to.kind))
        resizeEffect(from, to.tick);
    else
        return false;
    return true;
}

DoubleClickOutcome SoundInput::doubleClick(const SoundLayout& layout, int x, int y)
{
    DoubleClickOutcome outcome;
    if (playing())
        return outcome;
    const SoundHit hit = hitTest(music_, layout, x, y);
    outcome.track = hit.track;
    outcome.tick = hit.tick;
    outcome.repaint = true;
    // The folder cases read the block's counts and toggle a group only when it has entries.
    const TrackBlock* block = hit.track >= 0 ? &layout.blocks[static_cast<std::size_t>(hit.track)] : nullptr;
    switch (hit.kind) {
    case kHitTrackFolder: open_.toggleTrack(hit.track); break;
    case kHitTrackName: outcome.request = DoubleClickRequest::RenameTrack; break;
    case kHitSourceFolder:
        if (block->sourceCount > 0)
            open_.toggleSources(hit.track);
        break;
    case kHitEffectFolder:
        if (block->effectCount > 0)
            open_.toggleEffects(hit.track);
        break;
    case kHitSourceBar:
        if (settings_.operation == Operation::Move)
            reEditSource(hit);
        break;
    case kHitEffectBar:
        if (settings_.operation == Operation::Move)
            reEditEffect(hit);
        break;
    default:
        outcome.repaint = false;
        // Elsewhere nothing is redrawn; a double click on the ruler asks the caller to move the
        // play position.
        if (hit.ruler)
            outcome.request = DoubleClickRequest::PlacePosition;
        break;
    }
    return outcome;
}

// --- Gestures ---------------------------------------------------------------------------------

void SoundInput::deleteAssignment(const SoundHit& hit)
{
    const EditGesture gesture(music_);
    // Callers pass only bar hits, so any kind other than a source bar is taken as an effect.
    const int deleted = hit.kind == kHitSourceBar ? musDeleteSource(music_, hit.track, hit.source)
                                                  : musDeleteEffect(music_, hit.track, hit.effect);
    if (deleted)
        musSetChanged(music_, hit.track);
}

void SoundInput::addSource(const SoundHit& hit)
{
    const auto library = host_.pickPlugin(PluginKind::Source);
    if (!library)
        return;
    // Setting up with no old record asks for a new entry; without a record the music is left
    // untouched.
    auto record = host_.setupPlugin(*library, PluginKind::Source, nullptr, hit.track, hit.tick);
    if (!record)
        return;
    // The start and file name are overwritten with the clicked tick and the chosen library,
    // whatever the setup answered.
    writeField<std::uint32_t>(record->data(), SourceEntryOffset::start, hit.tick);
    setNameField(record->data(), SourceEntryOffset::fileName, *library);
    const EditGesture gesture(music_);
    if (!musInsertSource(music_, hit.track, reinterpret_cast<const SourceEntry*>(record->data())))
        host_.tell("A source already starts at " + positionText(hit.tick) + ". Double-click its bar to change it.");
}

void SoundInput::addEffect(const SoundHit& hit)
{
    const auto library = host_.pickPlugin(PluginKind::Effect);
    if (!library)
        return;
    auto record = host_.setupPlugin(*library, PluginKind::Effect, nullptr, hit.track, hit.tick);
    if (!record)
        return;
    writeField<std::uint32_t>(record->data(), EffectEntryOffset::start, hit.tick);
    giveEffectLength(*record);
    setNameField(record->data(), EffectEntryOffset::fileName, *library);
    const EditGesture gesture(music_);
    musInsertEffect(music_, hit.track, reinterpret_cast<const EffectEntry*>(record->data()));
}

// A source dropped onto another's start replaces that one: one source per start.
void SoundInput::moveSource(const SoundHit& from, std::uint32_t tick)
{
    moveStart(musGetSource(music_, from.track, from.source), from.track, tick);
}

void SoundInput::moveEffect(const SoundHit& from, std::uint32_t tick)
{
    moveStart(musGetEffect(music_, from.track, from.effect), from.track, tick);
}

template <typename Entry>
void SoundInput::moveStart(Entry* entry, int track, std::uint32_t tick)
{
    // An unchanged start is skipped, so no edit gesture is opened for it.
    if (!entry || entry->start == tick)
        return;
    const EditGesture gesture(music_);
    musTouchTrack(music_, track);
    entry->start = tick;
    musSetChanged(music_, track);
}

// The end dragged to or before the start leaves the effect as it is.
void SoundInput::resizeEffect(const SoundHit& from, std::uint32_t tick)
{
    EffectEntry* entry = musGetEffect(music_, from.track, from.effect);
    // A drop giving the same length is skipped; e.g. start 96, ticks 48: a drop at 144 does
    // nothing, one at 192 makes ticks 96. Checking tick > start first keeps the unsigned
    // subtraction from wrapping.
    if (!entry || tick <= entry->start || tick - entry->start == entry->ticks)
        return;
    const EditGesture gesture(music_);
    musTouchTrack(music_, from.track);
    entry->ticks = tick - entry->start;
    musSetChanged(music_, from.track);
}

// The setup edits a copy, so a cancelled or failed setup leaves the source as it was.
// A record of the old length is written over the old one; another length replaces it.
void SoundInput::reEditSource(const SoundHit& hit)
{
    const SourceEntry* entry = musGetSource(music_, hit.track, hit.source);
    if (!entry)
        return;
    // The setup is given this copy, not the live entry.
    const std::vector<std::uint8_t> old = copyOf(entry);
    const auto record =
        host_.setupPlugin(entryFileName(old.data()), PluginKind::Source, old.data(), hit.track, hit.tick);
    if (!record)
        return;
    const EditGesture gesture(music_);
    // The source is looked up again inside the gesture; if it is gone by then, nothing is written.
    SourceEntry* current = musGetSource(music_, hit.track, hit.source);
    if (!current)
        return;
    // The stored length field is compared with the answered size, and only a record of equal size
    // is copied over in place.
    if (record->size() == current->length) {
        musTouchTrack(music_, hit.track);
        std::memcpy(current, record->data(), record->size());
        musSetChanged(music_, hit.track);
        return;
    }
    musDeleteSource(music_, hit.track, hit.source);
    // If the new record is refused after the delete, the old copy is inserted again so the source
    // is not lost.
    if (!musInsertSource(music_, hit.track, reinterpret_cast<const SourceEntry*>(record->data())))
        musInsertSource(music_, hit.track, reinterpret_cast<const SourceEntry*>(old.data()));
}

// The effect is replaced by what its setup answers; cancelled, it stays as it was.
void SoundInput::reEditEffect(const SoundHit& hit)
{
    const EffectEntry* entry = musGetEffect(music_, hit.track, hit.effect);
    if (!entry)
        return;
    const std::vector<std::uint8_t> old = copyOf(entry);
    auto record = host_.setupPlugin(entryFileName(old.data()), PluginKind::Effect, old.data(), hit.track, hit.tick);
    if (!record)
        return;
    // The length is given again, so a setup that answers 0 ticks still gets the default span.
    giveEffectLength(*record);
    const EditGesture gesture(music_);
    // If the delete fails, the effect stays and the new record is dropped.
    if (!musDeleteEffect(music_, hit.track, hit.effect))
        return;
    if (!musInsertEffect(music_, hit.track, reinterpret_cast<const EffectEntry*>(record->data())))
        musInsertEffect(music_, hit.track, reinterpret_cast<const EffectEntry*>(old.data()));
}

} // namespace orlim::sound
