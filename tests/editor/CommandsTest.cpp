/*
 * Drives the editor's main frame through its command numbers and shortcuts on the EditorTest
 * fixture and checks what the user would see and what happens to the shared music. Commands go in
 * through frame->onCommand(id) or as key presses on a child window, and their effects are read
 * back from the actions, bars, panes, window title, recent-file list and the music itself. File
 * dialogs take their answer from paths queued in dialogAnswers and are recorded in dialogs; a
 * dialog with nothing queued acts as cancelled. Message boxes are recorded in boxes and answered
 * with the reply set through answerWith. Several tests start playback first, because that is when
 * most commands are refused.
 */
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include <unistd.h>

#include "editor/shell/CAboutDlg.h"
#include "editor/shell/CPlayBar.h"
#include "editor/shell/EditorSettings.h"
#include "engine/include/DuradMessages.h"
#include "platform/Files.h"
#include "plugin-api/Entries.h"
#include "tests/editor/EditorFixture.h"
#include "tests/midi/MidiWriter.h"

namespace orlim::testing {
namespace {

// One expected menu entry; an empty toolTip means the tool tip is not checked, and keys are
// compared as an ordered list.
struct MenuCommand {
    int id;
    const char* text;
    const char* prompt;
    const char* toolTip;
    std::vector<const char*> keys;
    bool enabled;
};

// Expected state right after start, when nothing is selected and there is no undo history, which
// is why the edit entries are disabled.
const MenuCommand kMenuCommands[] = {
    {57600, "&New", "Create a new document", "New", {"Ctrl+N"}, true},
    {57601, "&Open...", "Open an existed music file", "", {}, true},
    {57603, "&Save", "Save the music", "", {}, true},
    {57604, "Save &As...", "Save the music as a new file", "", {}, true},
    {32877, "Save Wave", "", "", {}, true},
    {32886, "&MIDI File...", "Write the music as a Standard MIDI File", "", {}, true},
    {32887, "Music&XML...", "Write the score as MusicXML for notation programs", "", {}, true},
    {57665, "E&xit", "Quit the application; prompts to save documents", "Exit", {}, true},
    {57635, "Cu&t", "Cut the selection and put it on the Clipboard", "Cut", {"Ctrl+X", "Shift+Del"}, false},
    {57634, "&Copy", "Copy the selection and put it on the Clipboard", "Copy", {"Ctrl+C", "Ctrl+Ins"}, false},
    {57637, "&Paste", "Insert Clipboard contents", "Paste", {"Ctrl+V", "Shift+Ins"}, false},
    {57632, "&Delete", "Erase the selection", "Erase", {}, false},
    {57643, "&Undo", "Undo the last action", "Undo", {"Ctrl+Z", "Alt+Backspace"}, false},
    {57644, "&Redo", "Redo the previously undone action", "Redo", {"Ctrl+Y", "Ctrl+Shift+Z"}, false},
    {32878, "Durad Infomatin", "", "", {}, true},
    {32881, "&MainToolbar", "", "", {}, true},
    {32880, "&Play Bar", "", "", {}, true},
    {59393, "S&tatus Bar", "Show or hide the status bar", "Toggle StatusBar", {}, true},
    {32796, "&Staff", "Show staff view", "", {}, true},
    {32797, "S&ound", "Show sound view", "", {}, true},
    {32823, "S&tudio", "Show studio view", "", {}, true},
    {32848, "&Play", "Play the music", "", {}, true},
    {32852, "Rewind", "Rewind the play positon", "", {}, true},
    {32853, "Forward", "Forward the play position", "", {}, true},
    {1120, "Stop", "Stop playing", "", {}, true},
    {32809, "Register Plug-ins", "Add new sound source", "", {}, true},
    {32854, "Player", "Set player parameters", "", {}, true},
    {32879, "Set MIDI Preset", "", "", {}, true},
    {57650, "&Cascade", "Arrange windows so they overlap", "Cascade Windows", {}, true},
    {57651, "&Tile", "Arrange windows as non-overlapping tiles", "Tile Windows", {}, true},
    {57649, "&Arrange Icons", "Arrange icons at the bottom of the window", "Arrange Icons", {}, true},
    {32885, "&Contents", "", "", {}, true},
    {57664, "&About Orlim...", "Display program information, version number and copyright", "About", {}, true},
    {57680, "Next Pane", "", "", {"F6"}, true},
    {57681, "Previous Pane", "", "", {"Shift+F6"}, true},
};

using Commands = EditorTest;

TEST_F(Commands, EveryMenuCommandCarriesItsNumberTextPromptAndShortcuts)
{
    for (const MenuCommand& c : kMenuCommands) {
        SCOPED_TRACE(c.id);
        // The action must carry its own number in data(), which the toolbar test reads as well.
        QAction* action = frame->commandAction(c.id);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->data().toInt(), c.id);
        EXPECT_EQ(action->text(), c.text);
        EXPECT_EQ(action->statusTip(), c.prompt);
        if (*c.toolTip) {
            EXPECT_EQ(action->toolTip(), c.toolTip);
        }
        // Order matters: the first key sequence is the one the action shows.
        QList<QKeySequence> keys;
        for (const char* key : c.keys)
            keys << QKeySequence(key);
        EXPECT_EQ(action->shortcuts(), keys);
        EXPECT_EQ(action->isEnabled(), c.enabled);
    }
}

TEST_F(Commands, EditAndPlayMenusShowOnlyWhileAChildFrameIsActive)
{
    // Collects only the visible top-level menus.
    auto titles = [this] {
        QStringList shown;
        for (QAction* menu : frame->menuBar()->actions())
            if (menu->isVisible())
                shown << menu->text();
        return shown;
    };
    frame->mdiArea()->setActiveSubWindow(frame->soundChild());
    EXPECT_EQ(titles(), (QStringList{"&File", "&Edit", "&View", "&Play", "&Option", "&Window", "&Help"}));
    // Hiding every child and clearing the active subwindow leaves no child frame active, so Edit
    // and Play must disappear.
    for (CChildFrame* child : {frame->staffChild(), frame->soundChild(), frame->studioChild()})
        hideChildFrame(child);
    frame->mdiArea()->setActiveSubWindow(nullptr);
    EXPECT_EQ(titles(), (QStringList{"&File", "&View", "&Option", "&Window", "&Help"}));
}

TEST_F(Commands, TheMainToolBarHoldsItsButtonsInOrder)
{
    std::vector<int> ids;
    for (QAction* action : frame->mainToolBar()->actions())
        ids.push_back(action->isSeparator() ? 0 : action->data().toInt());
    EXPECT_EQ(ids, (std::vector<int>{57600, 57601, 57603, 0, 57635, 57634, 57637, 57632, 0, 32882,
                                     32883, 32884, 0, 57664}));
}

TEST_F(Commands, TheStatusBarHasFivePanesAndShowsPromptsAndTexts)
{
    // Panes come in child order; the first one, id 0, is the message pane.
    const QList<QLabel*> panes = frame->statusBar()->findChildren<QLabel*>();
    std::vector<int> ids;
    for (QLabel* pane : panes)
        ids.push_back(pane->property("resourceId").toInt());
    EXPECT_EQ(ids, (std::vector<int>{0, 59142, 59137, 59138, 59139}));
    EXPECT_EQ(frame->messagePane()->text(), "Ready");
    EXPECT_EQ(frame->positionPane()->frameStyle(), QFrame::NoFrame);
    // The position pane has no frame and is wide enough for "0000,0000MB".
    EXPECT_GE(frame->positionPane()->minimumWidth(),
              frame->positionPane()->fontMetrics().horizontalAdvance("0000,0000MB"));

    frame->commandAction(57603)->showStatusText(frame);
    EXPECT_EQ(frame->messagePane()->text(), "Save the music");

    const char* text = "Track 1  2:01:00  C4";
    // WM_MUS_POSTEXT carries a C string in lParam and answers 0; an lParam of 0 empties the pane.
    EXPECT_EQ(sendMessage(frame->window(), WM_MUS_POSTEXT, 0, reinterpret_cast<LParam>(text)), 0);
    EXPECT_EQ(frame->positionPane()->text(), text);
    sendMessage(frame->window(), WM_MUS_POSTEXT, 0, 0);
    EXPECT_EQ(frame->positionPane()->text(), "");
}

TEST_F(Commands, WhilePlayingOnlyStopTheViewButtonsCascadeAndTileGetThrough)
{
    // A long note keeps the music playing for the whole test.
    addLongNote();
    frame->onCommand(32848);
    ASSERT_EQ(musIsPlaying(), 1);
    ASSERT_TRUE(frame->playBar()->isPlayPressed());

    // Includes 32855 and 57616, which are not in the menu table; each one must bring exactly one
    // box.
    const int refused[] = {57600, 57601, 57603, 57604, 32877, 32886, 32887, 57665, 32796, 32797, 32823, 32848,
                           32852, 32853, 32855, 32881, 32880, 59393, 57649, 32885, 57664, 57643,
                           57644, 57616};
    for (const int id : refused) {
        SCOPED_TRACE(id);
        boxes.clear();
        frame->onCommand(id);
        ASSERT_EQ(boxes.texts(), std::vector<std::string>{"Please Stop playing first."});
        EXPECT_EQ(boxes.entries()[0].caption, "Orlim");
        EXPECT_EQ(boxes.entries()[0].buttons, MessageButtons::Ok);
    }
    // The unchanged length shows New and Open did nothing, and the visible frame shows Exit was
    // refused too.
    EXPECT_EQ(musGetDuradLength(music), 512u);
    EXPECT_TRUE(frame->isVisible());

    boxes.clear();
    // With the sound child hidden, the window and view commands must run without a box and leave
    // it visible again, all while playback continues.
    hideChildFrame(frame->soundChild());
    for (const int id : {57650, 57651, 32882, 32883, 32884})
        frame->onCommand(id);
    EXPECT_TRUE(boxes.entries().empty());
    EXPECT_TRUE(frame->soundChild()->isVisible());
    EXPECT_EQ(musIsPlaying(), 1);

    // Stop ends playback without any box.
    frame->onCommand(1120);
    EXPECT_EQ(musIsPlaying(), 0);
    EXPECT_TRUE(boxes.entries().empty());
}

TEST_F(Commands, UndoAndRedoFollowTheHistoryAndTheSavedState)
{
    QAction* undo = frame->commandAction(57643);
    QAction* redo = frame->commandAction(57644);
    TempDir files;
    const std::string path = files.file("saved.rwm");
    ASSERT_EQ(musInsertNote(music, 0, 0, 60, 32), 1);
    // Saving after the first note makes that state the clean one that undo and redo are measured
    // against.
    ASSERT_EQ(musFileSave(music, path.c_str()), 1);
    ASSERT_EQ(musInsertNote(music, 0, 32, 62, 32), 1);
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());

