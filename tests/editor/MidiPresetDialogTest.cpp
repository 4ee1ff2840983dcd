// "Set MIDI Proset" with the fake source plug-in: the 129 lines, setting slots through
// a plug-in's setup, saving and opening .pre files, the save question, the stored
// name, and a MIDI file opened afterwards with the new preset.
#include <QListWidget>

#include <filesystem>

#include "editor/common/PlayerSettings.h"
#include "editor/plugins/CMidiPresetDlg.h"
#include "tests/editor/EditorFixture.h"
#include "tests/midi/MidiWriter.h"

namespace orlim::testing {
namespace {

class MidiPresetDialog : public EditorTest {
protected:
    // A dialog whose plug-in picker answers the fake source, and whose file pickers
    // answer the queued paths (nothing when the queue is empty).
    std::unique_ptr<CMidiPresetDlg> dialog()
    {
        CMidiPresetDlg::Pickers pickers;
        pickers.plugin = [](QWidget*) { return std::optional<std::string>("fakesource.dll"); };
        pickers.openFile = [this](QWidget*) { return next(); };
        pickers.saveFile = [this](QWidget*) { return next(); };
        return std::make_unique<CMidiPresetDlg>(std::move(pickers));
    }

    std::optional<std::string> next()
    {
        if (paths.empty())
            return std::nullopt;
        auto path = paths.front();
        paths.pop_front();
        return path;
    }

    static void fill(CMidiPresetDlg& dlg, std::initializer_list<int> indices)
    {
        for (int slot : indices)
            dlg.editSlot(slot);
    }

    std::string storedName() const { return editorSettings().getString("MIDISET", "FILENAME"); }

    TempDir files;
    std::deque<std::optional<std::string>> paths;
};

// Each test blanks the stored name first, so the dialog opens on no file with an empty table.
TEST_F(MidiPresetDialog, ListsEverySlotAndSetsOneThroughAPlugInsSetup)
{
    editorSettings().writeString("MIDISET", "FILENAME", "");
    auto dlg = dialog();
    EXPECT_EQ(dlg->windowTitle(), "Set MIDI Proset");
    // The list has lines "000" to "127" plus a "Drum" line at index 128; an empty line is its
    // label followed by one space.
    ASSERT_EQ(dlg->list()->count(), 129);
    EXPECT_EQ(dlg->list()->item(0)->text(), "000 ");
    EXPECT_EQ(dlg->list()->item(127)->text(), "127 ");
    EXPECT_EQ(dlg->list()->item(128)->text(), "Drum ");
    EXPECT_FALSE(dlg->changed());

    dlg->editSlot(40);
    EXPECT_TRUE(dlg->changed());
    // Only the first 25 characters are fixed: the label, the plug-in's file name and the start of
    // the text its setup returned. The rest may differ from one setup to the next, which the loop
    // below relies on.
    EXPECT_EQ(dlg->list()->item(40)->text().left(25), "040 fakesource.dll: Fake ");
    EXPECT_EQ(dlg->list()->currentRow(), 40);
    EXPECT_EQ(dlg->list()->count(), 129);

    // A filled slot asks whether to keep its plug-in; either answer runs a setup.
    for (MessageAnswer answer : {MessageAnswer::Yes, MessageAnswer::No}) {
        // Cleared each round, so texts() holds only the question asked by this edit.
        boxes.clear();
        boxes.answerWith(answer);
        const QString before = dlg->list()->item(40)->text();
        dlg->editSlot(40);
        EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Do you want to use the current plug-in?"});
        // Under either answer the line text changes, so a setup ran and gave a new description.
        EXPECT_NE(dlg->list()->item(40)->text(), before);
    }

    // Clearing puts the line back to its empty form, label and space only.
    dlg->clearSlot(40);
    EXPECT_EQ(dlg->list()->item(40)->text(), "040 ");
}

TEST_F(MidiPresetDialog, ACancelledSetupChangesNothing)
{
    editorSettings().writeString("MIDISET", "FILENAME", "");
    auto dlg = dialog();
    // This variable makes the fake plug-in's setup cancel. It stays set until the end of the test,
    // when cancel goes out of scope.
    ScopedEnvironment cancel("ORLIM_FAKE_SETUP", "cancel");
    dlg->editSlot(3);
    // A cancelled setup leaves the line empty and does not mark the table as changed.
    EXPECT_EQ(dlg->list()->item(3)->text(), "003 ");
    EXPECT_FALSE(dlg->changed());
}

TEST_F(MidiPresetDialog, SavesTheSlotsUpToTheFirstEmptyOneAndAnEmptyTableAsAnEmptyFile)
{
    editorSettings().writeString("MIDISET", "FILENAME", "");
    auto dlg = dialog();
    // Saving a table with no filled slots still succeeds, and it writes a file of zero bytes.
    paths = {files.file("empty.pre")};
    EXPECT_TRUE(dlg->saveAs());
    EXPECT_EQ(std::filesystem::file_size(files.file("empty.pre")), 0u);

    // Slot 5 is left empty, so slot 40 comes after the first gap.
    fill(*dlg, {0, 1, 2, 3, 4, 40});
    paths = {files.file("five.pre")};
    ASSERT_TRUE(dlg->saveAs());
    EXPECT_FALSE(dlg->changed());
    // The file holds five records of 96 bytes each, slots 0 to 4. Writing stops at the empty slot
    // 5, so slot 40 is dropped. A successful save also clears changed().
    EXPECT_EQ(std::filesystem::file_size(files.file("five.pre")), 5u * 96);

    // Reading the file into a fresh MidiPreset shows each saved record came back unchanged, and
    // slot 40 is empty.
    MidiPreset back;
    ASSERT_TRUE(back.read(files.file("five.pre")));
    for (int slot = 0; slot < 5; ++slot)
        EXPECT_EQ(back.slot(slot), dlg->preset().slot(slot)) << slot;
    EXPECT_TRUE(back.slot(40).empty());
}

TEST_F(MidiPresetDialog, OpeningAnotherFileShowsOnlyItsRecordsAndAsksAboutUnsavedEdits)
{
    editorSettings().writeString("MIDISET", "FILENAME", "");
    auto dlg = dialog();
    fill(*dlg, {0, 1, 2});
    paths = {files.file("three.pre")};
    ASSERT_TRUE(dlg->saveAs());
    // A second dialog writes a one-record file, which the first dialog opens below.
    auto other = dialog();
    fill(*other, {0});
    paths = {files.file("one.pre")};
    ASSERT_TRUE(other->saveAs());

    // This edit after the save marks dlg as changed, so opening another file must ask the save
    // question first.
    dlg->editSlot(3);
    // Answering No drops the edit without writing three.pre.
    boxes.answerWith(MessageAnswer::No);
    paths = {files.file("one.pre")};
    dlg->openFile();
    // The question names the file now open, three.pre, followed by the fixed text.
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{files.file("three.pre") + " has changed,save it now?"});
    EXPECT_EQ(dlg->fileName(), files.file("one.pre"));
    EXPECT_FALSE(dlg->preset().slot(0).empty());
    // Opening replaces the whole table. Slots 1 and 2, filled before, are empty because one.pre
    // holds only slot 0.
    EXPECT_TRUE(dlg->preset().slot(1).empty());
    EXPECT_EQ(dlg->list()->item(1)->text(), "001 ");
    EXPECT_FALSE(dlg->changed());
}

TEST_F(MidiPresetDialog, NoToTheSaveQuestionKeepsTheDialogOpenAndCancelKeepsTheSetting)
{
    editorSettings().writeString("MIDISET", "FILENAME", "");
    auto dlg = dialog();
    fill(*dlg, {0});
    paths = {files.file("a.pre")};
    ASSERT_TRUE(dlg->saveAs());
    // This edit comes after a.pre was saved, so accept has unsaved changes to ask about.
    dlg->editSlot(1);
    dlg->show();
    boxes.answerWith(MessageAnswer::No);
    // Accept asks the save question. No leaves the dialog open and stores no name.
    dlg->accept();
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{files.file("a.pre") + " has changed,save it now?"});
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(storedName(), "");

