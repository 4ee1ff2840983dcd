#pragma once
// The plug-in libraries the user has registered, and the editor's four calls into a
// plug-in: probe, about, help and setup. The lists live in the settings sections
// "Source" and "Effect", one entry per library's file name. A library is loaded by
// its bare name from the program's folder or the user's plug-in folder; a library
// picked from elsewhere is copied into the user's plug-in folder when registered, so
// that it is still found after the next start. No Qt here. UI thread.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Window.h"

namespace orlim::plugins {

enum class PluginKind { Source, Effect };

// The settings section of a kind: "Source" or "Effect".
const char* sectionOf(PluginKind kind);

// The library's description from its about entry called without a window, or nothing
// when it does not load or lacks the entry. Loads a bare name from our folders.
std::optional<std::string> probePlugin(std::string_view fileName, PluginKind kind);
// The same for the file at an absolute path, for a library the user just picked.
std::optional<std::string> probePluginAt(const std::string& path, PluginKind kind);

// Shows the library's about box on `parent`; false when it cannot.
bool showPluginAbout(std::string_view fileName, PluginKind kind, WindowHandle parent);
// Opens the library's help; false when it has none.
bool showPluginHelp(std::string_view fileName, PluginKind kind);

// Runs the library's setup on `parent` for `current` (a record of that library, or
// null for a new one) and returns a copy of the record it answers, or nothing when the
// user cancelled. A library that does not load or lacks its setup says so in a message
// box; a record shorter than the common head is refused.
std::optional<std::vector<std::uint8_t>> runPluginSetup(std::string_view fileName, PluginKind kind,
                                                        const void* current, int track, std::uint32_t position,
                                                        WindowHandle parent);

// The registered libraries in the order the settings keep them, empty names skipped.
std::vector<std::string> registeredPlugins(PluginKind kind);

// A list's lines, last registered first: "name:description", or "name:Error" for a
// library that does not probe.
std::vector<std::string> pluginLines(PluginKind kind);

// The library a list line names, in lower case, for removing it and for a picker's
// result: up to the ".dll" before the first ".dll:", or the text before the first ":".
std::string libraryOfLine(std::string_view line);
// The library a line's Help opens: up to the first ".dll", or the text before ":".
std::string helpLibraryOfLine(std::string_view line);
// The library a line's About opens: the text before the first ":".
std::string aboutLibraryOfLine(std::string_view line);
// False for a line whose library does not probe: its Help and About stay off.
bool lineProbes(std::string_view line);

// Registers the library at `path` for the kind. Names of 31 characters or more and
// libraries that do not probe are refused with their message box. A library outside
// our folders is copied into the user's plug-in folder; `confirmReplace` decides when
// one of that name is there already. True when the entry was written.
bool registerPlugin(const std::string& path, PluginKind kind, WindowHandle parent,
                    const std::function<bool(const std::string& name)>& confirmReplace);

// Removes the entry of `name` from the kind's section.
bool unregisterPlugin(const std::string& name, PluginKind kind);

} // namespace orlim::plugins