    // Through the shortcuts, as the user presses them; the document is clean again at
    // the state that was saved.
    frame->show();
    // The frame has to be active and a child focused for the key sequences to reach the shortcuts.
    QApplication::setActiveWindow(frame);
    frame->staffChild()->setFocus();
    // Each row is the state after one press: undoing to the saved 32-tick music is clean, undoing
    // past it changes the music again, and redoing to 64 (the second note ends at 32 + 32) leaves
    // redo empty.
    const struct {
        QKeySequence keys;
        std::uint32_t length;
        int changed;
        bool undoEnabled;
        bool redoEnabled;
    } presses[] = {
        {QKeySequence("Ctrl+Z"), 32, 0, true, true},
        {QKeySequence("Ctrl+Z"), 0, 1, false, true},
        {QKeySequence("Ctrl+Y"), 32, 0, true, true},
        {QKeySequence("Ctrl+Shift+Z"), 64, 1, true, false},
    };
    for (const auto& press : presses) {
        SCOPED_TRACE(press.keys.toString().toStdString());
        QTest::keySequence(frame->staffChild(), press.keys);
        EXPECT_EQ(musGetDuradLength(music), press.length);
        EXPECT_EQ(musIsChanged(music), press.changed);
        EXPECT_EQ(undo->isEnabled(), press.undoEnabled);
        EXPECT_EQ(redo->isEnabled(), press.redoEnabled);
    }
    EXPECT_TRUE(boxes.entries().empty());

