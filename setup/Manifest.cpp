/*
 * Keeps an installation record as three lists (files, folders, settings values), each free of
 * duplicates and kept in first-added order. The record is written and parsed as tab-separated
 * lines and saved or loaded through FileWriter and FileReader. uninstall first deletes the files
 * and values, then removes settings keys left empty, walking up to their parents. It then removes
 * the folders in reverse record order, so folders recorded outermost first go deepest first.
 */
#include "setup/Manifest.h"

#include <algorithm>
#include <sstream>
#include <sys/stat.h>

#include "platform/FileIO.h"
#include "platform/Files.h"
#include "platform/Settings.h"

namespace orlim {
namespace {

template <typename T>
void addOnce(std::vector<T>& list, const T& item)
{
    // A linear search per add keeps the first position of an item, so order follows first
    // insertion.
    if (std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(item);
}

bool exists(const std::string& path)
{
    struct stat info {};
    // lstat does not follow a symbolic link, so a link counts as existing even when its target
    // does not.
    return lstat(path.c_str(), &info) == 0;
}

std::string parentKey(const std::string& key)
{
    // Settings keys use backslashes: "A\B\C" gives "A\B", and "A" gives "", which ends
    // removeEmptyKeys.
    const std::size_t slash = key.rfind('\\');
    return slash == std::string::npos ? std::string() : key.substr(0, slash);
}

// The key and those of its parents that the removal leaves empty.
void removeEmptyKeys(std::string key)
{
    // Climbs until SettingsKey::removeEmpty returns false or the top-level key has been handled.
    while (!key.empty() && SettingsKey::removeEmpty(SettingsHive::Machine, key))
        key = parentKey(key);
}

} // namespace

void Manifest::addFile(const std::string& path)
{
    addOnce(files_, path);
}

void Manifest::addFolder(const std::string& path)
{
    addOnce(folders_, path);
}

void Manifest::addValue(const std::string& key, const std::string& name)
{
    addOnce(values_, ManifestValue{key, name});
}

void Manifest::merge(const Manifest& earlier)
{
    for (const std::string& file : earlier.files_)
        addFile(file);
    // Folders made earlier are parents of the ones made now: they go first.
    std::vector<std::string> folders = earlier.folders_;
    for (const std::string& folder : folders_)
        addOnce(folders, folder);
    folders_ = std::move(folders);
    for (const ManifestValue& value : earlier.values_)
        addOnce(values_, value);
}

bool Manifest::makeFolders(const std::string& folder)
{
    std::vector<std::string> made;
    // Folders made before a failure are still recorded, so uninstall can remove them.
    const bool done = makeMissingFolders(folder, made);
    for (const std::string& path : made)
        addFolder(path);
    return done;
}

std::string Manifest::text() const
{
    std::string text;
    for (const std::string& folder : folders_)
        text += "folder\t" + folder + "\n";
    for (const std::string& file : files_)
        text += "file\t" + file + "\n";
    for (const ManifestValue& value : values_)
        text += "value\t" + value.key + "\t" + value.name + "\n";
    return text;
}

Manifest Manifest::parse(const std::string& text)
{
    Manifest manifest;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t tab = line.find('\t');
        // Lines without a tab and unknown kinds are skipped. A value line also needs a second tab,
        // but its name may be empty.
        if (tab == std::string::npos)
            continue;
        const std::string kind = line.substr(0, tab);
        const std::string rest = line.substr(tab + 1);
        if (kind == "file" && !rest.empty())
            manifest.addFile(rest);
        else if (kind == "folder" && !rest.empty())
            manifest.addFolder(rest);
        else if (const std::size_t split = rest.find('\t'); kind == "value" && split != std::string::npos)
            manifest.addValue(rest.substr(0, split), rest.substr(split + 1));
    }
    return manifest;
}

bool Manifest::save(const std::string& path) const
{
    const std::string bytes = text();
    FileWriter writer;
    return writer.create(path) && writer.write(bytes.data(), bytes.size()) && writer.commit();
}

std::optional<Manifest> Manifest::load(const std::string& path)
{
    FileReader reader;
    if (!reader.open(path))
        return std::nullopt;
    std::string bytes(static_cast<std::size_t>(reader.size()), '\0');
    // The buffer is shrunk to the count read returns, in case fewer bytes arrive than the size
    // reported.
    bytes.resize(reader.read(bytes.data(), bytes.size()));
    return parse(bytes);
}

bool makeMissingFolders(const std::string& folder, std::vector<std::string>& made)
{
    std::vector<std::string> missing;
    // Walks up until a path exists or "/" is reached. Example: for "/opt/x/y" with only "/opt"
    // present, missing is [/opt/x/y, /opt/x]. These are created in reverse, outermost first. A
    // slash at index 0, as in "/opt", steps to "/".
    for (std::string path = folder; path.size() > 1 && !exists(path);) {
        missing.push_back(path);
        const std::size_t slash = path.rfind('/');
        path = slash == 0 ? std::string("/") : path.substr(0, slash);
    }
    for (auto path = missing.rbegin(); path != missing.rend(); ++path) {
        // Stops at the first folder that cannot be made; the ones already made stay in `made`.
        if (!createFolder(*path))
            return false;
        made.push_back(*path);
    }
    return true;
}

UninstallResult uninstall(const Manifest& manifest)
{
    for (const std::string& file : manifest.files())
        deleteFile(file);
    for (const ManifestValue& value : manifest.values())
        if (const auto key = SettingsKey::open(SettingsHive::Machine, value.key))
            key->deleteValue(value.name);
    for (const ManifestValue& value : manifest.values())
        removeEmptyKeys(value.key);
    UninstallResult result;
    const std::vector<std::string>& folders = manifest.folders();
    for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder) {
        // A folder that was removed, or is already gone, needs no mention.
        if (removeFolder(*folder) || !exists(*folder))
            continue;
        // A parent kept only because a kept folder lies in it is not worth naming.
        const bool holdsKept = !result.keptFolders.empty() &&
                               result.keptFolders.back().starts_with(*folder + "/");
        if (!holdsKept)
            result.keptFolders.push_back(*folder);
    }
    return result;
}

} // namespace orlim
