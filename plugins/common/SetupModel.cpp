/*
 * Helpers behind the setup model: trimming and capping the stored display text, listing bank files
 * by lower-cased name, formatting a sample tree's key line, and reading fixed-size or numeric
 * text.
 */
#include "plugins/common/SetupModel.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/Files.h"

namespace orlim::plugin {
namespace {

std::string lowerCased(std::string text)
{
    // Casting to unsigned char keeps std::tolower defined for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

std::string displayTextOf(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    // Only spaces are trimmed: "  Piano  " gives first 2 and last 6, so the length 6 - 2 + 1 = 5
    // keeps "Piano". An empty or all-blank text has already returned empty.
    const auto last = text.find_last_not_of(' ');
    text = text.substr(first, last - first + 1);
    return std::string(text.substr(0, kNameFieldSize - 1));
}

std::vector<std::string> bankFileNames(const std::string& folder, std::string_view extension)
{
    std::vector<std::string> names;
    for (const FolderEntry& entry : listFolder(folder)) {
        std::string name = lowerCased(entry.name);
        // Names are compared lower-cased, so "Piano.SF2" matches ".sf2". A name that is only the
        // extension is skipped.
        if (!entry.isFolder && name.size() > extension.size() && name.ends_with(extension))
            names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    // Sorting first lets unique drop names that differed only in case.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::string sampleLine(std::optional<int> key, std::string_view name)
{
    if (!key)
        return std::string(name);
    static const char* const kNotes[] = {"C", "#C", "D", "#D", "E", "F", "#F", "G", "#G", "A", "#A", "B"};
    const int k = std::clamp(*key, 0, 127);
    char line[16];
    // Key 61 gives 61 % 12 = 1, so "#C", and 61 / 12 = 5, making "061  #C5 ". The longest line is
    // 10 characters, which fits the 16-byte buffer.
    std::snprintf(line, sizeof line, "%03d  %s%d ", k, kNotes[k % 12], k / 12);
    return line + std::string(name);
}

std::string fixedText(const char* field, std::size_t size)
{
    return std::string(field, strnlen(field, size));
}

int leadingNumber(std::string_view text)
{
    int number = 0;
    // At most six digits are read, so the number stays below 1000000. "12 Strings" gives 12, and
    // "Strings" gives 0.
    for (std::size_t i = 0; i < text.size() && i < 6 && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        number = number * 10 + (text[i] - '0');
    return number;
}

} // namespace orlim::plugin