    // Reject closes the dialog and still writes no name.
    dlg->reject();
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(storedName(), "");
}

TEST_F(MidiPresetDialog, OkWithoutANameAsksForOneAndAnUnchangedTableClosesWhenThatIsCancelled)
{
    editorSettings().writeString("MIDISET", "FILENAME", "");
    auto unchanged = dialog();
    unchanged->show();
    // An unchanged table with no file closes as Accepted and stores nothing.
    unchanged->accept();
    EXPECT_EQ(unchanged->result(), QDialog::Accepted);
    EXPECT_EQ(storedName(), "");

    auto edited = dialog();
    edited->show();
    fill(*edited, {0});
    // An edited table with no file makes accept ask for a name. paths is empty, so the picker
    // answers nothing and the dialog stays open.
    edited->accept();
    EXPECT_TRUE(edited->isVisible());
    paths = {files.file("named.pre")};
    // This time the picker gets named.pre. The dialog saves, closes as Accepted and stores that
    // path.
    edited->accept();
    EXPECT_EQ(edited->result(), QDialog::Accepted);
    EXPECT_EQ(storedName(), files.file("named.pre"));
}

TEST_F(MidiPresetDialog, AFailedSaveKeepsTheEditsUnsaved)
{
    editorSettings().writeString("MIDISET", "FILENAME", "");
    auto dlg = dialog();
    fill(*dlg, {0});
    // The folder missing-folder is never created, so the file cannot be opened for writing. saveAs
    // reports false, changed() stays true and exactly one message box is shown.
    paths = {files.file("missing-folder/x.pre")};
    EXPECT_FALSE(dlg->saveAs());
    EXPECT_TRUE(dlg->changed());
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Failed to open the file."});
}

TEST_F(MidiPresetDialog, AMidiFileOpenedAfterwardsGetsTheChosenSources)
{
    editorSettings().writeString("MIDISET", "FILENAME", "");
    auto dlg = dialog();
    // Slots 0 to 5 are filled with no gap between them, so a save keeps slot 5.
    fill(*dlg, {0, 1, 2, 3, 4, 5});
    // Slot 5's display text is kept to compare with the source the engine gets from the MIDI file.
    const std::string chosen(entryDisplayText(dlg->preset().slot(5).data()));
    paths = {files.file("mine.pre")};
    dlg->show();
    // With no file name, accept takes mine.pre from paths, as in the test above.
    dlg->accept();
    ASSERT_EQ(dlg->result(), QDialog::Accepted);

    MidiTrack track;
    // A program change to 5 on channel 0 at time 0, then note 60 on at 0 and off at 16, then the
    // end of the track.
    track.event(0, {0xC0, 5}).noteOn(0, 0, 60).noteOff(16, 0, 60).end();
    writeFile(files.file("song.mid"), midiFile(0, 32, {track}));
    // The editor's own file dialog answers with the song's path.
    dialogAnswers = {files.file("song.mid")};
    // After this command the document must hold a track whose first source is the fake plug-in
    // with slot 5's text. Slot 5 is the slot that program change 5 selects.
    frame->onCommand(57601);
    ASSERT_GE(musGetTrackCount(music), 1);
    const SourceEntry* source = musGetSource(music, 0, 0);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(entryFileName(source), "fakesource.dll");
    EXPECT_EQ(entryDisplayText(source), chosen);
}

} // namespace
} // namespace orlim::testing
