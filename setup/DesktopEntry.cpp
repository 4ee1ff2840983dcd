/*
 * Builds the text of a freedesktop desktop entry and reads a saved one back. execLine quotes the
 * program into an "Exec" value with two levels of escaping, and desktopEntryText assembles the
 * whole "[Desktop Entry]" group around it. readDesktopEntry scans a saved file for "Exec" and
 * "Comment". It hands "Exec" to execTarget, which undoes the string escapes through unescapedValue
 * and then the quoting. targetIsWritable and descriptionIsWritable are the checks a caller applies
 * before writing.
 */
#include "setup/DesktopEntry.h"

#include <fstream>

namespace orlim {
namespace {

bool hasLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// The escapes of a quoted argument are escaped once more as a string value, so a
// reserved character takes two backslashes and a backslash four.
std::string quotedArgument(std::string_view text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        // Worked example: the program a"b becomes "a\\"b". unescapedValue turns that into "a\"b",
        // and execTarget then returns a"b. A backslash becomes four backslashes, then two, then
        // one. A "%" is doubled so that execTarget's "%%" rule gives back one.
        if (c == '"' || c == '`' || c == '$')
            quoted += "\\\\";
        else if (c == '\\')
            quoted += "\\\\\\";
        else if (c == '%')
            quoted += '%';
        quoted += c;
    }
    return quoted + "\"";
}

// A string value with its escapes ("\\", "\s", "\n", "\t", "\r") resolved.
std::string unescapedValue(std::string_view value)
{
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A lone backslash at the very end is kept as it is, rather than reading past the end.
        if (value[i] != '\\' || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        const char next = value[++i];
        // Any other escaped character, "\\" included, stands for itself: "\x" gives "x".
        text += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
    }
    return text;
}

} // namespace

std::string execLine(std::string_view target, std::string_view arguments)
{
    std::string line = quotedArgument(target);
    if (!arguments.empty())
        line += " " + std::string(arguments);
    return line;
}

std::optional<std::string> execTarget(std::string_view exec)
{
    const std::string value = unescapedValue(exec);
    if (value.empty())
        return std::nullopt;
    // Unquoted form: the program runs up to the first blank. With no blank, npos makes substr take
    // the whole value.
    if (value.front() != '"') {
        const std::size_t blank = value.find(' ');
        return value.substr(0, blank);
    }
    std::string target;
    // Inside the quotes a backslash makes the next character literal and "%%" collapses to "%".
    // The first unescaped quote ends the program, so a value with no closing quote yields nullopt.
    for (std::size_t i = 1; i < value.size(); ++i) {
        if (value[i] == '"')
            return target;
        if (value[i] == '\\' && i + 1 < value.size())
            ++i;
        else if (value[i] == '%' && i + 1 < value.size() && value[i + 1] == '%')
            ++i;
        target += value[i];
    }
    return std::nullopt;
}

bool targetIsWritable(std::string_view target)
{
    // Requires an absolute path (leading "/"). A line break would end the "Exec" line early.
    return !target.empty() && target.front() == '/' && !hasLineBreak(target);
}

bool descriptionIsWritable(std::string_view description)
{
    return !hasLineBreak(description);
}

std::string desktopEntryText(const DesktopEntry& entry)
{
    std::string text = "[Desktop Entry]\nType=Application\n";
    text += "Name=" + entry.name + "\n";
    text += "Comment=" + entry.description + "\n";
    text += "Exec=" + execLine(entry.target, entry.arguments) + "\n";
    // Icon and MimeType lines are written only when they have a value; Categories is fixed.
    if (!entry.icon.empty())
        text += "Icon=" + entry.icon + "\n";
    text += std::string("Terminal=") + (entry.terminal ? "true" : "false") + "\n";
    text += "Categories=AudioVideo;Audio;Midi;\n";
    if (!entry.mimeTypes.empty())
        text += "MimeType=" + entry.mimeTypes + "\n";
    return text;
}

SavedShortcut readDesktopEntry(const std::string& path)
{
    SavedShortcut saved;
    std::ifstream file(path);
    std::string line;
    bool inEntry = false;
    // Only keys inside the "[Desktop Entry]" group count, and any other group header switches
    // reading off. An unopenable file ends the loop at once, leaving both fields nullopt. A
    // repeated key overwrites the earlier one.
    while (std::getline(file, line)) {
        if (!line.empty() && line.front() == '[') {
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntry)
            continue;
        if (line.starts_with("Exec="))
            saved.target = execTarget(std::string_view(line).substr(5));
        else if (line.starts_with("Comment="))
            saved.description = unescapedValue(std::string_view(line).substr(8));
    }
    return saved;
}

} // namespace orlim
