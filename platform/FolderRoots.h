#pragma once
// The places a folder picker starts from, in place of a computer's drives: the root
// folder, the user's home folder and the mount points of removable and other
// mounted media, each by its path as it is.

#include <string>
#include <string_view>
#include <vector>

namespace orlim {

// "/", `home`, then every mount point of `mountsTable` (the text of /proc/self/mounts)
// under /media, /mnt or /run/media, each once, in the table's order.
std::vector<std::string> folderRoots(std::string_view mountsTable, const std::string& home);

// The roots of this machine.
std::vector<std::string> folderRoots();

} // namespace orlim
