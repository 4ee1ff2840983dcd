#pragma once
// What setup installs and where: the file list, the default installation folder and
// the folders the shortcuts go to. Paths use "/"; a listed name may hold one folder
// ("soundfont/midiset.sf2"), and the source folder holds every file flat, by the part
// after its last "/".

#include <string>
#include <string_view>
#include <vector>

namespace orlim {

// The installed files, in the order they are copied.
const std::vector<std::string>& installFileList();

// The part of a listed name after its last "/".
std::string_view bareName(std::string_view relativeName);

// Where an installation goes unless the user picks another folder: /opt/orlim-durad
// for the superuser, ~/.local/opt/orlim-durad for everyone else.
std::string defaultInstallFolder(bool systemWide);

// The folder a picked folder installs into: the picked one + "/orlim-durad".
std::string installFolderBelow(std::string_view pickedFolder);

// An install for every user (by the superuser) writes its menu entries to the
// system's menu folder and no settings; one for a user writes the user's settings,
// a desktop shortcut and menu entries in the user's own folders.
struct ShortcutFolders {
    // Empty: no desktop shortcut.
    std::string desktop;
    // The applications folder; the entries go into a sub-folder of it.
    std::string menu;
};
ShortcutFolders shortcutFolders(bool systemWide);

// The folder of setup's own menu entries below the applications folder.
inline constexpr std::string_view kMenuSubFolder = "orlim-durad";
// The file setup writes into the installation folder: what it installed, for the
// uninstaller.
inline constexpr std::string_view kManifestName = "installed-files.txt";
// The caption of setup's dialogs and message boxes.
inline constexpr std::string_view kSetupCaption = "Orlim Durad Setup";

} // namespace orlim
