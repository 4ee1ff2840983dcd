#pragma once
// Writing on the staff: the tools and operations of the "Staff Tools", the mouse
// gestures that insert, move, delete, sharpen, flatten and dot notes, insert and move
// clefs and meters, select a block, paste, move tracks and place the play position,
// the selection's edit commands, and the half-second preview of a held note. Every
// gesture turns into the engine's mus* calls; nothing happens while music plays.

#include <QPoint>
#include <QTimer>

#include <cstdint>

#include "editor/views/staff/StaffHitTest.h"

namespace orlim::staff {

class StaffView;

namespace tool {
inline constexpr int kInsertNote = 1;
inline constexpr int kInsertClef = 2;
inline constexpr int kSetBeat = 3;
inline constexpr int kSelect = 5;
inline constexpr int kPaste = 7;
} // namespace tool

namespace operation {
inline constexpr int kMove = 1;
inline constexpr int kDelete = 2;
inline constexpr int kDot = 3;
inline constexpr int kSharp = 4;
inline constexpr int kFlat = 5;
} // namespace operation

class StaffInput {
public:
    StaffInput(StaffView& view, Durad* music);
    ~StaffInput();
    StaffInput(const StaffInput&) = delete;
    StaffInput& operator=(const StaffInput&) = delete;

    // The "Staff Tools" and edit commands; false for other numbers.
    bool handleCommand(int id);
    bool isCommandEnabled(int id) const;

    void press(QPoint point);
    void move(QPoint point, bool buttonDown);
    void release(QPoint point);
    void doubleClick(QPoint point);

    // The music was replaced: back to inserting notes, nothing selected.
    void reset();

    int tool() const { return tool_; }
    int operation() const { return operation_; }
    int noteDuration() const { return noteDuration_; }
    bool synchronise() const { return synchronise_; }
    // The selection with pitches in semitones, when one is shown.
    const Selection* shownSelection() const { return selection_.parts != 0 ? &selection_ : nullptr; }
    // The resource number of the cursor shown, -1 for the arrow.
    int cursorId() const { return cursorId_; }
    // True while the preview of a held note waits for its half second.
    bool previewPending() const { return previewTimer_.isActive(); }

private:
    void insertAt(const StaffHit& hit, QPoint point);
    void operateOn(const StaffHit& hit);
    void dragSelection(QPoint point);
    void finishDrag(const StaffHit& hit);
    void editClefAt(const StaffHit& hit);
    void editBeatAt(const StaffHit& hit);
    void preparePreview(const StaffHit& hit);
    void playPreview();
    void hideSelection();
    void commandsChanged() const;
    void showCursor(int id);
    int hoverCursor(const StaffHit& hit) const;
    void postStatus(const StaffHit& hit) const;
    StaffHit hitAt(QPoint point) const;
    QPoint clampToView(QPoint point) const;
    Selection selectionInCents() const;

    StaffView& view_;
    Durad* music_;
    Durad* scratch_;
    PlayRequest previewRequest_{};
    QTimer previewTimer_;
    bool previewStarted_ = false;

    int tool_ = tool::kInsertNote;
    int checkedTool_ = tool::kInsertNote;
    int operation_ = operation::kMove;
    int noteDuration_ = 32;
    bool synchronise_ = false;
    StaffHit pressed_;
    bool dragging_ = false;
    Selection selection_{};
    int cursorId_ = -1;
};

} // namespace orlim::staff
