/*
 * Holds one process-wide note editor, swapped in by setNoteEditor and called only when one is set.
 */
#include "platform/NoteEditing.h"

#include <utility>

namespace orlim {
namespace {

NoteEditorFunction& installedEditor()
{
    static NoteEditorFunction editor;
    return editor;
}

} // namespace

NoteEditorFunction setNoteEditor(NoteEditorFunction editor)
{
    return std::exchange(installedEditor(), std::move(editor));
}

bool runNoteEditor(Durad* music, Note* note)
{
    const NoteEditorFunction& editor = installedEditor();
    // Null arguments also skip the call and give false.
    return editor && music && note && editor(music, note);
}

} // namespace orlim
