/*
 * Runs the Path: picker, then asks for confirmation, and returns the folder normalised to end with
 * "/". It returns nothing on any cancel or on an empty path.
 */
#include "plugins/common/setup/LibraryPathPicker.h"

#include "platform/MessageBox.h"
#include "platform/qt/QtWindow.h"
#include "platform/qtwidgets/CPathDlg.h"

namespace orlim::plugin {

std::optional<std::string> pickLibraryFolder(QWidget* parent, const std::string& folder, const QString& extension,
                                             const std::string& confirmText)
{
    CPathDlg picker(QString::fromStdString(folder), parent);
    picker.listFilesContaining(extension);
    if (picker.exec() != QDialog::Accepted)
        return std::nullopt;
    // The confirmation comes only after the picker's OK, so cancelling it also leaves the library
    // where it was.
    if (messageBox(windowOf(parent), confirmText, "Warnning!", MessageButtons::OkCancel) != MessageAnswer::Ok)
        return std::nullopt;
    std::string chosen = picker.path().toStdString();
    if (chosen.empty())
        return std::nullopt;
    // Callers append bank file names directly, so a folder without a trailing slash is completed
    // here.
    if (chosen.back() != '/')
        chosen += '/';
    return chosen;
}

} // namespace orlim::plugin
