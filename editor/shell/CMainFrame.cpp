/*
 * Builds the editor's main window: an MDI area with the staff, sound and studio child frames,
 * menus and toolbars made of QActions keyed by command id, and a status bar whose message pane
 * shows status tips. Every action calls onCommand with its id. onCommand refuses most commands
 * while music plays, handles the frame's own commands and passes the rest to the active view. File
 * commands work on the shared document music through the engine's mus calls, ask for paths through
 * the injected file dialog, and mark the application busy while a file opens or saves. Menu
 * visibility and the enabled state of the edit and undo commands are computed again when a menu is
 * about to show or the active child changes.
 */
#include "editor/shell/CMainFrame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>

#include "editor/dialogs/CDuradInfoDlg.h"
#include "editor/dialogs/CPlayerDlg.h"
#include "editor/plugins/CMidiPresetDlg.h"
#include "editor/plugins/CRegisterPluginDlg.h"
#include "editor/shell/CAboutDlg.h"
#include "editor/shell/CEditorApp.h"
#include "editor/shell/CPlayBar.h"
#include "editor/shell/ChildFrames.h"
#include "editor/common/CommandIds.h"
#include "editor/common/EditorView.h"
#include "editor/shell/EditorSettings.h"
#include "editor/shell/ResourceImages.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/qt/Shell.h"
#include "tools/musicxml/MusicXmlExport.h"

