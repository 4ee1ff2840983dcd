/*
 * Runs the editor's start-up and exit around a process-wide application pointer. The constructor
 * sets the pointer, and the destructor clears it only while it still points at this object.
 * initInstance needs the QApplication: it clears leftover temporary files, shows the main frame,
 * creates the document music on the frame's window and hands it over before the child frames are
 * made. exitInstance stops playback before the frame and the music are deleted.
 */
#include "editor/shell/CEditorApp.h"

#include <QFileInfo>

#include "editor/shell/CMainFrame.h"
#include "editor/common/CommandIds.h"
#include "editor/shell/EditorSettings.h"
#include "engine/include/DuradMessages.h"
#include "engine/include/durad.h"

namespace orlim {
namespace {

CEditorApp* theApp = nullptr;

} // namespace

CEditorApp::CEditorApp() : recentFiles_(command::kRecentFileCount)
{
    theApp = this;
}

CEditorApp::~CEditorApp()
{
    // The destructor runs exit only after a completed start-up.
    if (started_)
        exitInstance();
    if (theApp == this)
        theApp = nullptr;
}

CEditorApp* CEditorApp::instance()
{
    return theApp;
}

void CEditorApp::initInstance()
{
    recentFiles_.load();
    emptyEngineTempFolders(editorTempPath());
    if (isFirstStart())
        writeFirstStartDefaults();

    mainFrame_ = std::make_unique<CMainFrame>();
    mainFrame_->show();

    music_ = musCreateDurad(mainFrame_->window());
    mainFrame_->setMusic(music_);
    mainFrame_->createChildFrames();
    // Every window under the frame hears that a music is loaded, and only once all child frames
    // exist.
    sendToDescendants(mainFrame_.get(), WM_MUS_LOADED, 0, 0);
    started_ = true;
}

void CEditorApp::exitInstance()
{
    if (!started_)
        return;
    started_ = false;
    // Nothing may still render from the musics about to be deleted.
    musEndPlay();
    mainFrame_.reset();
    musDeleteDurad(music_);
    music_ = nullptr;
    emptyEngineTempFolders(editorTempPath());
    recentFiles_.save();
}

bool CEditorApp::openDocumentFile(const std::string& path)
{
    return mainFrame_ && mainFrame_->openNamedFile(path);
}

bool CEditorApp::openCommandLineFile(const QStringList& arguments)
{
    if (arguments.size() < 2 || arguments[1].isEmpty())
        return false;
    // The recent-file list and the title keep full paths.
    return openDocumentFile(QFileInfo(arguments[1]).absoluteFilePath().toStdString());
}

} // namespace orlim
