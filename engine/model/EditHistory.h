#pragma once
// The edit history of one Durad. A step keeps the values that the lists it changed had
// before it: a list is saved the first time the step touches it (copy on write), and
// at the end of the step every saved list that came out unchanged is dropped, so a step
// costs what it really changed. Undo and redo swap the saved values with the live ones,
// so one function does both. Removed tracks stay alive in the step that removed them,
// so every step can name a track by its address.
//
// Only changes made while a step is open are recorded: the exported editing functions
// open one around each call, the importer and the readers never do. Model thread only,
// never while the Durad plays.

#include "engine/model/Durad.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

namespace orlim {

struct EditStep;

class EditHistory {
public:
    // The oldest steps are dropped beyond this; the newest step is always kept.
    static constexpr std::size_t kMemoryLimit = std::size_t{64} << 20;

    EditHistory();
    ~EditHistory();
    EditHistory(const EditHistory&) = delete;
    EditHistory& operator=(const EditHistory&) = delete;

    // Nestable; the outermost pair makes one step.
    void begin();
    void end(Durad& durad);
    bool recording() const { return depth_ > 0; }

    // Copy on write into the open step: the values before the step's first change.
    void saveTrack(const Track& track);
    void saveMusic(const Durad& durad);
    void saveTrackOrder(const Durad& durad);
    // Takes a track that was unlinked from the Durad: the open step keeps it, so that
    // undo can link it again; without an open step it is deleted.
    void releaseTrack(Track* track);

    // What undo and redo could take once no step is open: the views hear of a change
    // while its step is still open.
    bool canUndo() const;
    bool canRedo() const;
    // Swaps the newest done (oldest undone) step back, sets the changed flags as an
    // edit would (clean at the saved state) and notifies every track it touched.
    bool undo(Durad& durad);
    bool redo(Durad& durad);

    // Forgets every step (an open step goes on, empty); the saved state becomes
    // unreachable until markSaved.
    void clear();
    // The current state is the one on disk.
    void markSaved();
    bool atSaved() const;

    // Memory the steps hold.
    std::size_t bytes() const;

private:
    void push(std::unique_ptr<EditStep> step);
    void swapStep(Durad& durad, EditStep& step);
    std::uint64_t currentId() const;

    int depth_ = 0;
    std::unique_ptr<EditStep> open_;
    std::deque<std::unique_ptr<EditStep>> steps_;
    // Steps before cursor_ are done, from cursor_ on undone.
    std::size_t cursor_ = 0;
    std::uint64_t nextId_ = 1;
    // Id of the state before the oldest kept step.
    std::uint64_t baseId_ = 0;
    std::uint64_t savedId_ = 0;
};

// ---- The hooks of the editing operations -------------------------------------------
// Each does nothing unless a step is open on the Durad.

void recordTrack(Durad& durad, const Track& track);
void recordMusic(Durad& durad);
void recordTrackOrder(Durad& durad);
// Unlinked tracks go here instead of being deleted.
void releaseTrack(Durad& durad, Track* track);

// Before in-place changes through returned records: saves the track's lists, or with
// -1 the tempo, the Beats and the texts and level. False without an open step or track.
bool touchTrack(Durad& durad, int track);

void beginEdit(Durad& durad);
void endEdit(Durad& durad);

// Opens a step for its lifetime.
class EditScope {
public:
    explicit EditScope(Durad& durad)
        : durad_(durad)
    {
        beginEdit(durad_);
    }
    ~EditScope() { endEdit(durad_); }
    EditScope(const EditScope&) = delete;
    EditScope& operator=(const EditScope&) = delete;

private:
    Durad& durad_;
};

} // namespace orlim