namespace orlim {
namespace {

using namespace command;

constexpr const char* kTitle = "Orlim";
// After an open or a save the title is this prefix followed by the file's full path.
constexpr const char* kTitlePrefix = "Orlim Durad-";
constexpr const char* kIdleMessage = "Ready";

// Filters in 'description|patterns|...||' form: pairs of a description and semicolon-separated
// patterns, closed by an empty pair.
constexpr const char* kOpenFilter = "All recognizable music file(*.rwm,*.mid)|*.rwm;*.mid|"
                                    "Wave based music file(*.rwm)|*.rwm|MIDI file(*.mid)|*.mid|"
                                    "All File(*.*)|*.*||";
constexpr const char* kSaveFilter = "Wave Based Durad(*.rwm)|*.rwm|All File(*.*)|*.*||";
constexpr const char* kMidiFilter = "MIDI file(*.mid)|*.mid|All File(*.*)|*.*||";
constexpr const char* kMusicXmlFilter = "MusicXML(*.musicxml)|*.musicxml|Compressed MusicXML(*.mxl)|*.mxl|"
                                        "All File(*.*)|*.*||";

constexpr const char* kStopFirst = "Please Stop playing first.";
constexpr const char* kStopForOperation =
    "You can't do this operation for music is playing,Please stop playing first!";
constexpr const char* kStopForExit =
    "The music is playing, You can't exit now.Please stop playing first!";
constexpr const char* kAskToSave = "Save current file?";

// While a music plays only these get through: Stop, the view-showing buttons,
// Cascade and Tile.
bool passesWhilePlaying(int id)
{
    switch (id) {
    case kStop:
    case kShowStaff:
    case kShowSound:
    case kShowStudio:
    case kCascade:
    case kTile: return true;
    default: return false;
    }
}

// Sets the busy flag and the wait cursor for the life of the scope.
class BusyScope {
public:
    BusyScope()
    {
        // Without an application object only the cursor changes.
        if (CEditorApp* app = CEditorApp::instance())
            app->setBusy(true);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyScope()
    {
        QApplication::restoreOverrideCursor();
        if (CEditorApp* app = CEditorApp::instance())
            app->setBusy(false);
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
};

void addToRecentFiles(const std::string& path)
{
    // Nothing is recorded when there is no application object.
    if (CEditorApp* app = CEditorApp::instance())
        app->recentFiles().add(path);
}

} // namespace

CMainFrame::CMainFrame()
{
    setProperty("resourceId", resource::kMainFrame);
    setWindowTitle(kTitle);
    setWindowIcon(resourceIcon(resource::kMainFrame));
    mdiArea_ = new QMdiArea;
    setCentralWidget(mdiArea_);
    // Both the edit commands and the menu visibility follow the active child, also when no child
    // is active.
    connect(mdiArea_, &QMdiArea::subWindowActivated, this, [this] {
        updateMenus();
        updateEditCommands();
    });

    createMenus();
    createToolBars();
    createStatusBar();
    updateMenus();
    resize(800, 600);

    // Zero, so the player dialog starts with no request flag set until the user accepts it once.
    requestFlags_ = 0;
    // A separate music with no window, used for auditions, which the frame deletes on close or
    // destruction.
    audition_ = musCreateDurad(nullptr);
}

CMainFrame::~CMainFrame()
{
    // The child windows go after this object; what they signal on the way must not
    // reach it any more.
    QObject::disconnect(mdiArea_, nullptr, this, nullptr);
    for (QMenu* menu : {fileMenu_, viewMenu_, windowMenu_})
        QObject::disconnect(menu, nullptr, this, nullptr);
    musDeleteDurad(audition_);
}

// --- Frame creation -----------------------------------------------------------------

QAction* CMainFrame::addCommand(QMenu* menu, int id, const QString& text, const QString& prompt,
                                const QList<QKeySequence>& keys)
{
    auto* action = new QAction(text, this);
    action->setData(id);
    // The prompt's text before '\n' becomes the status tip and the rest the tool tip. For example,
    // 'Create a new document\nNew' gives 'Create a new document' and 'New'. Without a '\n',
    // left(-1) gives the whole prompt and no tool tip is set.
    const qsizetype tip = prompt.indexOf('\n');
    action->setStatusTip(prompt.left(tip));
    if (tip >= 0)
        action->setToolTip(prompt.mid(tip + 1));
    action->setShortcuts(keys);
    connect(action, &QAction::triggered, this, [this, id] { onCommand(id); });
    // On the frame itself too, so that the shortcuts work in every child window and
    // whichever menu bar is showing.
    addAction(action);
    if (menu)
        menu->addAction(action);
    // One action per id: a second addCommand with the same id replaces the lookup entry, so
    // commandAction finds the newest.
    actions_[id] = action;
    return action;
}

void CMainFrame::createMenus()
{
    QMenuBar* bar = menuBar();

    fileMenu_ = bar->addMenu("&File");
    addCommand(fileMenu_, kNew, "&New", "Create a new document\nNew", {QKeySequence("Ctrl+N")});
    addCommand(fileMenu_, kOpen, "&Open...", "Open an existed music file");
    addCommand(fileMenu_, kSave, "&Save", "Save the music");
    addCommand(fileMenu_, kSaveAs, "Save &As...", "Save the music as a new file");
    addCommand(fileMenu_, kSaveWave, "Save Wave");
    QMenu* exportMenu = fileMenu_->addMenu("&Export");
    addCommand(exportMenu, kExportMidi, "&MIDI File...", "Write the music as a Standard MIDI File");
    addCommand(exportMenu, kExportMusicXml, "Music&XML...", "Write the score as MusicXML for notation programs");
    fileMenu_->addSeparator();
    // The recent files are inserted before this separator each time the File menu opens.
    recentFilesEnd_ = fileMenu_->addSeparator();
    addCommand(fileMenu_, kExit, "E&xit", "Quit the application; prompts to save documents\nExit");
    connect(fileMenu_, &QMenu::aboutToShow, this, [this] { updateRecentFileMenu(); });
    updateRecentFileMenu();

    editMenu_ = bar->addMenu("&Edit");
    // Cut, copy, paste and delete belong to the staff view; without it they stay off.
    const QList<QAction*> clipboard = {
        addCommand(editMenu_, kCut, "Cu&t", "Cut the selection and put it on the Clipboard\nCut",
                   {QKeySequence("Ctrl+X"), QKeySequence("Shift+Del")}),
        addCommand(editMenu_, kCopy, "&Copy",
                   "Copy the selection and put it on the Clipboard\nCopy",
                   {QKeySequence("Ctrl+C"), QKeySequence("Ctrl+Ins")}),
        addCommand(editMenu_, kPaste, "&Paste", "Insert Clipboard contents\nPaste",
                   {QKeySequence("Ctrl+V"), QKeySequence("Shift+Ins")}),
        addCommand(editMenu_, kDelete, "&Delete", "Erase the selection\nErase"),
    };
    // They stay off until updateEditCommands finds a view that allows them.
    for (QAction* action : clipboard)
        action->setEnabled(false);
    // Edit has two aboutToShow handlers: this one for the clipboard commands, and the later one
    // for undo and redo.
    connect(editMenu_, &QMenu::aboutToShow, this, [this] { updateEditCommands(); });
    editMenu_->addSeparator();
    addCommand(editMenu_, kUndo, "&Undo", "Undo the last action\nUndo",
               {QKeySequence("Ctrl+Z"), QKeySequence("Alt+Backspace")});
    addCommand(editMenu_, kRedo, "&Redo", "Redo the previously undone action\nRedo",
               {QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")});
    connect(editMenu_, &QMenu::aboutToShow, this, [this] { updateUndoCommands(); });
    // Sets undo and redo once while the frame is built. Afterwards they are refreshed when Edit
    // opens and after each undo or redo.
    updateUndoCommands();
    editMenu_->addSeparator();
    addCommand(editMenu_, kDuradInformation, "Durad Infomatin");

    viewMenu_ = bar->addMenu("&View");
    // Checkable; updateMenus sets the marks from the bars' visibility.
    addCommand(viewMenu_, kMainToolBar, "&MainToolbar")->setCheckable(true);
    addCommand(viewMenu_, kPlayBar, "&Play Bar")->setCheckable(true);
    addCommand(viewMenu_, kStatusBar, "S&tatus Bar", "Show or hide the status bar\nToggle StatusBar")
        ->setCheckable(true);
    viewMenu_->addSeparator();
    addCommand(viewMenu_, kToggleStaff, "&Staff", "Show staff view");
    addCommand(viewMenu_, kToggleSound, "S&ound", "Show sound view");
    addCommand(viewMenu_, kToggleStudio, "S&tudio", "Show studio view");
    connect(viewMenu_, &QMenu::aboutToShow, this, [this] { updateMenus(); });

    playMenu_ = bar->addMenu("&Play");
    addCommand(playMenu_, kPlay, "&Play", "Play the music");
    addCommand(playMenu_, kRewind, "Rewind", "Rewind the play positon");
    addCommand(playMenu_, kForward, "Forward", "Forward the play position");
    addCommand(playMenu_, kStop, "Stop", "Stop playing");

    QMenu* option = bar->addMenu("&Option");
    addCommand(option, kRegisterPlugins, "Register Plug-ins", "Add new sound source");
    addCommand(option, kPlayer, "Player", "Set player parameters");
    addCommand(option, kSetMidiPreset, "Set MIDI Preset");

    windowMenu_ = bar->addMenu("&Window");
    addCommand(windowMenu_, kCascade, "&Cascade", "Arrange windows so they overlap\nCascade Windows");
    addCommand(windowMenu_, kTile, "&Tile", "Arrange windows as non-overlapping tiles\nTile Windows");
    addCommand(windowMenu_, kArrangeIcons, "&Arrange Icons",
               "Arrange icons at the bottom of the window\nArrange Icons");
    connect(windowMenu_, &QMenu::aboutToShow, this, [this] { updateMenus(); });

    QMenu* help = bar->addMenu("&Help");
    addCommand(help, kHelpContents, "&Contents");
    addCommand(help, kAbout, "&About Orlim...",
               "Display program information, version number and copyright\nAbout");

    // Shortcuts without a menu entry; nothing handles them.
    addCommand(nullptr, kNextPane, "Next Pane", {}, {QKeySequence("F6")});
    addCommand(nullptr, kPreviousPane, "Previous Pane", {}, {QKeySequence("Shift+F6")});
}

void CMainFrame::createToolBars()
{
    mainToolBar_ = new QToolBar("Standard", this);
    mainToolBar_->setObjectName("mainToolBar");
    mainToolBar_->setProperty("resourceId", resource::kMainFrame);
    mainToolBar_->setIconSize(QSize(16, 15));
    // 0 marks a separator. The view buttons have no menu entry, so the loop creates them here as
    // actions without a menu, with short names.
    const int buttons[] = {kNew, kOpen, kSave, 0, kCut, kCopy, kPaste, kDelete, 0,
                           kShowStaff, kShowSound, kShowStudio, 0, kAbout};
    for (const int id : buttons) {
        if (id == 0) {
            mainToolBar_->addSeparator();
            continue;
        }
        QAction* action = commandAction(id);
        if (!action)
            action = addCommand(nullptr, id, id == kShowStaff   ? "Staff"
                                             : id == kShowSound ? "Sound"
                                                                : "Studio");
        // The icon is chosen by command id and also shows wherever the action sits in a menu.
        action->setIcon(QIcon(toolBarImage(id)));
        mainToolBar_->addAction(action);
    }
    // The play bar is built after the main toolbar and docked after it in the top area.
    playBar_ = new CPlayBar(*this);
    addToolBar(Qt::TopToolBarArea, mainToolBar_);
    addToolBar(Qt::TopToolBarArea, playBar_);
}

void CMainFrame::createStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setStyleSheet("QStatusBar::item { border: none; }");
    // Every pane is a sunken label tagged with its resource id.
    auto pane = [](const QString& text, int id) {
        auto* label = new QLabel(text);
        label->setProperty("resourceId", id);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        return label;
    };
    messagePane_ = pane(kIdleMessage, resource::kMessagePane);
    positionPane_ = pane({}, resource::kPositionPane);
    positionPane_->setFrameStyle(QFrame::NoFrame);
    // Wide enough for text the size of '0000,0000MB' in the bar's font.
    positionPane_->setMinimumWidth(positionPane_->fontMetrics().horizontalAdvance("0000,0000MB"));
    bar->addWidget(messagePane_, 1);
    bar->addWidget(positionPane_, 1);
    // The keyboard's lock states cannot be read portably; the panes show their names.
    bar->addPermanentWidget(pane("CAP", resource::kCapsPane));
    bar->addPermanentWidget(pane("NUM", resource::kNumPane));
    bar->addPermanentWidget(pane("SCRL", resource::kScrollPane));
}

void CMainFrame::createChildFrames()
{
    // Each child sends its view commands through onViewCommand with its own view, so they pass the
    // same while-playing check as menu commands. Only the staff view reports changes of its
    // command state. The children take music_, so setMusic must come first.
    staffChild_ = new CStaffFrame(music_, [this](int id) { onViewCommand(staffChild_->editorView(), id); });
    staffChild_->editorView()->setCommandStateListener([this] { updateEditCommands(); });
    soundChild_ = new CSoundFrame(music_, [this](int id) { onViewCommand(soundChild_->editorView(), id); });
    studioChild_ = new CStudioFrame(music_, [this](int id) { onViewCommand(studioChild_->editorView(), id); });
    // Cascaded as a new MDI child would be, each a step below and right of the last.
    const QSize size(520, 340);
    // Gives offsets of 0, 28 and 56 pixels for staff, sound and studio, each frame 520 by 340.
    int step = 0;
    for (CChildFrame* child : {staffChild_, soundChild_, studioChild_}) {
        mdiArea_->addSubWindow(child);
        child->setGeometry(QRect(QPoint(step, step), size));
        child->show();
        step += 28;
    }
}

// Menu 129 while a child frame is active, menu 128 (without Edit and Play) otherwise;
// the marks of the bar toggles follow the bars.
void CMainFrame::updateMenus()
{
    const bool childActive = mdiArea_->activeSubWindow() != nullptr;
    editMenu_->menuAction()->setVisible(childActive);
    playMenu_->menuAction()->setVisible(childActive);
    actions_[kMainToolBar]->setChecked(mainToolBar_ && mainToolBar_->isVisible());
    actions_[kPlayBar]->setChecked(playBar_ && playBar_->isVisible());
    actions_[kStatusBar]->setChecked(statusBar()->isVisible());
}

void CMainFrame::updateRecentFileMenu()
{
    // The old entries leave the menu, the command map and memory before the rebuild, so the ids
    // from kRecentFile1 on always match the current entries.
    for (QAction* action : recentFileActions_) {
        fileMenu_->removeAction(action);
        actions_.erase(action->data().toInt());
        delete action;
    }
    recentFileActions_.clear();
    CEditorApp* app = CEditorApp::instance();
    if (!app || app->recentFiles().entries().empty()) {
        // With no entries, a disabled 'Recent File' line holds the place.
        QAction* placeholder = addCommand(nullptr, kRecentFile1, "Recent File", {});
        placeholder->setEnabled(false);
        fileMenu_->insertAction(recentFilesEnd_, placeholder);
        recentFileActions_ << placeholder;
        return;
    }
    const std::vector<std::string>& entries = app->recentFiles().entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Numbered from 1 with an accelerator. For example, the first entry '/m/a.rwm' shows as
        // '&1 /m/a.rwm' under id kRecentFile1.
        QString text = QString("&%1 %2").arg(i + 1).arg(QString::fromStdString(entries[i]));
        QAction* action =
            addCommand(nullptr, kRecentFile1 + static_cast<int>(i), text, {});
        fileMenu_->insertAction(recentFilesEnd_, action);
        recentFileActions_ << action;
    }
}

// Cut, Copy, Paste and Delete follow what the active view can do now.
void CMainFrame::updateEditCommands()
{
    EditorView* view = activeView(mdiArea_);
    // With no active view, all four go off.
    for (const int id : {kCut, kCopy, kPaste, kDelete})
        actions_[id]->setEnabled(view && view->isCommandEnabled(id));
}

QAction* CMainFrame::commandAction(int id) const
{
    const auto found = actions_.find(id);
    return found == actions_.end() ? nullptr : found->second;
}

bool CMainFrame::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
        // Status tips of hovered actions land in the message pane, and an empty tip puts back
        // 'Ready'.
        messagePane_->setText(tip.isEmpty() ? QString(kIdleMessage) : tip);
        return true;
    }
    return QMainWindow::event(event);
}

// --- Commands -----------------------------------------------------------------------

void CMainFrame::onCommand(int id)
{
    // Checked before dispatch, so Exit, Save and the rest are refused with one message while
    // playing. Only the ids listed in passesWhilePlaying get through.
    if (isMusicPlaying() && !passesWhilePlaying(id)) {
        messageBox(window(), kStopFirst);
        return;
    }
    switch (id) {
    case kNew: fileNew(); break;
    case kOpen: fileOpen(); break;
    case kSave: fileSave(); break;
    case kSaveAs: fileSaveAs(); break;
    case kSaveWave: saveWave(); break;
    case kExportMidi: exportMidi(); break;
    case kExportMusicXml: exportMusicXml(); break;
    case kDuradInformation: duradInformation(); break;
    case kExit: close(); break;
    case kUndo: undo(); break;
    case kRedo: redo(); break;
    case kMainToolBar: toggleBar(mainToolBar_); break;
    case kPlayBar: toggleBar(playBar_); break;
    case kStatusBar:
        statusBar()->setVisible(!statusBar()->isVisible());
        updateMenus();
        break;
    case kToggleStaff: toggleChild(staffChild_); break;
    case kToggleSound: toggleChild(soundChild_); break;
    case kToggleStudio: toggleChild(studioChild_); break;
    case kShowStaff: showChildFrame(staffChild_); break;
    case kShowSound: showChildFrame(soundChild_); break;
    case kShowStudio: showChildFrame(studioChild_); break;
    case kPlay: play(); break;
    case kStop: musEndPlay(); break;
    case kRewind: rewind(); break;
    case kForward: forward(); break;
    case kToStart: toStart(); break;
    case kCascade: mdiArea_->cascadeSubWindows(); break;
    case kTile: mdiArea_->tileSubWindows(); break;
    case kArrangeIcons: arrangeIcons(); break;
    case kHelpContents: helpContents(); break;
    // A modal dialog on the stack that returns nothing.
    case kAbout: CAboutDlg(this).exec(); break;
    case kPlayer: setPlayer(); break;
    case kRegisterPlugins: registerPlugins(); break;
    case kSetMidiPreset: setMidiPreset(); break;
    default:
        // Recent-file ids map to indexes from 0. Any other id goes to the active view, which may
        // be null.
        if (id >= kRecentFile1 && id < kRecentFile1 + kRecentFileCount)
            openRecentFile(id - kRecentFile1);
        else
            onViewCommand(activeView(mdiArea_), id);
        break;
    }
}

void CMainFrame::onViewCommand(EditorView* view, int id)
{
    // Repeats the check for commands that come straight from the child frames.
    if (isMusicPlaying() && !passesWhilePlaying(id)) {
        messageBox(window(), kStopFirst);
        return;
    }
    if (view)
        view->handleCommand(id);
}

void CMainFrame::updateUndoCommands()
{
    // Each is on only when the engine answers exactly 1.
    actions_[kUndo]->setEnabled(musCanUndo(music_) == 1);
    actions_[kRedo]->setEnabled(musCanRedo(music_) == 1);
}

void CMainFrame::undo()
{
    musUndo(music_);
    updateUndoCommands();
}

void CMainFrame::redo()
{
    musRedo(music_);
    updateUndoCommands();
}

bool CMainFrame::refusedWhilePlaying()
{
    if (!isMusicPlaying())
        return false;
    messageBox(window(), kStopForOperation);
    return true;
}

// True when the command may go on: nothing to save, the user said No, or the save
// really happened.
bool CMainFrame::askToSave()
{
    // An unchanged music never asks.
    if (!musIsChanged(music_))
        return true;
    if (messageBox(window(), kAskToSave, kOrlimCaption, MessageButtons::YesNo) != MessageAnswer::Yes)
        return true;
    // Yes lets the command go on only when the save happened and left the music unchanged, so a
    // cancelled Save As stops the command.
    return fileSave() && !musIsChanged(music_);
}

void CMainFrame::fileNew()
{
    if (refusedWhilePlaying() || !askToSave())
        return;
    // Clears the document music in place; the title and the recent files stay as they are.
    musClear(music_);
}

void CMainFrame::fileOpen()
{
    if (refusedWhilePlaying() || !askToSave())
        return;
    const auto path = askForFile({FileDialogRequest::Kind::Open, kOpenFilter, {}, {}});
    if (!path)
        return;
    // The engine gets the current preset before opening, since a MIDI file is given its sources
    // through the preset when imported.
    musSetMIDPreset(midiPresetPath().c_str());
    {
        // The busy scope covers the load and the recent-file update; the title changes after the
        // cursor comes back.
        BusyScope busy;
        musFileOpen(music_, path->c_str());
        addToRecentFiles(*path);
    }
    setTitleFromPath(*path);
}

bool CMainFrame::openNamedFile(const std::string& path)
{
    // Returns false only when playback or the save question stopped the open.
    if (refusedWhilePlaying() || !askToSave())
        return false;
    {
        BusyScope busy;
        musSetMIDPreset(midiPresetPath().c_str());
        musFileOpen(music_, path.c_str());
        addToRecentFiles(path);
    }
    setTitleFromPath(path);
    return true;
}

void CMainFrame::openRecentFile(int index)
{
    CEditorApp* app = CEditorApp::instance();
    // An index at or past the end of the list does nothing.
    if (!app || index >= static_cast<int>(app->recentFiles().entries().size()))
        return;
    // A copy: opening reorders the list.
    const std::string path = app->recentFiles().entries()[static_cast<std::size_t>(index)];
    app->openDocumentFile(path);
}

bool CMainFrame::fileSave()
{
    if (refusedWhilePlaying())
        return false;
    const std::string path = musFileName(music_);
    // A music never saved, or one whose name isDocumentPath rejects, goes through Save As instead.
    if (path.empty() || !isDocumentPath(path))
        return fileSaveAs();
    // Success means musFileSave answered exactly 1.
    return musFileSave(music_, path.c_str()) == 1;
}

bool CMainFrame::fileSaveAs()
{
    if (refusedWhilePlaying())
        return false;
    // The suggested name comes from the music's current name with '.rwm', and 'rwm' is the default
    // suffix.
    const auto path = askForFile({FileDialogRequest::Kind::Save, kSaveFilter,
                                  defaultFileName(musFileName(music_), ".rwm"), "rwm"});
    if (!path)
        return false;
    int saved = 0;
    {
        BusyScope busy;
        saved = musFileSave(music_, path->c_str());
        addToRecentFiles(*path);
    }
    setTitleFromPath(*path);
    // True only when the engine answered 1.
    return saved == 1;
}

// Export writes another file and leaves the document, its name, title and changed
// flag as they are.
void CMainFrame::exportMidi()
{
    if (refusedWhilePlaying())
        return;
    const auto path = askForFile({FileDialogRequest::Kind::Save, kMidiFilter,
                                  defaultFileName(musFileName(music_), ".mid"), "mid"});
    if (!path)
        return;
    BusyScope busy;
    // The export gets the current preset before writing, as an open does.
    musSetMIDPreset(midiPresetPath().c_str());
    musExportMidi(music_, path->c_str());
}

void CMainFrame::exportMusicXml()
{
    if (refusedWhilePlaying())
        return;
    const auto path = askForFile({FileDialogRequest::Kind::Save, kMusicXmlFilter,
                                  defaultFileName(musFileName(music_), ".musicxml"), "musicxml"});
    if (!path)
        return;
    // The container follows the chosen name: '.mxl' in any case, as in 'Song.MXL', gives a
    // compressed file, and any other name a plain one.
    const bool compressed = QString::fromStdString(*path).endsWith(".mxl", Qt::CaseInsensitive);
    BusyScope busy;
    // The preset file is passed as installedFilePath of the stored preset name.
    orlim::exportMusicXml(music_, *path, installedFilePath(midiPresetPath()),
                          compressed ? MusicXmlContainer::Compressed : MusicXmlContainer::Plain);
}

void CMainFrame::setTitleFromPath(const std::string& path)
{
    setWindowTitle(kTitlePrefix + QString::fromStdString(path));
}

void CMainFrame::duradInformation()
{
    DuradInfo info{};
    musGetDuradInfo(music_, &info);
    // Null strings from the engine become empty fields.
    const auto text = [](const char* value) { return QString::fromUtf8(value ? value : ""); };
    CDuradInfoDlg dialog({text(info.name), text(info.author), text(info.executant), text(info.copyright),
                          text(info.comment)},
                         this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const DuradTexts texts = dialog.texts();
    // These copies must outlive musSetDuradInfo, because info only points at their buffers.
    const std::string name = texts.name.toStdString();
    const std::string author = texts.author.toStdString();
    const std::string executant = texts.executant.toStdString();
    const std::string copyright = texts.copyright.toStdString();
    const std::string comment = texts.comment.toStdString();
    info.name = name.c_str();
    info.author = author.c_str();
    info.executant = executant.c_str();
    info.copyright = copyright.c_str();
    info.comment = comment.c_str();
    musSetDuradInfo(music_, &info);
}

std::optional<std::string> CMainFrame::askForFile(const FileDialogRequest& request)
{
    // With no file dialog set, every request answers nothing, as Cancel would.
    return fileDialog_ ? fileDialog_(this, request) : std::nullopt;
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // Closing is refused while playing and when the save question stops it. Only after both checks
    // pass is the audition music deleted and the close accepted.
    if (isMusicPlaying()) {
        messageBox(window(), kStopForExit);
        event->ignore();
        return;
    }
    if (!askToSave()) {
        event->ignore();
        return;
    }
    musDeleteDurad(audition_);
    // Set to null so that the destructor passes null rather than the deleted music.
    audition_ = nullptr;
    event->accept();
}

// --- View commands ------------------------------------------------------------------

void CMainFrame::toggleChild(CChildFrame* child)
{
    // The Staff, Sound and Studio menu entries switch a frame on and off, while the toolbar
    // buttons only show it.
    if (child->isVisible())
        hideChildFrame(child);
    else
        showChildFrame(child);
}

void CMainFrame::toggleBar(QToolBar* bar)
{
    if (bar->isVisible()) {
        bar->hide();
    } else {
        // Docked again at its default place, the end of the top dock.
        addToolBar(Qt::TopToolBarArea, bar);
        bar->show();
    }
    // The check marks follow the new visibility.
    updateMenus();
}

// Minimized child frames go to a row along the bottom of the client area.
void CMainFrame::arrangeIcons()
{
    int x = 0;
    for (QMdiSubWindow* child : mdiArea_->subWindowList()) {
        // Hidden frames and frames that are not minimized keep their places. For example, two
        // minimized frames 160 wide go to x=0 and x=160 at the bottom of the viewport.
        if (!child->isVisible() || !child->isMinimized())
            continue;
        const QSize size = child->size();
        child->move(x, mdiArea_->viewport()->height() - size.height());
        x += size.width();
    }
}

void CMainFrame::registerPlugins()
{
    CRegisterPluginDlg dialog(
        [this](QWidget*) {
            // The picker only asks for a path; checking and copying the library happen in
            // registerPlugin.
            return askForFile({FileDialogRequest::Kind::Open,
                               "Orlim Durad Source Plug-ins(*.dll)|*.dll|All File(*.*)|*.*||", {}, "dll"});
        },
        this);
    dialog.exec();
}

void CMainFrame::setMidiPreset()
{
    constexpr const char* kPresetFilter = "MIDI Source Preset(*.pre)|*.pre||";
    CMidiPresetDlg::Pickers pickers;
    pickers.openFile = [this](QWidget*) { return askForFile({FileDialogRequest::Kind::Open, kPresetFilter, {}, {}}); };
    pickers.saveFile = [this](QWidget*) {
        return askForFile({FileDialogRequest::Kind::Save, kPresetFilter, {}, "pre"});
    };
    // An accepted picker with no chosen library counts as Cancel.
    pickers.plugin = [](QWidget* parent) -> std::optional<std::string> {
        CGetPluginDlg picker(plugins::PluginKind::Source, parent);
        if (picker.exec() != QDialog::Accepted || picker.chosen().empty())
            return std::nullopt;
        return picker.chosen();
    };
    CMidiPresetDlg dialog(std::move(pickers), this);
    dialog.exec();
}

void CMainFrame::setPlayer()
{
    // requestFlags_ changes only when the dialog is accepted.
    CPlayerDlg dialog(requestFlags_, this);
    if (dialog.exec() == QDialog::Accepted)
        requestFlags_ = dialog.flags();
}

void CMainFrame::helpContents()
{
    // The help file is looked for in the installation folder and handed to the injected document
    // opener.
    const std::string path = appendFileName(installationFolder(), "orlim.chm");
    documentOpener_(path);
}

void CMainFrame::focusActiveView()
{
    // Falls back to the frame itself when no child is active or the child has no view.
    auto* child = dynamic_cast<CChildFrame*>(mdiArea_->activeSubWindow());
    if (child && child->view())
        child->view()->setFocus();
    else
        setFocus();
}

} // namespace orlim
