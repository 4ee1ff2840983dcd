/*
 * Turns mouse gestures and tool-bar commands in the staff view into edits of the music. A press
 * hit-tests the point, inserts according to the current tool and applies the current operation.
 * Moves set the cursor, extend a drag selection and post status text, and a release finishes a
 * paste, a selection or a drag. Shared state: tool_ with checkedTool_ to return to after a one-off
 * paste, operation_, the pressed_ hit, dragging_, and selection_, whose parts field is 0 while no
 * selection is shown. Holding a note in Move mode plays it alone after half a second from a
 * scratch music.
 */
#include "editor/views/staff/StaffInput.h"

#include <QCursor>

#include <algorithm>
#include <cstring>
#include <vector>

#include "editor/common/CommandIds.h"
#include "editor/common/EditGesture.h"
#include "editor/common/PlayerSettings.h"
#include "editor/dialogs/CBeatDlg.h"
#include "editor/dialogs/CClefDlg.h"
#include "editor/dialogs/CTextPromptDlg.h"
#include "editor/views/staff/StaffView.h"
#include "engine/include/DuradMessages.h"
#include "platform/qt/QtWindow.h"

namespace orlim::staff {
namespace {

using namespace command;

// Cursor resources: pencil, hand, eraser, the arrows of sharp, flat and dot, the hands
// carrying a clef, a meter, a staff and a note, the paste mark, the listening hand.
constexpr int kPencil = 237;
constexpr int kHand = 238;
constexpr int kEraser = 248;
constexpr int kSharpArrow = 305;
constexpr int kFlatArrow = 306;
constexpr int kDotArrow = 307;
constexpr int kCarryClef = 308;
constexpr int kCarryBeat = 309;
constexpr int kCarryTrack = 310;
constexpr int kCarryNote = 311;
constexpr int kPasteMark = 339;
constexpr int kListening = 343;
constexpr int kCross = 32515; // the system's cross

// Unknown ids, including the -1 used for "no special cursor", give the arrow.
Qt::CursorShape cursorShape(int id)
{
    switch (id) {
    case kPencil: return Qt::IBeamCursor;
    case kHand: return Qt::OpenHandCursor;
    case kEraser: return Qt::ForbiddenCursor;
    case kSharpArrow:
    case kFlatArrow:
    case kDotArrow: return Qt::PointingHandCursor;
    case kCarryClef:
    case kCarryBeat:
    case kCarryTrack:
    case kCarryNote: return Qt::ClosedHandCursor;
    case kPasteMark: return Qt::DragCopyCursor;
    case kListening: return Qt::WhatsThisCursor;
    case kCross: return Qt::CrossCursor;
    default: return Qt::ArrowCursor;
    }
}

int durationOf(int command)
{
    // The note commands must be consecutive, starting at kWholeNote: the whole note is 128 and
    // each next command halves it, so kWholeNote + 2 gives 32.
    return 128 >> (command - kWholeNote);
}

int gridOf(int command)
{
    // 0 marks a command that is not a grid command; handleCommand relies on it.
    switch (command) {
    case kResolution8: return 16;
    case kResolution16: return 8;
    case kResolution32: return 4;
    case kResolution64: return 2;
    case kResolution128: return 1;
    default: return 0;
    }
}

bool isDraggable(int kind)
{
    // The objects a Move drag can carry and a Delete can erase.
    return kind == hit::kClef || kind == hit::kBeat || kind == hit::kNote || kind == hit::kTrackLabel;
}

// A copy of an entry's bytes with its start moved to 0, so that it is in force for a
// preview note at tick 0.
template <typename Entry>
std::vector<std::uint8_t> atStart(const Entry* entry, std::size_t startOffset)
{
    std::vector<std::uint8_t> bytes(entry->length);
    std::memcpy(bytes.data(), entry, bytes.size());
    // The four start bytes are zeroed only when the entry is long enough to hold them; a shorter
    // entry is copied unchanged.
    const std::uint32_t zero = 0;
    if (bytes.size() >= startOffset + 4)
        std::memcpy(bytes.data() + startOffset, &zero, 4);
    return bytes;
}

} // namespace

StaffInput::StaffInput(StaffView& view, Durad* music) : view_(view), music_(music), scratch_(musCreateDurad(nullptr))
{
    previewTimer_.setSingleShot(true);
    previewTimer_.setInterval(500);
    QObject::connect(&previewTimer_, &QTimer::timeout, [this] { playPreview(); });
}

StaffInput::~StaffInput()
{
    // A preview still sounding reads the scratch music.
    if (previewStarted_ && musIsPlaying())
        musEndPlay();
    // Deleted only after any preview reading it has ended.
    musDeleteDurad(scratch_);
}

bool StaffInput::handleCommand(int id)
{
    // Every recognised command returns true, even when it ends up doing nothing, such as a
    // cancelled name prompt or a copy without a selection.
    switch (id) {
    case kAddTrack:
        // A new track is appended after the last one.
        if (const auto name = promptForText(&view_, "Input the track name:", "Set Track Name"))
            musInsertTrack(music_, musGetTrackCount(music_), name->c_str());
        return true;
    // Tool commands set both fields so a later paste can fall back to this tool.
    case kInsertNoteTool: tool_ = checkedTool_ = tool::kInsertNote; return true;
    case kInsertClefTool: tool_ = checkedTool_ = tool::kInsertClef; return true;
    case kSetBeatTool: tool_ = checkedTool_ = tool::kSetBeat; return true;
    case kSelectTool: tool_ = checkedTool_ = tool::kSelect; return true;
    case kMoveOperation: operation_ = operation::kMove; return true;
    case kDeleteOperation: operation_ = operation::kDelete; return true;
    case kSharpOperation: operation_ = operation::kSharp; return true;
    case kFlatOperation: operation_ = operation::kFlat; return true;
    case kDotOperation: operation_ = operation::kDot; return true;
    case kSynchronize: synchronise_ = !synchronise_; return true;
    case kCopy:
    case kCut:
    case kDelete:
        // Copy, cut and delete act only on a shown selection, with its pitches converted to cents.
        if (!shownSelection())
            return true;
        if (id != kDelete) {
            const Selection selection = selectionInCents();
            musCopy(music_, &selection);
        }
        if (id != kCopy) {
            const EditGesture gesture(music_);
            const Selection selection = selectionInCents();
            musDelete(music_, &selection);
            hideSelection();
            view_.repaintAt(-1, -1);
        }
        return true;
    case kPaste:
        // Paste only arms the paste tool; the paste itself happens on the next release, at the
        // point where the button goes up.
        if (isCommandEnabled(kPaste))
            tool_ = tool::kPaste;
        return true;
    default: break;
    }
    if (id >= kWholeNote && id <= kSixtyFourthNote) {
        noteDuration_ = durationOf(id);
        return true;
    }
    if (const int grid = gridOf(id)) {
        view_.setGrid(grid);
        return true;
    }
    return false;
}

// Only copy, cut, delete and paste are ever enabled; paste needs a clipboard with nonzero length.
bool StaffInput::isCommandEnabled(int id) const
{
    switch (id) {
    case kCopy:
    case kCut:
    case kDelete: return shownSelection() != nullptr;
    case kPaste: {
        Durad* clipboard = musGetClipboard();
        return clipboard && musGetDuradLength(clipboard) != 0;
    }
    default: return false;
    }
}

void StaffInput::reset()
{
    tool_ = checkedTool_ = tool::kInsertNote;
    pressed_ = StaffHit{};
    dragging_ = false;
    hideSelection();
}

StaffHit StaffInput::hitAt(QPoint point) const
{
    return hitTest(music_, view_.scene(), point.x(), point.y());
}

QPoint StaffInput::clampToView(QPoint point) const
{
    // Clamps into the widget; max keeps the bounds valid for a zero-sized view.
    return QPoint(std::clamp(point.x(), 0, std::max(view_.width() - 1, 0)),
                  std::clamp(point.y(), 0, std::max(view_.height() - 1, 0)));
}

Selection StaffInput::selectionInCents() const
{
    // Pitches are kept in semitones and sent to the engine in cents, so 60 becomes 6000, and the
    // selection is marked as shown.
    Selection selection = selection_;
    selection.topPitch *= 100;
    selection.bottomPitch *= 100;
    selection.parts = 1;
    return selection;
}

void StaffInput::press(QPoint point)
{
    // Presses are ignored while anything is playing.
    if (musIsPlaying())
        return;
    pressed_ = hitAt(point);
    dragging_ = false;
    hideSelection();
    // Both the insertion and the operation run while this one EditGesture exists.
    const EditGesture gesture(music_);
    insertAt(pressed_, point);
    operateOn(pressed_);
}

void StaffInput::insertAt(const StaffHit& hit, QPoint point)
{
    const bool onEmptyPlace =
        hit.kind == hit::kClefArea || hit.kind == hit::kTimeSignatureArea || hit.kind == hit::kEmptyNote;
    switch (tool_) {
    case tool::kSelect: {
        const int pitch = pitchUnder(music_, view_.scene(), point.x(), point.y());
        // The press starts a one-point selection at the pointer's pitch, not yet shown (parts 0)
        // until a drag makes it differ.
        selection_ = Selection{hit.track, hit.track, pitch, pitch, static_cast<std::int32_t>(hit.tick),
                               static_cast<std::int32_t>(hit.tick), 0};
        break;
    }
    case tool::kInsertClef:
        if (onEmptyPlace) {
            // Clefs and meters are inserted only on an empty place, after the dialog is accepted;
            // the dialog opens with 0, 0 for the clef and 4 beats of 32 ticks for the meter.
            CClefDlg dialog(0, 0, &view_);
            if (dialog.exec() == QDialog::Accepted)
                musInsertClef(music_, hit.track, hit.tick, dialog.clefKind(), dialog.key());
        }
        break;
    case tool::kSetBeat:
        if (onEmptyPlace) {
            CBeatDlg dialog(4, 32, &view_);
            if (dialog.exec() == QDialog::Accepted)
                musInsertBeat(music_, hit.tick, dialog.beats(), dialog.beatTicks());
        }
        break;
    case tool::kInsertNote:
        // Notes go only on an empty note place and use the duration last chosen.
        if (hit.kind == hit::kEmptyNote)
            musInsertNote(music_, hit.track, hit.tick, hit.pitch, noteDuration_);
        break;
    default: break;
    }
}

void StaffInput::operateOn(const StaffHit& hit)
{
    switch (operation_) {
    case operation::kDelete:
        if (hit.kind == hit::kNote)
            musDeleteNote(music_, hit.track, hit.tick, hit.pitch);
        else if (hit.kind == hit::kClef)
            musDeleteClef(music_, hit.track, hit.tick);
        else if (hit.kind == hit::kBeat)
            musDeleteBeat(music_, hit.tick);
        else if (hit.kind == hit::kTrackLabel)
            musDeleteTrack(music_, hit.track);
        break;
    case operation::kSharp:
    case operation::kFlat:
        // Sharp and flat rewrite the note at a pitch one semitone up or down.
        if (hit.kind == hit::kNote)
            musModifyNote(music_, hit.track, hit.tick, hit.pitch, 0xFFFFFFFFu,
                          hit.pitch + (operation_ == operation::kSharp ? 1 : -1), 0);
        break;
    case operation::kDot: {
        if (hit.kind != hit::kNote)
            break;
        const StaffEntry* entry = view_.entryOf(hit);
        // A note going on past its measure shows only its part here: dotting that
        // part would shorten the note.
        if (entry && !entry->is(entry::kTiedOver))
            musModifyNote(music_, hit.track, hit.tick, hit.pitch, 0xFFFFFFFFu, 0,
                          dottedLength(entry->length, entry->pieceLength));
        break;
    }
    case operation::kMove:
        if (hit.kind == hit::kNote) {
            // The preview is prepared at once but only played when the timer fires.
            preparePreview(hit);
            previewTimer_.start();
        }
        break;
    default: break;
    }
}

void StaffInput::move(QPoint point, bool buttonDown)
{
    // With the button up, the pressed hit is forgotten so it cannot start a drag later.
    if (!buttonDown)
        pressed_.kind = hit::kNothing;
    if (tool_ == tool::kPaste) {
        // In paste mode only the paste mark is shown and no status is posted.
        showCursor(kPasteMark);
        return;
    }
    const StaffHit hit = hitAt(point);
    if (tool_ == tool::kSelect) {
        showCursor(kCross);
        if (buttonDown)
            dragSelection(point);
    } else if (buttonDown && operation_ == operation::kMove && isDraggable(pressed_.kind)) {
        dragging_ = true;
        previewTimer_.stop();
        switch (pressed_.kind) {
        case hit::kClef: showCursor(kCarryClef); break;
        case hit::kBeat: showCursor(kCarryBeat); break;
        case hit::kTrackLabel: showCursor(kCarryTrack); break;
        // A carried note shows the carry cursor only over its own track, since finishDrag ignores
        // drops on other tracks.
        default: showCursor(hit.track == pressed_.track ? kCarryNote : -1); break;
        }
    } else if (buttonDown) {
        previewTimer_.stop();
        showCursor(-1);
    } else {
        showCursor(hoverCursor(hit));
    }
    postStatus(hit);
}

void StaffInput::dragSelection(QPoint point)
{
    const StaffScene& scene = view_.scene();
    const int s = scene.settings.step;
    // Near the right edge a drag scrolls one measure right; left of 32 * step - 8 pixels (120 with
    // step 4) it scrolls one left while any earlier measure exists.
    if (point.x() > scene.geometry.staffRight - 10)
        view_.repaintAt(view_.firstMeasure() + 1, view_.firstTrack());
    else if (point.x() < 32 * s - 8 && view_.firstMeasure() > 0)
        view_.repaintAt(view_.firstMeasure() - 1, view_.firstTrack());
    const QPoint at = clampToView(point);
    // The scene is read again, because a scroll above may have laid it out anew.
    const StaffScene& laidOut = view_.scene();
    StaffHit hit = hitTest(music_, laidOut, at.x(), at.y());
    int y = at.y();
    // On the last track y is held inside its band, so pointing below the last staff still gives a
    // pitch on that staff.
    if (hit.track == laidOut.trackCount - 1) {
        const int bandBottom = kRulerHeight + laidOut.settings.bandHeight() * (hit.track - laidOut.firstTrack + 1);
        y = std::min(y, bandBottom - 1);
    }
    dragging_ = true;
    selection_.lastTrack = hit.track;
    selection_.bottomPitch = pitchUnder(music_, laidOut, at.x(), y);
    selection_.end = static_cast<std::int32_t>(hit.tick);
    const bool differs = selection_.firstTrack != selection_.lastTrack || selection_.topPitch != selection_.bottomPitch ||
                         selection_.start != selection_.end;
    // The first drag that makes the selection differ from its starting point shows it and tells
    // the frame that copy, cut and delete changed state.
    if (differs && selection_.parts == 0) {
        selection_.parts = 1;
        commandsChanged();
    }
    view_.update();
}

int StaffInput::hoverCursor(const StaffHit& hit) const
{
    // Checks run in order: Move and Delete cursors over draggable objects come first, then note
    // operations, then the pencil over empty places.
    const bool object = isDraggable(hit.kind);
    if (operation_ == operation::kMove && object)
        return kHand;
    if (operation_ == operation::kDelete && object)
        return kEraser;
    if (hit.kind == hit::kNote && operation_ == operation::kSharp)
        return kSharpArrow;
    if (hit.kind == hit::kNote && operation_ == operation::kFlat)
        return kFlatArrow;
    if (hit.kind == hit::kNote && operation_ == operation::kDot)
        return kDotArrow;
    if (hit.kind == hit::kClefArea || hit.kind == hit::kTimeSignatureArea || hit.kind == hit::kEmptyNote)
        return kPencil;
    return -1;
}

void StaffInput::postStatus(const StaffHit& hit) const
{
    const std::string text = statusText(music_, hit);
    // The text's buffer lives only until this function returns.
    sendMessage(windowOf(view_.window()), WM_MUS_POSTEXT, 0, reinterpret_cast<LParam>(text.c_str()));
}

void StaffInput::release(QPoint point)
{
    // The preview timer stops on every release, even while playing.
    previewTimer_.stop();
    if (musIsPlaying())
        return;
    // Releases outside the view are clamped, so a drop past the edge lands at the nearest edge
    // position.
    const StaffHit hit = hitAt(clampToView(point));
    const EditGesture gesture(music_);
    if (tool_ == tool::kPaste) {
        showCursor(-1);
        // A paste is one-off: the tool returns to the checked tool before pasting at the release
        // point.
        tool_ = checkedTool_;
        musPaste(music_, hit.track, hit.tick, 1);
        hideSelection();
        view_.repaintAt(-1, -1);
    } else if (tool_ == tool::kSelect && dragging_ && shownSelection()) {
        // A finished selection is reordered so its first corner is top-left.
        selection_ = normalisedSelection(selection_);
        view_.update();
    } else if (operation_ == operation::kMove && dragging_) {
        finishDrag(hit);
    }
    // Cleared on every path so the next move starts without a pressed object.
    pressed_.kind = hit::kNothing;
    dragging_ = false;
}

void StaffInput::finishDrag(const StaffHit& hit)
{
    // A track label moves its track wherever it is dropped, even off any object; the other kinds
    // need a hit on the same track.
    if (pressed_.kind == hit::kTrackLabel) {
        if (hit.track != pressed_.track)
            musMoveTrack(music_, pressed_.track, hit.track);
        showCursor(-1);
        return;
    }
    if (hit.track != pressed_.track || hit.kind == hit::kNothing)
        return;
    switch (pressed_.kind) {
    case hit::kClef: {
        Clef* clef = musGetClef(music_, pressed_.track, pressed_.tick);
        const Clef* there = musGetClef(music_, pressed_.track, hit.tick);
        // The first clef keeps tick 0, and a clef dropped on another would be lost.
        if (clef && clef->position != 0 && !(there && there->position == hit.tick)) {
            // The position is written directly between musTouchTrack and musSetChanged, the same
            // bracket editClefAt uses.
            musTouchTrack(music_, pressed_.track);
            clef->position = hit.tick;
            musSetChanged(music_, pressed_.track);
        }
        break;
    }
    case hit::kBeat: {
        Beat* beat = musGetBeat(music_, pressed_.tick);
        const Beat* there = musGetBeat(music_, hit.tick);
        // Same rule as for clefs; beats use track -1 in the touch and changed calls.
        if (beat && beat->position != 0 && !(there && there->position == hit.tick)) {
            musTouchTrack(music_, -1);
            beat->position = hit.tick;
            musSetChanged(music_, -1);
        }
        break;
    }
    case hit::kNote:
        // A note moves to the drop's tick and pitch in one modify call.
        musModifyNote(music_, pressed_.track, pressed_.tick, pressed_.pitch, hit.tick, hit.pitch, 0);
        break;
    default: return;
    }
    showCursor(kHand);
}

void StaffInput::doubleClick(QPoint point)
{
    if (musIsPlaying())
        return;
    const StaffHit hit = hitAt(point);
    const StaffScene& scene = view_.scene();
    // A double click on the ruler right of the first note origin sets the play position: the
    // measure goes out counted from 1 and the tick as is, and the view moves its play line there.
    if (hit.kind == hit::kNothing && point.y() < kRulerHeight && !scene.measureSlots.empty() &&
        point.x() > scene.measureSlots.front().noteOrigin + scene.geometry.staffLeft) {
        sendMessage(windowOf(view_.window()), WM_MUS_POSITION,
                    static_cast<WParam>(musGetMeasureIndex(music_, hit.tick) + 1), static_cast<LParam>(hit.tick));
        view_.movePlayLine(hit.tick);
        return;
    }
    // The object editors open only in Move mode.
    if (operation_ != operation::kMove)
        return;
    if (hit.kind == hit::kClef)
        editClefAt(hit);
    else if (hit.kind == hit::kBeat)
        editBeatAt(hit);
    else if (hit.kind == hit::kNote)
        musNoteEdit(music_, hit.track, hit.tick, hit.pitch);
}

void StaffInput::editClefAt(const StaffHit& hit)
{
    Clef* clef = musGetClef(music_, hit.track, hit.tick);
    if (!clef)
        return;
    CClefDlg dialog(clef->clef, clef->key, &view_);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The gesture starts only after the dialog is accepted, so a cancel leaves the music
    // untouched.
    const EditGesture gesture(music_);
    musTouchTrack(music_, hit.track);
    clef->clef = static_cast<std::uint8_t>(dialog.clefKind());
    clef->key = static_cast<std::int8_t>(dialog.key());
    musSetChanged(music_, hit.track);
}

void StaffInput::editBeatAt(const StaffHit& hit)
{
    Beat* beat = musGetBeat(music_, hit.tick);
    if (!beat)
        return;
    CBeatDlg dialog(beat->beats, beat->beatTicks, &view_);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const EditGesture gesture(music_);
    musTouchTrack(music_, -1);
    beat->beats = static_cast<std::uint8_t>(dialog.beats());
    beat->beatTicks = static_cast<std::uint8_t>(dialog.beatTicks());
    musSetChanged(music_, -1);
}

void StaffInput::preparePreview(const StaffHit& hit)
{
    // The scratch music is reset to a single track with no sources or effects before the note's
    // own setup is copied in.
    musClear(scratch_);
    if (musGetTrackCount(scratch_) == 0)
        musInsertTrack(scratch_, 0, "");
    while (musGetSourceCount(scratch_, 0) > 0)
        musDeleteSource(scratch_, 0, 0);
    while (musGetEffectCount(scratch_, 0) > 0)
        musDeleteEffect(scratch_, 0, 0);
    // Only the track's first source and first effect are copied, moved to tick 0 so they apply to
    // the preview note.
    if (const SourceEntry* source = musGetSource(music_, hit.track, 0)) {
        const auto bytes = atStart(source, SourceEntryOffset::start);
        musInsertSource(scratch_, 0, reinterpret_cast<const SourceEntry*>(bytes.data()));
    }
    if (const EffectEntry* effect = musGetEffect(music_, hit.track, 0)) {
        const auto bytes = atStart(effect, EffectEntryOffset::start);
        musInsertEffect(scratch_, 0, reinterpret_cast<const EffectEntry*>(bytes.data()));
    }
    const StaffEntry* entry = view_.entryOf(hit);
    // The note is as long as its shown entry, at least 1, or 32 when no entry is found.
    musInsertNote(scratch_, 0, 0, hit.pitch, entry ? std::max(entry->length, 1) : 32);
}

void StaffInput::playPreview()
{
    if (musIsPlaying())
        return;
    // The listening cursor appears even when the checks below then skip playing.
    showCursor(kListening);
    if (operation_ != operation::kMove || pressed_.kind != hit::kNote || dragging_)
        return;
    // Plays the whole scratch music from tick 0 at the player's PLAYRATE setting, 22050 when it is
    // unset. previewStarted_ lets the destructor end a preview that is still playing.
    previewRequest_ = PlayRequest{};
    previewRequest_.music = scratch_;
    previewRequest_.start = 0;
    previewRequest_.end = musGetDuradLength(scratch_);
    previewRequest_.format = playerWaveFormat("PLAYRATE", 22050);
    previewRequest_.flags = 0;
    previewStarted_ = musPlay(&previewRequest_) != 0;
}

void StaffInput::hideSelection()
{
    // Does nothing when no selection is shown; otherwise it repaints and updates command states
    // once.
    if (selection_.parts == 0)
        return;
    selection_.parts = 0;
    view_.update();
    commandsChanged();
}

void StaffInput::commandsChanged() const
{
    view_.notifyCommandState();
}

void StaffInput::showCursor(int id)
{
    // The id is cached so repeated moves do not set the same cursor again.
    if (id == cursorId_)
        return;
    cursorId_ = id;
    view_.setCursor(cursorShape(id));
}

} // namespace orlim::staff
