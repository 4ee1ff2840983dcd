// musNoteEdit: which note the installed editor gets, what OK and Cancel leave, and a
// headless run without an editor.
#include <gtest/gtest.h>

#include "platform/NoteEditing.h"
#include "tests/interface/InterfaceHelpers.h"
#include "tests/support/TempDir.h"

namespace orlim::testing {
namespace {

// Installs an editor for one test and puts the previous one back.
class ScopedNoteEditor {
public:
    // setNoteEditor returns the editor it replaces. That editor is kept and put back in the
    // destructor, so no editor outlasts its test.
    explicit ScopedNoteEditor(NoteEditorFunction editor) : previous_(setNoteEditor(std::move(editor))) {}
    ~ScopedNoteEditor() { setNoteEditor(std::move(previous_)); }

private:
    NoteEditorFunction previous_;
};

// Collects the kind-0 entries of track 0 from measures 0 to 3. Each pitch is divided by 100 to
// match the value given to musInsertNote.
std::vector<std::pair<std::uint32_t, int>> notesOf(Durad* music)
{
    std::vector<std::pair<std::uint32_t, int>> found;
    int last = 0;
    MeasureCell** table = musGetGMeasure(music, 0, &last, 0, 3);
    // A null table yields an empty list.
    for (int m = 0; table && m <= 3; ++m)
        for (int i = 0; i < table[0][m].count; ++i)
            if (table[0][m].notes[i].kind == 0)
                found.emplace_back(table[0][m].notes[i].time, table[0][m].notes[i].pitch / 100);
    return found;
}

TEST(NoteEdit, WithoutAnEditorNothingChanges)
{
    DuradPtr music = makeDurad();
    ASSERT_EQ(musInsertNote(music.get(), 0, 40, 60, 32), 1);
    // An empty NoteEditorFunction means no editor is installed. musNoteEdit then returns 0 and
    // leaves the one note.
    const ScopedNoteEditor none{NoteEditorFunction{}};
    EXPECT_EQ(musNoteEdit(music.get(), 0, 40, 60), 0);
    EXPECT_EQ(notesOf(music.get()).size(), 1u);
}

TEST(NoteEdit, TheEditorGetsTheNoteStartingExactlyThere)
{
    DuradPtr music = makeDurad();
    ASSERT_EQ(musInsertNote(music.get(), 0, 40, 60, 32), 1);
    ASSERT_EQ(musInsertNote(music.get(), 0, 80, 60, 32), 1);
    std::vector<std::uint32_t> opened;
    // Records where each opened note starts, and returns false as a Cancel.
    const ScopedNoteEditor recorder{[&](Durad*, Note* note) {
        opened.push_back(note->position);
        return false;
    }};
    EXPECT_EQ(musNoteEdit(music.get(), 0, 40, 60), 0);
    // Nothing at 39 and nothing of pitch 61 at 40: a later note of the pitch is not taken.
    EXPECT_EQ(musNoteEdit(music.get(), 0, 39, 60), 0);
    EXPECT_EQ(musNoteEdit(music.get(), 0, 40, 61), 0);
    // Track 7 holds no note.
    EXPECT_EQ(musNoteEdit(music.get(), 7, 40, 60), 0);
    // Only the call that named the note's exact track, position and pitch opened the editor.
    EXPECT_EQ(opened, std::vector<std::uint32_t>{40});
}

TEST(NoteEdit, OkSortsAMovedNoteMarksTheMusicAndNotifies)
{
    MessageRecorder window;
    DuradPtr music = makeDurad(window.handle());
    ASSERT_EQ(musInsertNote(music.get(), 0, 40, 60, 32), 1);
    ASSERT_EQ(musInsertNote(music.get(), 0, 80, 62, 32), 1);
    TempDir dir;
    // Saving clears the changed flag, so the flag checked after the edit can only come from the
    // edit.
    ASSERT_EQ(musFileSave(music.get(), dir.file("song.rwm").c_str()), 1);
    ASSERT_EQ(musIsChanged(music.get()), 0);
    // Cleared so that only messages sent by the edit are seen. The first of them must carry the
    // music as its lParam.
    window.messages.clear();
    const ScopedNoteEditor mover{[](Durad*, Note* note) {
        note->position = 90;
        note->pitch = 64;
        return true;
    }};
    EXPECT_EQ(musNoteEdit(music.get(), 0, 40, 60), 1);
    // The note moved from 40 to 90 now comes after the one at 80.
    EXPECT_EQ(notesOf(music.get()), (std::vector<std::pair<std::uint32_t, int>>{{80, 62}, {90, 64}}));
    EXPECT_EQ(musIsChanged(music.get()), 1);
    ASSERT_FALSE(window.messages.empty());
    EXPECT_EQ(window.messages.front().lParam, reinterpret_cast<LParam>(music.get()));
}

TEST(NoteEdit, AnOkIsOneStepOfTheHistoryAndACancelNone)
{
    DuradPtr music = makeDurad();
    ASSERT_EQ(musInsertNote(music.get(), 0, 40, 60, 32), 1);
    {
        // The cancelling editor sits in its own scope and is gone before the mover is installed.
        const ScopedNoteEditor cancel{[](Durad*, Note*) { return false; }};
        musNoteEdit(music.get(), 0, 40, 60);
    }
    const ScopedNoteEditor mover{[](Durad*, Note* note) {
        note->position = 90;
        note->pitch = 64;
        note->duration = 16;
        return true;
    }};
    ASSERT_EQ(musNoteEdit(music.get(), 0, 40, 60), 1);
    // The first undo takes back only the OK'd edit. The note returns to 40 at pitch 60.
    ASSERT_EQ(musUndo(music.get()), 1);
    EXPECT_EQ(notesOf(music.get()), (std::vector<std::pair<std::uint32_t, int>>{{40, 60}}));
    // Before the editor there was the insertion, and nothing for the cancelled edit.
    ASSERT_EQ(musUndo(music.get()), 1);
    EXPECT_TRUE(notesOf(music.get()).empty());
    // Two redos replay the insertion and then the edit.
    ASSERT_EQ(musRedo(music.get()), 1);
    ASSERT_EQ(musRedo(music.get()), 1);
    EXPECT_EQ(notesOf(music.get()), (std::vector<std::pair<std::uint32_t, int>>{{90, 64}}));
}

} // namespace
} // namespace orlim::testing