    // New forgets the history.
    frame->onCommand(57643);
    frame->onCommand(57600);
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
}

TEST_F(Commands, ClosingWhilePlayingIsRefusedAndTheFrameStays)
{
    addLongNote();
    frame->onCommand(32848);
    ASSERT_EQ(musIsPlaying(), 1);
    // close() returns false and the frame keeps its audition music.
    EXPECT_FALSE(frame->close());
    EXPECT_EQ(boxes.texts(),
              std::vector<std::string>{"The music is playing, You can't exit now.Please stop playing first!"});
    EXPECT_TRUE(frame->isVisible());
    EXPECT_NE(frame->auditionMusic(), nullptr);
}

TEST_F(Commands, OpeningByNameWhilePlayingIsRefused)
{
    addLongNote();
    frame->onCommand(32848);
    ASSERT_EQ(musIsPlaying(), 1);
    // The refused open leaves the title as it was.
    EXPECT_FALSE(app->openDocumentFile("/m/a.rwm"));
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{
                                 "You can't do this operation for music is playing,Please stop playing first!"});
    EXPECT_EQ(frame->windowTitle(), "Orlim");
}

// A saved document with one note, for the open commands.
std::string savedDocument(const TempDir& folder, const char* name)
{
    // A separate music is used so the fixture's music stays untouched; it is freed once the file
    // is written.
    Durad* scratch = musCreateDurad(nullptr);
    musInsertNote(scratch, 0, 0, 60, 32);
    const std::string path = folder.file(name);
    EXPECT_EQ(musFileSave(scratch, path.c_str()), 1);
    musDeleteDurad(scratch);
    return path;
}

