#pragma once
// Shortcuts as freedesktop desktop entries: a program's menu or desktop entry is a
// small text file naming the program to run. A shortcut is made in memory, saved,
// then loaded back and read, so that what reached the disk is what was meant.

#include <optional>
#include <string>
#include <string_view>

namespace orlim {

struct DesktopEntry {
    std::string name;
    // What the entry says of itself (its "Comment").
    std::string description;
    // The program, an absolute path.
    std::string target;
    // Extra arguments as written in "Exec" after the program ("%f").
    std::string arguments;
    std::string icon;
    std::string mimeTypes;
    bool terminal = false;
};

// The "Exec" value that runs `target` with `arguments`: the program quoted so that
// blanks and the characters the format reserves survive.
std::string execLine(std::string_view target, std::string_view arguments);
// The program of an "Exec" value, unquoted; nullopt when the value is malformed.
std::optional<std::string> execTarget(std::string_view exec);

// The file's text. False from the setters' checks: a target that is not an absolute
// path or a text with a line break cannot be written.
bool targetIsWritable(std::string_view target);
bool descriptionIsWritable(std::string_view description);
std::string desktopEntryText(const DesktopEntry& entry);

// Reads a saved entry back: its program and its description; nullopt fields when
// the file or the key is missing.
struct SavedShortcut {
    std::optional<std::string> target;
    std::optional<std::string> description;
};
SavedShortcut readDesktopEntry(const std::string& path);

} // namespace orlim
