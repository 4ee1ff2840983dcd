// The registration lists and the editor's calls into plug-ins, with the fake source
// and effect plug-ins beside the test program.
#include <filesystem>

#include <gtest/gtest.h>

#include "editor/common/PlayerSettings.h"
#include "editor/plugins/PluginRegistry.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDir.h"

namespace orlim::testing {
namespace {

namespace fs = std::filesystem;
using namespace plugins;

class PluginRegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Also clears a "kestrow.dll" entry in the Source section, so no leftover from an earlier
        // run shows in the lists.
        editorSettings().deleteEntry("Source", "kestrow.dll");
        for (PluginKind kind : {PluginKind::Source, PluginKind::Effect})
            for (const std::string& name : registeredPlugins(kind))
                unregisterPlugin(name, kind);
    }

    // A copy of a fake plug-in under another name in a folder of the test's own.
    std::string copyOf(const char* plugin, const std::string& name)
    {
        const std::string path = picked.path() + "/" + name;
        // overwrite_existing lets a test copy to the same name again, as the replace test does
        // three times.
        fs::copy_file(programFolder() + "/" + plugin, path, fs::copy_options::overwrite_existing);
        return path;
    }

    bool add(const std::string& path, PluginKind kind, bool replace = true)
    {
        // The callback decides whether an existing library of the same name is replaced; here it
        // returns the replace argument whatever the name.
        return registerPlugin(path, kind, nullptr, [&](const std::string&) { return replace; });
    }

    TempDir picked;
    TempDir pluginFolder;
    // Declared after pluginFolder, whose path it reads, because members are built in declaration
    // order.
    ScopedEnvironment pluginDir{"ORLIM_PLUGIN_DIR", pluginFolder.path()};
    MessageBoxRecorder boxes;
};

TEST_F(PluginRegistryTest, NamesUpToThirtyCharactersRegister)
{
    // 26 letters plus ".dll" make 30 characters, the longest accepted; 27 letters make 31, which
    // is refused with a message and left unregistered.
    const std::string thirty = std::string(26, 'a') + ".dll";
    const std::string thirtyOne = std::string(27, 'b') + ".dll";
    EXPECT_TRUE(add(copyOf("fakesource.dll", thirty), PluginKind::Source));
    EXPECT_FALSE(add(copyOf("fakesource.dll", thirtyOne), PluginKind::Source));
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{thirtyOne + " with too long file name."});
    EXPECT_EQ(registeredPlugins(PluginKind::Source), std::vector<std::string>{thirty});
}

TEST_F(PluginRegistryTest, ALibraryOfTheOtherKindIsRefused)
{
    EXPECT_FALSE(add(programFolder() + "/fakesource.dll", PluginKind::Effect));
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"fakesource.dll is not a valid Orlim Durad plug-in."});
    EXPECT_TRUE(registeredPlugins(PluginKind::Effect).empty());
}

TEST_F(PluginRegistryTest, ListsShowEachLibraryOnceLastFirstAndErrorWhenItIsGone)
{
    ASSERT_TRUE(add(programFolder() + "/fakesource.dll", PluginKind::Source));
    // Registering the same library a second time still leaves one line for it.
    ASSERT_TRUE(add(programFolder() + "/fakesource.dll", PluginKind::Source));
    ASSERT_TRUE(add(copyOf("fakesource.dll", "Other.dll"), PluginKind::Source));
    // The program's own plug-in stays where it is; the other one is copied where
    // plug-ins are found after a restart.
    EXPECT_FALSE(fs::exists(pluginFolder.path() + "/fakesource.dll"));
    EXPECT_TRUE(fs::exists(pluginFolder.path() + "/Other.dll"));
    // Each line is "library:description", with the last registered library first.
    EXPECT_EQ(pluginLines(PluginKind::Source),
              (std::vector<std::string>{"Other.dll:A fake source", "fakesource.dll:A fake source"}));

    // With its copy gone, the library cannot be probed: its line reads "Error", and lineProbes is
    // false for it but true for the intact one.
    fs::remove(pluginFolder.path() + "/Other.dll");
    const std::vector<std::string> lines = pluginLines(PluginKind::Source);
    EXPECT_EQ(lines.front(), "Other.dll:Error");
    EXPECT_FALSE(lineProbes(lines.front()));
    EXPECT_TRUE(lineProbes(lines.back()));

    // libraryOfLine also recovers the name from an error line, so a broken entry can still be
    // unregistered.
    EXPECT_TRUE(unregisterPlugin(libraryOfLine(lines.front()), PluginKind::Source));
    EXPECT_EQ(registeredPlugins(PluginKind::Source), std::vector<std::string>{"fakesource.dll"});
}