TEST_F(Commands, OpenShowsTheMusicFiltersReadsTheFileAndSetsTheTitle)
{
    TempDir files;
    const std::string path = savedDocument(files, "Song.rwm");
    auto* view = new RecordingView(frame->staffChild()->widget());
    // The busy flag must already be set while the views are told the music has loaded, and cleared
    // once the command is done.
    view->onMessage = [&](std::uint32_t msg) {
        if (msg == WM_MUS_LOADED) {
            EXPECT_TRUE(app->isBusy());
        }
    };
    dialogAnswers.push_back(path);
    frame->onCommand(57601);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].kind, FileDialogRequest::Kind::Open);
    // The filter lists pairs of display text and pattern separated by '|', ending with "||".
    EXPECT_EQ(dialogs[0].filter, "All recognizable music file(*.rwm,*.mid)|*.rwm;*.mid|"
                                 "Wave based music file(*.rwm)|*.rwm|MIDI file(*.mid)|*.mid|"
                                 "All File(*.*)|*.*||");
    EXPECT_EQ(frame->windowTitle(), QString::fromStdString("Orlim Durad-" + path));
    EXPECT_EQ(musGetDuradLength(music), 32u);
    EXPECT_FALSE(view->messagesOf(WM_MUS_LOADED).empty());
    EXPECT_FALSE(app->isBusy());
    // Only the opened path is in the recent list, so the open added it once.
    EXPECT_EQ(app->recentFiles().entries(), std::vector<std::string>{path});
    EXPECT_TRUE(boxes.entries().empty());
}

