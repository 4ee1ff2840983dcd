#pragma once
// After the copy: the machine settings the editor and the plug-ins read (where the
// system lives), the uninstall entry, and the shortcuts. Each step records what it
// made in the installation's manifest.

#include <string>
#include <vector>

#include "setup/InstallList.h"
#include "setup/Manifest.h"

namespace orlim {

inline constexpr const char* kAppPathsKey = "Software\\microsoft\\windows\\CurrentVersion\\App Paths\\Orlim.exe";
inline constexpr const char* kUninstallKey =
    "Software\\microsoft\\windows\\currentversion\\Uninstall\\Orlim Durad";
inline constexpr const char* kVersionKey = "Software\\Orlim Durad\\Orlim\\Version";

// The program names inside the installation folder.
inline constexpr const char* kEditorProgram = "orlim";
inline constexpr const char* kUninstallProgram = "orlim-uninstall";

inline constexpr const char* kInstalledText = "Orlim Durad is installed successfully!";
inline constexpr const char* kRegisterFailedText = "Can't regist to your system,The software maybe not work.";

// Writes the machine settings values. True when a key could not be created (the rest
// is then skipped); a value that cannot be set is left out.
bool writeMachineSettings(const std::string& installFolder, Manifest& manifest);

// Writes, reads back and checks the shortcuts: on the desktop (when there is a
// desktop folder), and the editor's and the uninstaller's menu entries. Returns the
// failure texts in the order they arose; a failure does not stop the others.
std::vector<std::string> createShortcuts(const std::string& installFolder,
                                         const ShortcutFolders& folders, Manifest& manifest);

class Copier;

struct InstallReport {
    // A settings key could not be created.
    bool registerFailed = false;
    std::vector<std::string> shortcutFailures;
};

// Everything after a complete copy: the machine settings (only for a user's own
// install), the shortcuts, and the manifest that the uninstaller reads, which keeps
// what an earlier install into the same folder recorded.
InstallReport registerInstallation(const Copier& copier, const std::string& installFolder,
                                   bool systemWide, const ShortcutFolders& folders);

// The closing message of an install.
std::string installedMessage(const InstallReport& report);

} // namespace orlim
