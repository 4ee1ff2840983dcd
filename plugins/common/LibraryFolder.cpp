/*
 * Resolves a plug-in's library folder from its settings profile, storing the installation-based
 * fallback on first use, and finds bank files in it, remembering case-differing matches in
 * matches_ between calls.
 */
#include "plugins/common/LibraryFolder.h"

#include "platform/Files.h"
#include "platform/Settings.h"

namespace orlim::plugin {

std::string startLibraryFolder(std::string_view application, std::string_view subfolder)
{
    const SettingsProfile profile(application);
    std::string folder = profile.getString("Library", "Path");
    // With installationFolder() "/opt/orlim" and subfolder "Banks", this stores "/opt/orlim/Banks"
    // and returns it with the "/" added below.
    if (folder.empty()) {
        folder = installationFolder();
        if (folder.empty() || folder.back() != '/')
            folder += '/';
        folder += subfolder;
        profile.writeString("Library", "Path", folder);
    } else if (folder.front() != '/') {
        // A relative folder would follow the current folder, which a setup dialog moves.
        folder = installedFilePath(folder);
    }
    if (folder.back() != '/')
        folder += '/';
    return folder;
}

void storeLibraryFolder(std::string_view application, const std::string& folder)
{
    SettingsProfile(application).writeString("Library", "Path", folder);
}

BankFinder::Found BankFinder::find(const std::string& folder, const std::string& name)
{
    Found exact{folder + name, fileIdentity(folder + name)};
    // An existing file, or an empty name, is returned as it is without a search.
    if (exact.identity || name.empty())
        return exact;
    if (const auto known = matches_.find(exact.path); known != matches_.end()) {
        // A remembered match is checked again; when its file has gone it is forgotten and the
        // folder is searched anew.
        if (auto identity = fileIdentity(known->second))
            return {known->second, identity};
        matches_.erase(known);
    }
    // The name may carry sub-folders, so the search folder is the part of the exact path before
    // its last "/", or "." when there is none.
    const std::size_t slash = exact.path.rfind('/');
    const std::string inFolder = slash == std::string::npos ? std::string(".") : exact.path.substr(0, slash);
    const auto found = findFileInFolder(inFolder, exact.path.substr(slash == std::string::npos ? 0 : slash + 1));
    if (!found)
        return exact;
    // Names come from documents; a bounded memory is enough for any song.
    if (matches_.size() >= 256)
        matches_.clear();
    matches_.emplace(exact.path, *found);
    return {*found, fileIdentity(*found)};
}

} // namespace orlim::plugin