TEST_F(Commands, OpenImportsAMidiFileThroughThePresetOfTheSettings)
{
    // A preset file is its records one after the other; this one has program 0 only.
    TempDir files;
    // A single record of kEntryHeadSize bytes whose first field holds its own size.
    std::string entry(kEntryHeadSize, '\0');
    writeField<std::uint16_t>(entry.data(), 0, static_cast<std::uint16_t>(kEntryHeadSize));
    setNameField(entry.data(), SourceEntryOffset::fileName, "kestrow.dll");
    setNameField(entry.data(), SourceEntryOffset::displayText, "Chosen piano");
    writeFile(files.file("mine.pre"), entry);
    // The settings point the MIDI import at this preset, so program 0 takes its display text.
    editorSettings().writeString("midiset", "FileName", files.file("mine.pre"));

    MidiTrack track;
    track.event(0, {0xC0, 0}).noteOn(0, 0, 60).noteOff(96, 0, 60).end();
    writeFile(files.file("song.mid"), midiFile(0, 96, {track}));
    dialogAnswers.push_back(files.file("song.mid"));
    frame->onCommand(57601);
    const SourceEntry* source = musGetSource(music, 0, 0);
    ASSERT_NE(source, nullptr);
    EXPECT_STREQ(source->displayText, "Chosen piano");
}

TEST_F(Commands, ExportWritesMidiAndMusicXmlAndLeavesTheDocumentAsItWas)
{
    TempDir files;
    // The document is opened from disk and then changed, so the checks can show that exporting
    // neither saves it nor renames it.
    const std::string path = savedDocument(files, "Tune.rwm");
    app->openDocumentFile(path);
    musInsertNote(music, 0, 64, 62, 32);
    const QString title = frame->windowTitle();
    struct Case {
        int command;
        std::string file;
        std::string filter;
        std::string defaultName;
        std::string starts; // the file's first bytes
    };
    // The proposed name is the document's base name with the export extension; both MusicXML rows
    // propose .musicxml, and the typed extension decides the format, zip (PK) for .mxl.
    const Case cases[] = {
        {32886, "tune.mid", "MIDI file(*.mid)|*.mid|All File(*.*)|*.*||", "Tune.mid", "MThd"},
        {32887, "tune.musicxml",
         "MusicXML(*.musicxml)|*.musicxml|Compressed MusicXML(*.mxl)|*.mxl|All File(*.*)|*.*||", "Tune.musicxml",
         "<?xml"},
        {32887, "tune.mxl",
         "MusicXML(*.musicxml)|*.musicxml|Compressed MusicXML(*.mxl)|*.mxl|All File(*.*)|*.*||", "Tune.musicxml",
         "PK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        dialogs.clear();
        dialogAnswers.push_back(files.file(c.file));
        frame->onCommand(c.command);
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_EQ(dialogs[0].kind, FileDialogRequest::Kind::Save);
        EXPECT_EQ(dialogs[0].filter, c.filter);
        EXPECT_EQ(dialogs[0].defaultName, files.file(c.defaultName));
        EXPECT_EQ(readFile(files.file(c.file)).substr(0, c.starts.size()), c.starts);
        EXPECT_EQ(musIsChanged(music), 1) << "the document keeps its unsaved change";
        EXPECT_EQ(std::string(musFileName(music)), path);
        EXPECT_EQ(frame->windowTitle(), title);
    }
    EXPECT_TRUE(boxes.texts().empty());

    // Cancelling writes nothing.
    dialogs.clear();
    // With no answer queued the dialog is cancelled; the folder still holds only Tune.rwm and the
    // three exports.
    frame->onCommand(32886);
    EXPECT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(listFolder(files.path()).size(), 4u);
}

TEST_F(Commands, AFailedOpenStillChangesTheTitle)
{
    // The path does not exist, yet the title and the recent list still take it.
    dialogAnswers.push_back("/nowhere/lost.rwm");
    frame->onCommand(57601);
    EXPECT_EQ(frame->windowTitle(), "Orlim Durad-/nowhere/lost.rwm");
    EXPECT_EQ(app->recentFiles().entries(), std::vector<std::string>{"/nowhere/lost.rwm"});
}

TEST_F(Commands, CancellingTheOpenDialogChangesNothing)
{
    // No queued answer, so the Open dialog is cancelled.
    frame->onCommand(57601);
    EXPECT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(frame->windowTitle(), "Orlim");
    EXPECT_TRUE(app->recentFiles().entries().empty());
}

TEST_F(Commands, SaveAsProposesTheDocumentNameAndSetsTheTitle)
{
    TempDir files;
    // The proposed name drops everything from the first dot: take.one.rwm becomes take.rwm.
    const std::string first = savedDocument(files, "take.one.rwm");
    app->openDocumentFile(first);
    const std::string target = files.file("final.rwm");
    dialogAnswers.push_back(target);
    frame->onCommand(57604);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].kind, FileDialogRequest::Kind::Save);
    EXPECT_EQ(dialogs[0].filter, "Wave Based Durad(*.rwm)|*.rwm|All File(*.*)|*.*||");
    EXPECT_EQ(dialogs[0].defaultSuffix, "rwm");
    EXPECT_EQ(dialogs[0].defaultName, files.file("take.rwm"));
    EXPECT_EQ(frame->windowTitle(), QString::fromStdString("Orlim Durad-" + target));
    EXPECT_TRUE(fileExists(target));
    EXPECT_EQ(std::string(musFileName(music)), target);
    // Recent files are kept newest first.
    EXPECT_EQ(app->recentFiles().entries(), (std::vector<std::string>{target, first}));
}

