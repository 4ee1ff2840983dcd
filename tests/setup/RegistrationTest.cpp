/*
 * Tests what follows a complete copy: the machine settings, desktop-entry shortcuts, the report
 * message, quoting of the program path in Exec lines, and uninstalling from the recorded manifest.
 * The fixture points ORLIM_CONFIG_DIR into its temporary root. The unwritable-store test shows
 * that registration follows that variable. The uninstall tests first copy and register, then add
 * files or settings of the user's own to show that only what setup recorded is removed.
 */
#include <gtest/gtest.h>

#include "platform/Files.h"
#include "platform/Settings.h"
#include "setup/Copier.h"
#include "setup/DesktopEntry.h"
#include "setup/Registration.h"
#include "tests/setup/SetupFixture.h"

namespace orlim::testing {
namespace {

// Returns different markers for a missing key and a missing value, so one EXPECT_EQ tells them
// apart from each other and from a stored string.
std::string machineString(const char* key, const char* name)
{
    const auto opened = SettingsKey::open(SettingsHive::Machine, key);
    return opened ? opened->queryString(name).value_or("(no value)") : "(no key)";
}

class Registering : public SetupFixture {
protected:
    void SetUp() override
    {
        // The desktop folder is made in advance but the menu folder is not, so shortcut creation
        // must make share/applications and record it.
        mkdir(desktop.c_str(), 0755);
        makePackage({{"orlim", "program"}, {"orlim-uninstall", "uninstaller"}});
    }

    // A complete copy of the small package.
    void copy(Copier& copier)
    {
        copier.run();
        ASSERT_TRUE(copier.completed());
    }

