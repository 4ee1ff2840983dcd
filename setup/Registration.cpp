/*
 * Registers an installation after the copy. It starts a Manifest from what the Copier created and
 * merges any manifest already in the installation folder. It then writes the machine settings for
 * a per-user install and the desktop and menu shortcuts, each verified by reading the file back.
 * Every item that is actually made is added to the manifest, which is saved last, listing itself,
 * so the uninstaller removes it all.
 */
#include "setup/Registration.h"

#include <optional>
#include <sys/stat.h>

#include "platform/FileIO.h"
#include "platform/Settings.h"
#include "setup/Copier.h"
#include "setup/DesktopEntry.h"

namespace orlim {
namespace {

// One settings value to write: the key path, the value name ("" for the key's default value) and
// its text.
struct StringValue {
    const char* key;
    const char* name;
    std::string data;
};

bool isFolder(const std::string& path)
{
    struct stat info {};
    // stat follows symbolic links, so a link to a folder also counts as a folder.
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

DesktopEntry editorEntry(const std::string& installFolder)
{
    DesktopEntry entry;
    entry.name = "Orlim Durad";
    entry.description = "Orlim Durad";
    entry.target = installFolder + "/" + kEditorProgram;
    // Appended after the quoted program without escaping, so the "%f" field code reaches the entry
    // unchanged.
    entry.arguments = "%f";
    entry.icon = installFolder + "/orlim-durad.svg";
    entry.mimeTypes = "application/x-orlim-durad;audio/midi;";
    return entry;
}

DesktopEntry uninstallEntry(const std::string& installFolder)
{
    DesktopEntry entry;
    entry.name = "Uninstall Orlim Durad";
    entry.description = "Orlim Durad";
    entry.target = installFolder + "/" + kUninstallProgram;
    entry.icon = installFolder + "/orlim-durad.svg";
    // The uninstaller asks on its terminal before it removes anything.
    entry.terminal = true;
    return entry;
}

bool save(const std::string& path, const std::string& text)
{
    FileWriter writer;
    return writer.create(path) && writer.write(text.data(), text.size()) && writer.commit();
}

// Makes one shortcut and checks what reached the disk.
void createShortcut(const std::string& path, const DesktopEntry& entry, Manifest& manifest,
                    std::vector<std::string>& failures)
{
    // Each check reports its own failure, and the file is written and recorded only when both
    // pass.
    if (!targetIsWritable(entry.target))
        failures.push_back("SetPath failed!");
    if (!descriptionIsWritable(entry.description))
        failures.push_back("SetDescription failed!");
    if (targetIsWritable(entry.target) && descriptionIsWritable(entry.description) &&
        save(path, desktopEntryText(entry)))
        manifest.addFile(path);
    // The read-back runs even when nothing was written. A missing file leaves both fields nullopt,
    // which differ from the expected strings, so both "Get" failures are reported.
    const SavedShortcut saved = readDesktopEntry(path);
    if (saved.target != entry.target)
        failures.push_back("GetPath failed!");
    if (saved.description != entry.description)
        failures.push_back("GetDescription failed!");
}

} // namespace

bool writeMachineSettings(const std::string& installFolder, Manifest& manifest)
{
    const StringValue values[] = {
        {kAppPathsKey, "", installFolder + "/" + kEditorProgram},
        {kAppPathsKey, "Path", installFolder},
        {kUninstallKey, "DisplayName", "Orlim Durad"},
        {kUninstallKey, "UninstallString", installFolder + "/" + kUninstallProgram},
        {kVersionKey, "Version", "1.0"},
    };
    for (const StringValue& value : values) {
        const std::optional<SettingsKey> key = SettingsKey::create(SettingsHive::Machine, value.key);
        // True signals failure here: the remaining values are skipped, while those already set
        // stay recorded.
        if (!key)
            return true;
        if (key->setString(value.name, value.data))
            manifest.addValue(value.key, value.name);
    }
    return false;
}

std::vector<std::string> createShortcuts(const std::string& installFolder,
                                         const ShortcutFolders& folders, Manifest& manifest)
{
    std::vector<std::string> failures;
    // A desktop that has no folder of its own gets no shortcut rather than a new folder.
    if (!folders.desktop.empty() && isFolder(folders.desktop))
        createShortcut(folders.desktop + "/orlim-durad.desktop", editorEntry(installFolder), manifest,
                       failures);
    const std::string menu = folders.menu + "/" + std::string(kMenuSubFolder);
    // The result is not checked. If the folder cannot be made, the saves below fail and the
    // read-back reports it.
    manifest.makeFolders(menu);
    createShortcut(menu + "/orlim-durad.desktop", editorEntry(installFolder), manifest, failures);
    createShortcut(menu + "/orlim-durad-uninstall.desktop", uninstallEntry(installFolder), manifest,
                   failures);
    return failures;
}

InstallReport registerInstallation(const Copier& copier, const std::string& installFolder,
                                   bool systemWide, const ShortcutFolders& folders)
{
    const std::string manifestPath = installFolder + "/" + std::string(kManifestName);
    Manifest manifest;
    for (const std::string& folder : copier.createdFolders())
        manifest.addFolder(folder);
    for (const std::string& file : copier.installedFiles())
        manifest.addFile(file);
    if (const std::optional<Manifest> earlier = Manifest::load(manifestPath))
        manifest.merge(*earlier);

    InstallReport report;
    if (!systemWide)
        report.registerFailed = writeMachineSettings(installFolder, manifest);
    report.shortcutFailures = createShortcuts(installFolder, folders, manifest);
    // Added before saving so the saved text includes the manifest itself, which uninstall then
    // deletes.
    manifest.addFile(manifestPath);
    // Without its record the installation could not be removed again.
    if (!manifest.save(manifestPath))
        report.registerFailed = true;
    return report;
}

std::string installedMessage(const InstallReport& report)
{
    // Shortcut failures do not change the message; only registerFailed does.
    return report.registerFailed ? kRegisterFailedText : kInstalledText;
}

} // namespace orlim