TEST_F(Commands, SaveWritesADocumentInPlaceWithoutTouchingTheTitle)
{
    TempDir files;
    // The upper-case extension still counts as a document of its own, so Save writes it without a
    // dialog.
    const std::string path = savedDocument(files, "Song.RWM");
    app->openDocumentFile(path);
    musInsertNote(music, 0, 64, 62, 32);
    const QString title = frame->windowTitle();
    frame->onCommand(57603);
    EXPECT_TRUE(dialogs.empty());
    EXPECT_EQ(musIsChanged(music), 0);
    EXPECT_EQ(frame->windowTitle(), title);
}

TEST_F(Commands, SaveOfAMusicReadFromAMidiFileGoesToSaveAsWithTheRwmName)
{
    TempDir files;
    const std::string imported = files.file("tune.mid");
    MidiTrack track;
    // 96 MIDI ticks at 96 per quarter come in as one 32-tick beat.
    track.noteOn(0, 0, 60).noteOff(96, 0, 60).end();
    writeFile(imported, midiFile(0, 96, {track}));
    dialogAnswers.push_back(imported);
    frame->onCommand(57601);
    ASSERT_EQ(std::string(musFileName(music)), imported);
    EXPECT_EQ(musGetDuradLength(music), 32u);
    EXPECT_TRUE(boxes.entries().empty());

    frame->onCommand(57603);
    // The second dialog, after the Open one, is the Save As that Save turned into.
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[1].kind, FileDialogRequest::Kind::Save);
    EXPECT_EQ(dialogs[1].defaultName, files.file("tune.rwm"));
}

TEST_F(Commands, NewAsksToSaveAChangedMusicAndGoesOnOnlyWhenThatWasSettled)
{
    struct Case {
        const char* name;
        MessageAnswer answer;
        bool saveAsGivesAPath;
        bool cleared;
    };
    // Yes followed by a cancelled Save As must stop New; only No or an actual save let it clear
    // the music.
    const Case cases[] = {
        {"No", MessageAnswer::No, false, true},
        {"Yes, then Save As cancelled", MessageAnswer::Yes, false, false},
        {"Yes, then saved", MessageAnswer::Yes, true, true},
    };
    TempDir files;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing and inserting again makes the music changed at the start of every case.
        musClear(music);
        musInsertNote(music, 0, 0, 60, 32);
        boxes.clear();
        boxes.answerWith(c.answer);
        dialogs.clear();
        if (c.saveAsGivesAPath)
            dialogAnswers.push_back(files.file("kept.rwm"));
        frame->onCommand(57600);
        EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Save current file?"});
        EXPECT_EQ(boxes.entries()[0].buttons, MessageButtons::YesNo);
        EXPECT_EQ(musGetDuradLength(music) == 0, c.cleared);
    }
}

