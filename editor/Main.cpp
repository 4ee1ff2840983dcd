// The editor program: one application object over Qt's event loop.
// Usage: orlim [FILE.rwm | FILE.mid]
#include <QApplication>

#include "editor/shell/CEditorApp.h"
#include "platform/qt/QtPlatform.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    application.setApplicationName("Orlim");
    application.setOrganizationName("Orlim Durad");
    orlim::QtPlatform platform;
    orlim::CEditorApp editor;
    editor.initInstance();
    editor.openCommandLineFile(application.arguments());
    const int result = application.exec();
    editor.exitInstance();
    return result;
}
