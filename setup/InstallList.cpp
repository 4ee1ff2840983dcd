/*
 * Holds setup's fixed choices: the files to copy, how a listed name maps to its flat source name,
 * the default or picked installation folder, and where shortcuts go. Which folders apply depends
 * only on whether the install is system-wide.
 */
#include "setup/InstallList.h"

#include "platform/Files.h"

namespace orlim {

const std::vector<std::string>& installFileList()
{
    // The programs find their libraries and plug-ins beside themselves, so every
    // shared library they load is listed, the platform layer's included.
    static const std::vector<std::string> files = {
        "orlim",
        "orlim-render",
        "orlim-convert",
        "libdurad.so",
        "liborlim-platform.so",
        "liborlim-platform-qt.so",
        "kestrow.dll",
        "tivenor.dll",
        "effect.dll",
        "effpre.bin",
        "midiset.pre",
        "readme.txt",
        "orlim-durad.svg",
        "soundfont/midiset.sf2",
        "orlim-uninstall",
    };
    return files;
}

std::string_view bareName(std::string_view relativeName)
{
    const std::size_t slash = relativeName.rfind('/');
    // Example: "soundfont/midiset.sf2" gives "midiset.sf2"; a name without "/" is returned whole.
    return slash == std::string_view::npos ? relativeName : relativeName.substr(slash + 1);
}

std::string defaultInstallFolder(bool systemWide)
{
    return systemWide ? std::string("/opt/orlim-durad") : homeFolder() + "/.local/opt/orlim-durad";
}

std::string installFolderBelow(std::string_view pickedFolder)
{
    std::string folder(pickedFolder);
    // Trailing slashes are stripped, but a lone "/" is kept. So "/home/u//" gives
    // "/home/u/orlim-durad" and "/" gives "/orlim-durad", never "//orlim-durad".
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (folder != "/")
        folder += '/';
    return folder + "orlim-durad";
}

ShortcutFolders shortcutFolders(bool systemWide)
{
    // The empty desktop path is what createShortcuts tests to skip the desktop shortcut.
    if (systemWide)
        return {"", "/usr/local/share/applications"};
    return {desktopFolder(), applicationsFolder()};
}

} // namespace orlim