    std::string desktop = root.file("Desktop");
    std::string menu = root.file("share/applications");
    // Declared after desktop and menu, so both are already initialised when this member is built
    // from them.
    ShortcutFolders folders{desktop, menu};
};

TEST_F(Registering, TheMachineSettingsTellTheEditorWhereItLives)
{
    Manifest manifest;
    // A successful write gives false here.
    EXPECT_FALSE(writeMachineSettings(target, manifest));
    // An empty value name reads the key's default value.
    EXPECT_EQ(machineString(kAppPathsKey, ""), target + "/orlim");
    EXPECT_EQ(machineString(kAppPathsKey, "Path"), target);
    EXPECT_EQ(machineString(kUninstallKey, "DisplayName"), "Orlim Durad");
    EXPECT_EQ(machineString(kUninstallKey, "UninstallString"), target + "/orlim-uninstall");
    EXPECT_EQ(machineString(kVersionKey, "Version"), "1.0");
    EXPECT_EQ(installationFolder(), target);
    // One manifest value for each of the five strings checked above.
    EXPECT_EQ(manifest.values().size(), 5u);
}

TEST_F(Registering, ASettingsStoreThatCannotBeWrittenGivesTheFailureMessage)
{
    // A settings folder below a file cannot be made.
    ScopedEnvironment unwritable("ORLIM_CONFIG_DIR", "/dev/null/orlim-durad");
    Copier copier(source, target, {"orlim", "orlim-uninstall"}, nullptr);
    copy(copier);
    const InstallReport report = registerInstallation(copier, target, false, folders);
    EXPECT_TRUE(report.registerFailed);
    EXPECT_EQ(installedMessage(report), "Can't regist to your system,The software maybe not work.");
    // Shortcuts are still made when the settings store fails.
    EXPECT_TRUE(report.shortcutFailures.empty());
}

TEST_F(Registering, ShortcutsAreWrittenReadBackAndRecorded)
{
    Manifest manifest;
    EXPECT_TRUE(createShortcuts(target, folders, manifest).empty());
    // One desktop entry, plus a menu subfolder holding entries for the program and the
    // uninstaller.
    const std::string entries[][2] = {
        {desktop + "/orlim-durad.desktop", target + "/orlim"},
        {menu + "/orlim-durad/orlim-durad.desktop", target + "/orlim"},
        {menu + "/orlim-durad/orlim-durad-uninstall.desktop", target + "/orlim-uninstall"},
    };
    for (const auto& [path, program] : entries) {
        SCOPED_TRACE(path);
        const SavedShortcut saved = readDesktopEntry(path);
        EXPECT_EQ(saved.target, program);
        EXPECT_EQ(saved.description, "Orlim Durad");
        // Each entry is recorded in the manifest so that uninstall can remove it.
        EXPECT_NE(std::find(manifest.files().begin(), manifest.files().end(), path), manifest.files().end());
    }
    EXPECT_NE(readFile(entries[0][0]).find("MimeType=application/x-orlim-durad;audio/midi;\n"), std::string::npos);
    // Only made folders are listed, outermost first; the desktop folder was made by SetUp and is
    // absent.
    EXPECT_EQ(manifest.folders(), (std::vector<std::string>{root.file("share"), menu, menu + "/orlim-durad"}));
}

TEST_F(Registering, ShortcutFailuresAreReportedOneByOne)
{
    struct Case {
        const char* name;
        std::string installFolder;
        ShortcutFolders folders;
        std::vector<std::string> failures;
    };
    // An empty desktop path means no desktop shortcut. A missing desktop folder is not created, as
    // checked below. Each failing menu entry adds its own messages: three when the path cannot be
    // set, two when the entry cannot be saved.
    const Case cases[] = {
        {"a system-wide install has no desktop shortcut", target, {"", menu}, {}},
        {"a desktop without a folder gets no shortcut", target, {root.file("NoDesktop"), menu}, {}},
        {"a program path with a line break cannot be set", "/opt/a\nb", {"", root.file("other-menu")},
         {"SetPath failed!", "GetPath failed!", "GetDescription failed!",
          "SetPath failed!", "GetPath failed!", "GetDescription failed!"}},
        {"entries that cannot be saved do not read back", target, {"", "/dev/null/applications"},
         {"GetPath failed!", "GetDescription failed!", "GetPath failed!", "GetDescription failed!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Manifest manifest;
        EXPECT_EQ(createShortcuts(c.installFolder, c.folders, manifest), c.failures);
        EXPECT_FALSE(pathExists(root.file("NoDesktop")));
    }
    // No case used the fixture's desktop folder.
    EXPECT_FALSE(pathExists(desktop + "/orlim-durad.desktop"));
}

TEST_F(Registering, ProgramPathsSurviveTheEntryFormat)
{
    const std::string paths[] = {
        "/opt/orlim-durad/orlim",
        "/home/ann/My Programs/orlim",
        "/x/quote\"d/back\\slash/$HOME/`tick`/100%/orlim",
    };
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        // execTarget must undo execLine's quoting exactly.
        EXPECT_EQ(execTarget(execLine(path, "%f")), path);
        const std::string file = root.file("entry.desktop");
        writeFile(file, desktopEntryText({"Orlim Durad", "Orlim Durad", path, "%f", "", "", false}));
        EXPECT_EQ(readDesktopEntry(file).target, path);
    }
    EXPECT_EQ(execLine("/a b/orlim", "%f"), "\"/a b/orlim\" %f");
    // An unclosed quote yields no target at all.
    EXPECT_EQ(execTarget("\"unclosed"), std::nullopt);
}

TEST_F(Registering, TheUninstallerRemovesExactlyWhatSetupMade)
{
    Copier copier(source, target, {"orlim", "orlim-uninstall"}, nullptr);
    copy(copier);
    EXPECT_EQ(installedMessage(registerInstallation(copier, target, false, folders)),
              "Orlim Durad is installed successfully!");
    // What the user added meanwhile stays.
    const std::string ownFile = desktop + "/song.rwm";
    writeFile(ownFile, "mine");
    // A value that setup did not write, placed under a key that setup did write.
    SettingsKey::create(SettingsHive::Machine, kVersionKey)->setString("Other", "kept");
    // Registration writes the manifest into the install folder.
    const std::optional<Manifest> manifest = Manifest::load(target + "/installed-files.txt");
    ASSERT_TRUE(manifest);

    EXPECT_TRUE(uninstall(*manifest).keptFolders.empty());
    // opt and share go because setup made them; the desktop folder stays because setup did not
    // make it.
    for (const std::string& gone : {target, root.file("opt"), root.file("share"),
                                    desktop + "/orlim-durad.desktop"})
        EXPECT_FALSE(pathExists(gone)) << gone;
    EXPECT_EQ(readFile(ownFile), "mine");
    EXPECT_FALSE(SettingsKey::open(SettingsHive::Machine, kAppPathsKey));
    EXPECT_FALSE(SettingsKey::open(SettingsHive::Machine, kUninstallKey));
    // Only the recorded value is removed; the key survives because it still holds Other.
    EXPECT_EQ(machineString(kVersionKey, "Version"), "(no value)");
    EXPECT_EQ(machineString(kVersionKey, "Other"), "kept");
}

TEST_F(Registering, AFileLeftInTheInstallFolderKeepsItAndASecondInstallKeepsTheFirstsFolders)
{
    Copier first(source, target, {"orlim", "orlim-uninstall"}, nullptr);
    copy(first);
    // An empty desktop path, so only menu entries are made.
    registerInstallation(first, target, true, {"", menu});
    Copier second(source, target, {"orlim", "orlim-uninstall"}, nullptr);
    copy(second);
    // The first run made every folder, so the second has none to record.
    EXPECT_TRUE(second.createdFolders().empty());
    registerInstallation(second, target, true, {"", menu});
    writeFile(target + "/my-song.rwm", "mine");

    const UninstallResult result = uninstall(*Manifest::load(target + "/installed-files.txt"));
    // The user's file keeps the install folder, and it is reported as kept.
    EXPECT_EQ(result.keptFolders, std::vector<std::string>{target});
    EXPECT_EQ(readFile(target + "/my-song.rwm"), "mine");
    EXPECT_FALSE(pathExists(target + "/orlim"));
    // share goes although the first run made it, so the second manifest still carries the first
    // run's folders.
    EXPECT_FALSE(pathExists(root.file("share")));
}

} // namespace
} // namespace orlim::testing
