/*
 * Keeps the per-kind plug-in lists in the editor settings and calls into plug-in libraries through
 * symbols looked up by the kind's names. Each call loads the library by name and resolves one
 * entry; every call but setup frees the library again before returning. Registration checks the
 * name's length, probes the library at its picked path, copies it into the user's plug-in folder
 * when it is not already found in a plug-in folder, and only then writes an empty-valued entry
 * under the file name. The 'name:description' lines built here are parsed back by the line
 * helpers, so both sides share that form.
 */
#include "editor/plugins/PluginRegistry.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sys/stat.h>

#include "editor/common/PlayerSettings.h"
#include "platform/DynamicLibrary.h"
#include "platform/FileIO.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "plugin-api/Entries.h"
#include "plugin-api/PluginApi.h"

namespace orlim::plugins {
namespace {

// The names of one kind: its settings section, the three exported symbol names to resolve, and the
// tail of the message for an invalid library.
struct KindNames {
    const char* section;
    const char* about;
    const char* help;
    const char* setup;
    const char* notValid;
};

const KindNames& namesOf(PluginKind kind)
{
    static const KindNames source{"Source", kSrcAbout, kSrcHelp, kSrcSetup, " is note a valid source plug-in."};
    static const KindNames effect{"Effect", kEffAbout, kEffHelp, kEffSetup, " is note a valid effect plug-in."};
    // Any kind that is not Source gets the effect names.
    return kind == PluginKind::Source ? source : effect;
}

// The longest library name a 32-byte field of a record holds with a little room.
constexpr std::size_t kLongestName = 30;

std::string lowerCase(std::string_view text)
{
    std::string lower(text);
    // Goes through unsigned char because std::tolower is undefined for negative values other than
    // EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// Takes over the loaded library and frees it on every path. An about entry that exists gives a
// value even when it returns null (an empty string), so callers tell 'probes' from 'lacks the
// entry' by the optional alone.
std::optional<std::string> describe(LibraryHandle library, PluginKind kind)
{
    std::optional<std::string> text;
    if (auto about = reinterpret_cast<SrcAboutFn>(resolveSymbol(library, namesOf(kind).about))) {
        const char* description = about(nullptr);
        text = description ? std::string(description) : std::string();
    }
    freeLibrary(library);
    return text;
}

// Keeps only the last path component in its own case. For example, '/tmp/x/Piano.dll' gives
// 'Piano.dll'.
std::string fileNameOf(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

bool sameFile(const std::string& a, const std::string& b)
{
    // Compares device and inode, so two different paths to one file count as the same. A path that
    // cannot be stat'ed never matches.
    struct stat first{};
    struct stat second{};
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// A library found where plug-ins are loaded from needs no copy.
bool inPluginFolders(const std::string& path)
{
    const std::string name = fileNameOf(path);
    // The program folder is searched before the user's folder. A file of that name that is a
    // different file does not count.
    for (const std::string& folder : {programFolder(), userPluginFolder()})
        if (const auto found = findFileInFolder(folder, name); found && sameFile(*found, path))
            return true;
    return false;
}

bool copyInto(const std::string& source, const std::string& target)
{
    FileReader reader;
    FileWriter writer;
    // Nothing is created when the source cannot be opened.
    if (!reader.open(source) || !writer.create(target))
        return false;
    char buffer[65536];
    // Copies in pieces of 64 KiB until read returns 0. A failed write returns before commit.
    while (const std::size_t got = reader.read(buffer, sizeof buffer))
        if (!writer.write(buffer, got))
            return false;
    if (!writer.commit())
        return false;
    ::chmod(target.c_str(), 0755);
    return true;
}

// Copies a picked library into the user's plug-in folder, asking before replacing
// another of that name; false when it is not there afterwards.
bool installCopy(const std::string& path, WindowHandle parent,
                 const std::function<bool(const std::string&)>& confirmReplace)
{
    const std::string folder = userPluginFolder();
    const std::string name = fileNameOf(path);
    const std::string target = folder + "/" + name;
    // Declining the replacement ends the registration without a message.
    if (findFileInFolder(folder, name) && !confirmReplace(name))
        return false;
    // The folder is created first, for a user who has no plug-in folder yet. Either failure shows
    // the same message, naming the folder.
    if (!createFolder(folder) || !copyInto(path, target)) {
        messageBox(parent, "Can't copy " + name + " into " + folder + ".");
        return false;
    }
    return true;
}

std::string upToColon(std::string_view line)
{
    // A line without ':' comes back whole.
    return std::string(line.substr(0, line.find(':')));
}

} // namespace

const char* sectionOf(PluginKind kind)
{
    return namesOf(kind).section;
}

std::optional<std::string> probePlugin(std::string_view fileName, PluginKind kind)
{
    LibraryHandle library = loadPlugin(fileName);
    // The bare name is looked up where plug-ins load from. The result is nothing when the library
    // does not load.
    return library ? describe(library, kind) : std::nullopt;
}

std::optional<std::string> probePluginAt(const std::string& path, PluginKind kind)
{
    LibraryHandle library = loadPath(path);
    return library ? describe(library, kind) : std::nullopt;
}

bool showPluginAbout(std::string_view fileName, PluginKind kind, WindowHandle parent)
{
    LibraryHandle library = loadPlugin(fileName);
    // Unlike describe, the about entry here gets a real window to show its box on.
    auto about = reinterpret_cast<SrcAboutFn>(resolveSymbol(library, namesOf(kind).about));
    if (about)
        about(parent);
    freeLibrary(library);
    return about != nullptr;
}

bool showPluginHelp(std::string_view fileName, PluginKind kind)
{
    LibraryHandle library = loadPlugin(fileName);
    auto help = reinterpret_cast<SrcHelpFn>(resolveSymbol(library, namesOf(kind).help));
    if (help)
        help();
    freeLibrary(library);
    return help != nullptr;
}

std::optional<std::vector<std::uint8_t>> runPluginSetup(std::string_view fileName, PluginKind kind,
                                                        const void* current, int track, std::uint32_t position,
                                                        WindowHandle parent)
{
    // The library stays loaded: the record it answers is its own, and its dialog may
    // still be needed by an audition.
    LibraryHandle library = loadPlugin(fileName);
    if (!library) {
        messageBox(parent, "Can't load the library:" + std::string(fileName));
        return std::nullopt;
    }
    // The setup symbol's name depends on the kind. A library without it is reported as not a
    // plug-in of this kind.
    void* setup = resolveSymbol(library, namesOf(kind).setup);
    if (!setup) {
        messageBox(parent, std::string(fileName) + namesOf(kind).notValid);
        return std::nullopt;
    }
    const void* record = nullptr;
    // The current record is passed typed as the kind's entry, together with the track and the
    // position.
    if (kind == PluginKind::Source)
        record = reinterpret_cast<SrcSetupFn>(setup)(parent, static_cast<const SourceEntry*>(current), track, position);
    else
        record = reinterpret_cast<EffSetupFn>(setup)(parent, static_cast<const EffectEntry*>(current), track, position);
    // A null record is the user's Cancel, so no message is shown.
    if (!record)
        return std::nullopt;
    // The length comes from the record's own head, and the copy takes exactly that many bytes, so
    // the returned vector owns its bytes.
    const std::uint16_t length = recordLength(record);
    if (length < kEntryHeadSize) {
        messageBox(parent, std::string(fileName) + namesOf(kind).notValid);
        return std::nullopt;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(record);
    return std::vector<std::uint8_t>(bytes, bytes + length);
}

std::vector<std::string> registeredPlugins(PluginKind kind)
{
    std::vector<std::string> names = editorSettings().entryNames(sectionOf(kind));
    // Only empty names are dropped; duplicates and the settings' order are kept.
    names.erase(std::remove(names.begin(), names.end(), std::string()), names.end());
    return names;
}

std::vector<std::string> pluginLines(PluginKind kind)
{
    std::vector<std::string> lines;
    // Each line goes in at the front, so a settings order A, B, C lists as C, B, A. Every library
    // is loaded once per fill to get its description.
    for (const std::string& name : registeredPlugins(kind))
        lines.insert(lines.begin(), name + ":" + probePlugin(name, kind).value_or("Error"));
    return lines;
}

std::string libraryOfLine(std::string_view line)
{
    const std::string lower = lowerCase(line);
    // Searching for '.dll:' rather than ':' keeps a colon inside the name. For example,
    // 'a:b.dll:Desc' gives 'a:b.dll', because end is 3 and end + 4 keeps the '.dll'.
    const std::size_t end = lower.find(".dll:");
    return end == std::string::npos ? upToColon(lower) : lower.substr(0, end + 4);
}

std::string helpLibraryOfLine(std::string_view line)
{
    const std::string lower = lowerCase(line);
    // Lower-cased like libraryOfLine, but ends at the first '.dll' whether or not a colon follows
    // it.
    const std::size_t end = lower.find(".dll");
    return end == std::string::npos ? upToColon(lower) : lower.substr(0, end + 4);
}

std::string aboutLibraryOfLine(std::string_view line)
{
    // Keeps the line's case, unlike the other two.
    return upToColon(line);
}

bool lineProbes(std::string_view line)
{
    const std::size_t colon = line.find(':');
    // A line without ':' counts as not probing. Only a description of exactly 'Error' turns the
    // buttons off.
    return colon != std::string_view::npos && line.substr(colon + 1) != "Error";
}

bool registerPlugin(const std::string& path, PluginKind kind, WindowHandle parent,
                    const std::function<bool(const std::string& name)>& confirmReplace)
{
    const std::string name = fileNameOf(path);
    // With kLongestName at 30, a 31-character name such as 'abcdefghijklmnopqrstuvwxyz1.dll' is
    // refused.
    if (name.size() > kLongestName) {
        messageBox(parent, name + " with too long file name.");
        return false;
    }
    // The probe loads the library from the picked path itself, before anything is copied.
    if (!probePluginAt(path, kind)) {
        messageBox(parent, name + " is not a valid Orlim Durad plug-in.");
        return false;
    }
    // A library found in a plug-in folder as the very same file is registered without a copy.
    if (!inPluginFolders(path) && !installCopy(path, parent, confirmReplace))
        return false;
    // The entry's value is empty, so only its key, the bare file name, is kept.
    return editorSettings().writeString(sectionOf(kind), name, "");
}

bool unregisterPlugin(const std::string& name, PluginKind kind)
{
    // Names are compared ignoring case, so the lower-cased name from libraryOfLine finds the entry
    // as stored. Only the first match is deleted, under its stored spelling.
    for (const std::string& registered : registeredPlugins(kind))
        if (lowerCase(registered) == lowerCase(name))
            return editorSettings().deleteEntry(sectionOf(kind), registered);
    return false;
}

} // namespace orlim::plugins
