#pragma once
// The dialog that edits every attribute of one note. The engine's musNoteEdit runs
// the one installed here; the editor installs its dialog at start, and where none is
// installed (the command-line renderer, headless builds) nothing is edited. It lives
// in the platform layer so that the engine and the editor share one hook per process.
// User-interface thread only.

#include <functional>

struct Durad;
class Note;

namespace orlim {

// Shows the note of the music; true when the user confirmed and the note was changed.
using NoteEditorFunction = std::function<bool(Durad* music, Note* note)>;

// Installs the editor used from now on (empty: none) and returns the previous one.
NoteEditorFunction setNoteEditor(NoteEditorFunction editor);

// Runs the installed editor on the note; false without one or when cancelled.
bool runNoteEditor(Durad* music, Note* note);

} // namespace orlim
