/*
 * Checks the shared library's exports against the kDuradOrdinals table. The set of defined dynamic
 * symbols that nm lists must equal the table's names. The numbers must rise strictly up to
 * kLastDuradOrdinal and every name must start with "mus". The numbers 1 to 64 must all be present,
 * the edit-history functions must take 65 to 71 and musExportMidi 72. Every name must also resolve
 * through dlsym in the library that the test already has loaded.
 */
#include "engine/include/DuradOrdinals.h"
#include "engine/include/durad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <dlfcn.h>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace orlim {
namespace {

// The names of the library's defined dynamic symbols, as `nm -D` lists them.
std::set<std::string> exportedSymbols(const std::string& library)
{
    std::set<std::string> names;
    // The path is wrapped in single quotes for the shell. If the pipe cannot be opened the set
    // comes back empty, which the caller reports.
    const std::string command = "nm -D --defined-only '" + library + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return names;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        std::istringstream fields(line);
        std::string address, type, name;
        // Each line is split into address, type and name. Lines without three fields are skipped.
        if (fields >> address >> type >> name)
            names.insert(name);
    }
    pclose(pipe);
    return names;
}

TEST(Exports, TheLibraryExportsExactlyTheNumberedFunctions)
{
    std::set<std::string> expected;
    for (const DuradOrdinal& ordinal : kDuradOrdinals)
        expected.insert(ordinal.name);
    const std::set<std::string> exported = exportedSymbols(DURAD_LIBRARY_PATH);
    ASSERT_FALSE(exported.empty()) << "nm could not read " << DURAD_LIBRARY_PATH;
    EXPECT_EQ(exported, expected);
}

TEST(Exports, OrdinalsAreUniqueAscendingAndWithinTheInterface)
{
    // Starting at 0 forces the first number to be at least 1.
    int previous = 0;
    std::set<std::string> names;
    for (const DuradOrdinal& ordinal : kDuradOrdinals) {
        SCOPED_TRACE(ordinal.name);
        EXPECT_GT(ordinal.number, previous);
        EXPECT_LE(ordinal.number, kLastDuradOrdinal);
        EXPECT_TRUE(names.insert(ordinal.name).second);
        // rfind at position 0 tests only whether the name starts with "mus".
        EXPECT_EQ(std::string(ordinal.name).rfind("mus", 0), 0u);
        previous = ordinal.number;
    }
    EXPECT_EQ(previous, kLastDuradOrdinal);
}

TEST(Exports, TheEditHistoryFollowsTheFirstSixtyFourFunctions)
{
    const std::vector<std::string> appended = {"musUndo", "musRedo", "musCanUndo", "musCanRedo",
                                               "musBeginEdit", "musEndEdit", "musTouchTrack"};
    // The seven appended functions take 65 to 71 in the order listed.
    for (std::size_t i = 0; i < appended.size(); ++i) {
        const auto found = std::find_if(std::begin(kDuradOrdinals), std::end(kDuradOrdinals),
                                        [&](const DuradOrdinal& o) { return o.name == appended[i]; });
        ASSERT_NE(found, std::end(kDuradOrdinals)) << appended[i];
        EXPECT_EQ(found->number, 65 + static_cast<int>(i)) << appended[i];
    }
}

TEST(Exports, TheMidiExportFollowsTheEditHistory)
{
    const auto found = std::find_if(std::begin(kDuradOrdinals), std::end(kDuradOrdinals),
                                    [](const DuradOrdinal& o) { return std::string(o.name) == "musExportMidi"; });
    ASSERT_NE(found, std::end(kDuradOrdinals));
    EXPECT_EQ(found->number, 72);
}

TEST(Exports, EveryNumberOfTheInterfaceHasItsFunction)
{
    std::set<int> numbers;
    for (const DuradOrdinal& ordinal : kDuradOrdinals)
        numbers.insert(ordinal.number);
    for (int number = 1; number <= 64; ++number)
        EXPECT_TRUE(numbers.count(number)) << number;
}

TEST(Exports, EveryNumberedFunctionResolvesByName)
{
    // RTLD_NOLOAD returns a handle only if the library is already loaded and never loads it. The
    // dlclose below releases the reference this call adds.
    void* library = dlopen(DURAD_LIBRARY_PATH, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr) << "the test links the library, so it is loaded";
    for (const DuradOrdinal& ordinal : kDuradOrdinals) {
        SCOPED_TRACE(ordinal.name);
        EXPECT_NE(dlsym(library, ordinal.name), nullptr);
    }
    dlclose(library);
}

} // namespace
} // namespace orlim
