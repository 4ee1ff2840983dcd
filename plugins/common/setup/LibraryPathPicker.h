#pragma once
// The "Path:" button of a source plug-in's setup: the shared folder picker, listing
// the plug-in's bank files, and the confirmation that the library moves.

#include <QString>

#include <optional>
#include <string>

class QWidget;

namespace orlim::plugin {

// Runs the folder picker from `folder`, listing files whose names contain `extension`;
// on its OK asks `confirmText` under "Warnning!". The chosen folder, ending with "/",
// or nothing when either was cancelled or no folder was chosen.
std::optional<std::string> pickLibraryFolder(QWidget* parent, const std::string& folder, const QString& extension,
                                             const std::string& confirmText);

} // namespace orlim::plugin