TEST_F(Commands, ShortcutsPressedInAChildWindowReachTheFrame)
{
    frame->show();
    QWidget* child = frame->staffChild();
    QApplication::setActiveWindow(frame);
    child->setFocus();
    const struct {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool asks;
        bool empties;
    } cases[] = {
        {"Ctrl+N asks to save, then clears", Qt::Key_N, Qt::ControlModifier, true, true},
        {"Ctrl+Z takes the note back", Qt::Key_Z, Qt::ControlModifier, false, true},
        {"F6 does nothing", Qt::Key_F6, Qt::NoModifier, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        musClear(music);
        musInsertNote(music, 0, 0, 60, 32);
        boxes.clear();
        boxes.answerWith(MessageAnswer::No);
        QTest::keyClick(child, c.key, c.modifiers);
        EXPECT_EQ(boxes.texts(), c.asks ? std::vector<std::string>{"Save current file?"} : std::vector<std::string>{});
        EXPECT_EQ(musGetDuradLength(music) == 0, c.empties);
    }
}

TEST_F(Commands, AnUnchangedMusicIsClearedWithoutAQuestion)
{
    musInsertNote(music, 0, 0, 60, 32);
    TempDir files;
    // After the save the music is unchanged, so New must not ask.
    musFileSave(music, files.file("a.rwm").c_str());
    frame->onCommand(57600);
    EXPECT_TRUE(boxes.entries().empty());
    EXPECT_EQ(musGetDuradLength(music), 0u);
    EXPECT_EQ(frame->windowTitle(), "Orlim");
}

TEST_F(Commands, ExitAndRecentFileOpenAskToSaveAsWell)
{
    TempDir files;
    const std::string path = savedDocument(files, "other.rwm");
    app->recentFiles().add(path);
    musInsertNote(music, 0, 0, 60, 32);
    boxes.answerWith(MessageAnswer::Yes);

    // 57616 opens the first recent file; Yes leads to a Save As with nothing queued, so the open
    // stops and the title stays.
    frame->onCommand(57616);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Save current file?"});
    EXPECT_EQ(frame->windowTitle(), "Orlim");

    boxes.clear();
    EXPECT_FALSE(frame->close());
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Save current file?"});
    EXPECT_TRUE(frame->isVisible());

    boxes.clear();
    boxes.answerWith(MessageAnswer::No);
    // Answered No, the recent file opens and replaces the changed music, which then counts as
    // unchanged, so closing is allowed and frees the audition music.
    frame->onCommand(57616);
    EXPECT_EQ(frame->windowTitle(), QString::fromStdString("Orlim Durad-" + path));
    EXPECT_EQ(musIsChanged(music), 0);
    EXPECT_TRUE(frame->close());
    EXPECT_EQ(frame->auditionMusic(), nullptr);
}

TEST_F(Commands, TheRecentFilesAppearInTheFileMenu)
{
    app->recentFiles().add("/m/a.rwm");
    app->recentFiles().add("/m/b.mid");
    QMenu* file = frame->menuBar()->actions().first()->menu();
    // The recent entries are filled in when the menu is about to show, newest first, numbered &1,
    // &2.
    emit file->aboutToShow();
    QStringList texts;
    for (QAction* action : file->actions())
        if (!action->isSeparator())
            texts << action->text();
    EXPECT_EQ(texts, (QStringList{"&New", "&Open...", "&Save", "Save &As...", "Save Wave", "&Export",
                                  "&1 /m/b.mid", "&2 /m/a.rwm", "E&xit"}));
    // 57617 is the second recent entry, matching 57616 for the first.
    EXPECT_EQ(frame->commandAction(57617)->text(), "&2 /m/a.rwm");
}

TEST_F(Commands, HidingTheTopChildGivesTheFocusToTheNextVisibleOne)
{
    QMdiArea* area = frame->mdiArea();
    // Activating studio, sound and staff in turn leaves staff on top with sound just below it.
    area->setActiveSubWindow(frame->studioChild());
    area->setActiveSubWindow(frame->soundChild());
    area->setActiveSubWindow(frame->staffChild());
    frame->onCommand(32796);
    EXPECT_FALSE(frame->staffChild()->isVisible());
    EXPECT_EQ(area->activeSubWindow(), frame->soundChild());

    frame->onCommand(32796);
    EXPECT_TRUE(frame->staffChild()->isVisible());
    EXPECT_EQ(area->activeSubWindow(), frame->staffChild());

    // The first press hides the visible studio child and the second shows it again and activates
    // it.
    frame->onCommand(32884);
    frame->onCommand(32884);
    EXPECT_TRUE(frame->studioChild()->isVisible());
    EXPECT_EQ(area->activeSubWindow(), frame->studioChild());
}

TEST_F(Commands, ClosingAChildFrameOnlyHidesIt)
{
    // close() is refused, so all three subwindows remain, one of them hidden.
    EXPECT_FALSE(frame->soundChild()->close());
    EXPECT_FALSE(frame->soundChild()->isVisible());
    EXPECT_EQ(frame->mdiArea()->subWindowList().size(), 3);
}

TEST_F(Commands, TheBarTogglesHideAndShowTheBarsAndMarkTheirEntries)
{
    struct Case {
        int id;
        QWidget* bar;
    };
    // Each toggle hides its bar and clears the check mark, then shows the bar and sets the mark
    // again.
    const Case cases[] = {{32881, frame->mainToolBar()}, {32880, frame->playBar()},
                          {59393, frame->statusBar()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(c.bar->isVisible());
        frame->onCommand(c.id);
        EXPECT_FALSE(c.bar->isVisible());
        EXPECT_FALSE(frame->commandAction(c.id)->isChecked());
        frame->onCommand(c.id);
        EXPECT_TRUE(c.bar->isVisible());
        EXPECT_TRUE(frame->commandAction(c.id)->isChecked());
    }
    EXPECT_EQ(frame->toolBarArea(frame->playBar()), Qt::TopToolBarArea);
}

TEST_F(Commands, HelpOpensTheHelpFileOfTheInstallationFolder)
{
    std::vector<std::string> opened;
    // The opener is replaced, so the path is recorded and nothing is launched.
    frame->setDocumentOpener([&](const std::string& path) { opened.push_back(path); });
    frame->onCommand(32885);
    EXPECT_EQ(opened, std::vector<std::string>{appendFileName(installationFolder(), "orlim.chm")});
}

TEST(AboutBox, ShowsItsCaptionVersionAndOk)
{
    CAboutDlg about;
    EXPECT_EQ(about.windowTitle(), "About Orlim");
    EXPECT_EQ(about.property("resourceId").toInt(), 100);
    QStringList texts;
    // Only labels with text are collected, so the version line must be the only text.
    for (QLabel* label : about.findChildren<QLabel*>())
        if (!label->text().isEmpty())
            texts << label->text();
    EXPECT_EQ(texts, QStringList{"Orlim Version 1.0"});
}

TEST_F(Commands, AFileNamedOnTheCommandLineOpensByItsFullPath)
{
    TempDir files;
    const std::string path = savedDocument(files, "Song.rwm");
    const std::string previousFolder = QDir::currentPath().toStdString();
    // Changes the working folder so the bare name resolves to the file, and changes it back before
    // any check so that later tests run from the usual folder.
    ASSERT_EQ(chdir(files.path().c_str()), 0);
    const bool opened = app->openCommandLineFile({"orlim", "Song.rwm"});
    ASSERT_EQ(chdir(previousFolder.c_str()), 0);

    EXPECT_TRUE(opened);
    EXPECT_EQ(frame->windowTitle(), QString::fromStdString("Orlim Durad-" + path));
    EXPECT_EQ(musGetDuradLength(music), 32u);
    EXPECT_EQ(app->recentFiles().entries(), std::vector<std::string>{path});
}

TEST_F(Commands, ACommandLineWithoutAFileOpensNothing)
{
    // Neither a missing argument nor an empty one may open anything or touch the title and the
    // recent list.
    const QStringList commandLines[] = {{"orlim"}, {"orlim", ""}};
    for (const QStringList& arguments : commandLines) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        EXPECT_FALSE(app->openCommandLineFile(arguments));
        EXPECT_EQ(frame->windowTitle(), "Orlim");
        EXPECT_TRUE(app->recentFiles().entries().empty());
    }
}

} // namespace
} // namespace orlim::testing
