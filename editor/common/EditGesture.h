#pragma once
// One gesture of the user, one step of the music's history: whatever engine calls
// and in-place writes happen while it lives undo and redo together. A view writing
// through a record the engine returned calls musTouchTrack first, inside the gesture.

#include "engine/include/durad.h"

namespace orlim {

class EditGesture {
public:
    explicit EditGesture(Durad* music) : music_(music) { musBeginEdit(music_); }
    ~EditGesture() { musEndEdit(music_); }
    EditGesture(const EditGesture&) = delete;
    EditGesture& operator=(const EditGesture&) = delete;

private:
    Durad* music_;
};

} // namespace orlim
