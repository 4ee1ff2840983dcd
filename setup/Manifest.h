#pragma once
// The record of one installation, kept in the installation folder: every file, folder,
// settings value and settings key that setup made. The uninstaller removes exactly
// these, and nothing that was there before or was added later.

#include <optional>
#include <string>
#include <vector>

namespace orlim {

struct ManifestValue {
    std::string key;
    // "" is the key's default value.
    std::string name;
    bool operator==(const ManifestValue&) const = default;
};

class Manifest {
public:
    void addFile(const std::string& path);
    void addFolder(const std::string& path);
    // A value of the machine settings, and the key that holds it.
    void addValue(const std::string& key, const std::string& name);
    // Takes in what an earlier installation into the same folder recorded, so that
    // the folders it made are still removed.
    void merge(const Manifest& earlier);

    // Creates `folder` and its missing parents, recording each one made.
    bool makeFolders(const std::string& folder);

    const std::vector<std::string>& files() const { return files_; }
    const std::vector<std::string>& folders() const { return folders_; }
    const std::vector<ManifestValue>& values() const { return values_; }

    // One line per entry: "file", "folder" or "value", a tab and the path (for a
    // value: the key, a tab and the value's name).
    std::string text() const;
    static Manifest parse(const std::string& text);

    bool save(const std::string& path) const;
    static std::optional<Manifest> load(const std::string& path);

private:
    std::vector<std::string> files_;
    std::vector<std::string> folders_;
    std::vector<ManifestValue> values_;
};

// Creates `folder` and its missing parents, appending each one made to `made`,
// outermost first; false when one cannot be made.
bool makeMissingFolders(const std::string& folder, std::vector<std::string>& made);

// What uninstalling left behind: folders that still hold files someone else put there.
struct UninstallResult {
    std::vector<std::string> keptFolders;
};

// Deletes the recorded files and values, removes the keys that became empty, then the
// recorded folders that are empty, deepest first.
UninstallResult uninstall(const Manifest& manifest);

} // namespace orlim
