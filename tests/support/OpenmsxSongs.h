#pragma once
// The real General MIDI songs the tests read: Debian's openttd-openmsx package, which
// scripts/install-deps.sh installs.

#include <algorithm>
#include <filesystem>
#include <vector>

namespace orlim::testing {

inline constexpr const char* kOpenmsxFolder = "/usr/share/games/openttd/baseset/openmsx";

// Every .mid file of the package, sorted; empty when it is not installed.
inline std::vector<std::filesystem::path> openmsxSongs()
{
    std::vector<std::filesystem::path> songs;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(kOpenmsxFolder, error))
        if (entry.path().extension() == ".mid")
            songs.push_back(entry.path());
    std::sort(songs.begin(), songs.end());
    return songs;
}

} // namespace orlim::testing
