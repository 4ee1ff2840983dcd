// The uninstaller orlim-uninstall, installed beside the programs. It removes exactly
// what setup recorded in the installation folder's list: files, folders (when
// empty), settings values and menu entries.
//   orlim-uninstall [--yes]    (without --yes it asks on the terminal first)
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>

#include "platform/Files.h"
#include "setup/InstallList.h"
#include "setup/Manifest.h"

namespace {

bool confirmed(const std::string& folder)
{
    std::cout << "Remove Orlim Durad from " << folder << "? [y/N] " << std::flush;
    std::string answer;
    return std::getline(std::cin, answer) && (answer == "y" || answer == "Y" || answer == "yes");
}

} // namespace

int main(int argc, char** argv)
{
    const bool yes = argc == 2 && std::strcmp(argv[1], "--yes") == 0;
    if (argc > 2 || (argc == 2 && !yes)) {
        std::fprintf(stderr, "Usage: orlim-uninstall [--yes]\n");
        return 2;
    }
    const std::string folder = orlim::programFolder();
    const std::string listPath = folder + "/" + std::string(orlim::kManifestName);
    const std::optional<orlim::Manifest> manifest = orlim::Manifest::load(listPath);
    if (!manifest) {
        std::fprintf(stderr, "Nothing to remove: %s has no list of installed files (%s).\n",
                     folder.c_str(), listPath.c_str());
        return 1;
    }
    if (!yes && !confirmed(folder))
        return 1;
    const orlim::UninstallResult result = orlim::uninstall(*manifest);
    for (const std::string& kept : result.keptFolders)
        std::printf("Kept %s: it holds files that Orlim Durad did not install.\n", kept.c_str());
    std::printf("Orlim Durad is removed.\n");
    return 0;
}
