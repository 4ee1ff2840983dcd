/*
 * Reads and writes the editor's settings entries and works out the paths built from them. It
 * detects the first start by a sentinel channel count and then writes the first start's values. It
 * empties the engine's leftover temporary files by name pattern, and derives the default file
 * names the dialogs propose. Every path it builds joins folders with "/".
 */
#include "editor/shell/EditorSettings.h"

#include <cctype>

#include "platform/Files.h"

namespace orlim {
namespace {

// Each plug-in keeps its sample-library folder under its own application key.
constexpr std::string_view kKestrowLibraryKey = "Software\\Orlim Durad\\Kestrow\\Library";
// The library paths are written to the user's hive with SettingsKey, not through editorSettings().
constexpr std::string_view kTivenorLibraryKey = "Software\\Orlim Durad\\Tivenor\\Library";

// The default that getInt returns for an absent "Channels" entry, so absence and this value read
// the same way.
constexpr std::int32_t kNoChannels = 32767;

// Sub-folders are skipped, and only files the predicate accepts are deleted.
void deleteFiles(const std::string& folder, bool (*isEngineFile)(std::string_view name))
{
    for (const FolderEntry& entry : listFolder(folder))
        if (!entry.isFolder && isEngineFile(entry.name))
            deleteFile(appendFileName(folder, entry.name));
}

bool isStreamFile(std::string_view name)
{
    return name.starts_with("buf");
}

bool isSampleFile(std::string_view name)
{
    return name == "Index.tmp" || name == "Sample.tmp";
}

// The path stored is the installation folder joined with `folderName`, e.g. "soundfont".
void writeLibraryPath(std::string_view key, std::string_view folderName)
{
    // A key that cannot be created is skipped.
    if (const auto library = SettingsKey::create(SettingsHive::User, key))
        library->setString("Path", appendFileName(installationFolder(), folderName));
}

} // namespace

// For example, "C:/data" and "a.wav" give "C:/data/a.wav", and "C:/data/" gives the same. An empty
// folder gives "/a.wav".
std::string appendFileName(std::string_view folder, std::string_view name)
{
    std::string path(folder);
    if (path.empty() || path.back() != '/')
        path += '/';
    path += name;
    return path;
}

std::string editorTempPath()
{
    std::string path = editorSettings().getString("Player", "TempPath");
    if (path.empty())
        path = temporaryFolder();
    // This guarantees the trailing "/" that callers rely on when they append folder names
    // directly.
    if (path.back() != '/')
        path += '/';
    return path;
}

// `tempPath` must end in "/", as editorTempPath returns it, since the folder names are appended
// without a separator.
void emptyEngineTempFolders(const std::string& tempPath)
{
    deleteFiles(tempPath + "Sample", isSampleFile);
    deleteFiles(tempPath + "Buffer", isStreamFile);
}

bool isFirstStart()
{
    // The sentinel stands for both an absent entry and one holding 32767.
    return editorSettings().getInt("Player", "Channels", kNoChannels) == kNoChannels;
}

void writeFirstStartDefaults()
{
    const SettingsProfile& settings = editorSettings();
    settings.writeString("Source", "kestrow.dll", "");
    settings.writeString("Source", "tivenor.dll", "");
    settings.writeString("Effect", "effect.dll", "");
    settings.writeString("midiset", "FileName", "midiset.pre");
    settings.writeInt("Player", "Channels", 2);
    settings.writeInt("Player", "PlayRate", 22050);
    settings.writeInt("Player", "PlaySampleBytes", 2);
    settings.writeInt("Player", "SaveRate", 44100);
    settings.writeInt("Player", "SaveSampleBytes", 2);
    settings.writeString("Player", "TempPath", temporaryFolder());
    writeLibraryPath(kKestrowLibraryKey, "soundfont");
    writeLibraryPath(kTivenorLibraryKey, "giga");
}

std::string midiPresetPath()
{
    return installedFilePath(editorSettings().getString("MIDISET", "FILENAME"));
}

std::string defaultFileName(std::string_view path, std::string_view extension)
{
    const std::size_t slash = path.rfind('/');
    // For example, "/a.b/song.rwm": slash is at 4, so nameStart is 5.
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    // The search begins one past the name's first character, so a leading dot does not count. In
    // the example, the dot is found at 9, giving "/a.b/song" plus the extension.
    const std::size_t dot = path.find('.', nameStart + 1);
    // A path that ends in "/" has nameStart equal to its size, so no name and an empty result.
    if (nameStart >= path.size() || dot == std::string_view::npos)
        return {};
    std::string name(path.substr(0, dot));
    name += extension;
    return name;
}

bool isDocumentPath(std::string_view path)
{
    if (path.size() < 3)
        return false;
    // Only the last three characters are compared, with no check for a dot before them.
    std::string ending(path.substr(path.size() - 3));
    for (char& c : ending)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ending == "rwm";
}

} // namespace orlim