TEST_F(PluginRegistryTest, ALibraryOfTheSameNameIsReplacedOnlyWhenTheUserSaysSo)
{
    ASSERT_TRUE(add(copyOf("fakeeffect.dll", "echo.dll"), PluginKind::Effect));
    const auto before = fs::last_write_time(pluginFolder.path() + "/echo.dll");
    // Refusing the replacement answers false and leaves the installed copy's write time untouched.
    EXPECT_FALSE(add(copyOf("fakeeffect.dll", "echo.dll"), PluginKind::Effect, false));
    EXPECT_EQ(fs::last_write_time(pluginFolder.path() + "/echo.dll"), before);
    EXPECT_TRUE(add(copyOf("fakeeffect.dll", "echo.dll"), PluginKind::Effect, true));
}

TEST(PluginLines, TheLibraryALineNames)
{
    struct Case {
        const char* line;
        const char* library;
        const char* help;
        const char* about;
    };
    // The library is the text before the first colon, lower-cased, so "Plug.so:A:B" gives
    // "plug.so". About keeps the original case. Help differs from the library only for
    // "my.dll.dll", where one ".dll" is dropped.
    const Case cases[] = {
        {"Kestrow.dll:SoundFont 2 source", "kestrow.dll", "kestrow.dll", "Kestrow.dll"},
        {"my.dll.dll:Two endings", "my.dll.dll", "my.dll", "my.dll.dll"},
        {"noending:Error", "noending", "noending", "noending"},
        {"Plug.so:A:B", "plug.so", "plug.so", "Plug.so"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(libraryOfLine(c.line), c.library);
        EXPECT_EQ(helpLibraryOfLine(c.line), c.help);
        EXPECT_EQ(aboutLibraryOfLine(c.line), c.about);
    }
}

TEST_F(PluginRegistryTest, SetupAnswersACopyOfTheRecordOrSaysWhyNot)
{
    // The source record comes back as 96 bytes with the start 640 at byte 8; memcpy reads it
    // without relying on alignment.
    const auto source = runPluginSetup("fakesource.dll", PluginKind::Source, nullptr, 2, 640, nullptr);
    ASSERT_TRUE(source);
    ASSERT_EQ(source->size(), 96u);
    std::uint32_t start = 0;
    std::memcpy(&start, source->data() + 8, 4);
    EXPECT_EQ(start, 640u);
    // The effect is found by a name in capitals, and its start of 96 sits at byte 4.
    const auto effect = runPluginSetup("FAKEEFFECT.DLL", PluginKind::Effect, nullptr, 0, 96, nullptr);
    ASSERT_TRUE(effect);
    std::memcpy(&start, effect->data() + 4, 4);
    EXPECT_EQ(start, 96u);
    EXPECT_TRUE(boxes.texts().empty());

    // A missing library, the wrong kind and a name with "../" each fail with a message. The fake's
    // "short" and "cancel" modes fail silently, so only four messages are expected.
    EXPECT_FALSE(runPluginSetup("missing.dll", PluginKind::Source, nullptr, 0, 0, nullptr));
    EXPECT_FALSE(runPluginSetup("fakesource.dll", PluginKind::Effect, nullptr, 0, 0, nullptr));
    EXPECT_FALSE(runPluginSetup("../fakesource.dll", PluginKind::Source, nullptr, 0, 0, nullptr));
    {
        // Scoped, so the fake returns to its normal setup answer when this block ends.
        const ScopedEnvironment shortRecord{"ORLIM_FAKE_SETUP", "short"};
        EXPECT_FALSE(runPluginSetup("fakesource.dll", PluginKind::Source, nullptr, 0, 0, nullptr));
    }
    {
        const ScopedEnvironment cancel{"ORLIM_FAKE_SETUP", "cancel"};
        EXPECT_FALSE(runPluginSetup("fakesource.dll", PluginKind::Source, nullptr, 0, 0, nullptr));
    }
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Can't load the library:missing.dll",
                                                        "fakesource.dll is note a valid effect plug-in.",
                                                        "Can't load the library:../fakesource.dll",
                                                        "fakesource.dll is note a valid source plug-in."}));
}

} // namespace
} // namespace orlim::testing
