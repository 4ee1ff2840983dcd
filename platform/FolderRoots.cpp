/*
 * Builds the places a folder picker starts from: the root, the home folder, then each distinct
 * media mount point of a mount table. Mount points are unescaped before they are tested and
 * compared.
 */
#include "platform/FolderRoots.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/Files.h"

namespace orlim {
namespace {

// The table writes blanks in a path as the octal escape \040.
std::string unescapeMountPath(const std::string& field)
{
    std::string path;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // Only a backslash followed by three octal digits is an escape; any other backslash,
        // including one too near the end, is copied as it stands. Example: "/media/usb\040key"
        // becomes "/media/usb key".
        if (field[i] == '\\' && i + 3 < field.size() &&
            std::all_of(field.begin() + static_cast<long>(i) + 1, field.begin() + static_cast<long>(i) + 4,
                        [](char c) { return c >= '0' && c <= '7'; })) {
            path += static_cast<char>(std::stoi(field.substr(i + 1, 3), nullptr, 8));
            i += 3;
        } else {
            path += field[i];
        }
    }
    return path;
}

bool isMediaMount(const std::string& path)
{
    for (const std::string_view prefix : {"/media/", "/mnt/", "/run/media/"})
        if (path.rfind(prefix, 0) == 0)
            return true;
    // "/mnt" itself counts, while "/mntx" matches no prefix and is left out.
    return path == "/mnt";
}

} // namespace

std::vector<std::string> folderRoots(std::string_view mountsTable, const std::string& home)
{
    std::vector<std::string> roots = {"/"};
    if (!home.empty() && home != "/")
        roots.push_back(home);
    std::istringstream lines{std::string(mountsTable)};
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string device, mountPoint;
        // Lines with fewer than two fields are skipped; only the second field, the mount point, is
        // used.
        if (!(fields >> device >> mountPoint))
            continue;
        const std::string path = unescapeMountPath(mountPoint);
        if (isMediaMount(path) && std::find(roots.begin(), roots.end(), path) == roots.end())
            roots.push_back(path);
    }
    return roots;
}

std::vector<std::string> folderRoots()
{
    std::ifstream file("/proc/self/mounts");
    std::stringstream table;
    table << file.rdbuf();
    return folderRoots(table.str(), homeFolder());
}

} // namespace orlim
