// "Register Plug-in" and "Get Plug-in" with the fake plug-ins: tabs, the buttons that
// follow the selected line, Add and Remove, and the picker's answer.
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>

#include <gtest/gtest.h>

#include "editor/common/PlayerSettings.h"
#include "editor/plugins/CRegisterPluginDlg.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDir.h"

namespace orlim::testing {
namespace {

using plugins::PluginKind;

class PluginDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Unregisters every source and effect plug-in, so each test starts from empty lists
        // whatever earlier tests registered.
        for (PluginKind kind : {PluginKind::Source, PluginKind::Effect})
            for (const std::string& name : plugins::registeredPlugins(kind))
                plugins::unregisterPlugin(name, kind);
    }

    TempDir pluginFolder;
    // Declared after pluginFolder because members are built in declaration order and this one
    // reads pluginFolder's path.
    ScopedEnvironment pluginDir{"ORLIM_PLUGIN_DIR", pluginFolder.path()};
    MessageBoxRecorder boxes;
};

TEST_F(PluginDialogsTest, AddAndRemoveOnEachTab)
{
    std::string next = programFolder() + "/fakesource.dll";
    // The picker reads next by reference at each add(), so assigning next chooses the library for
    // the following add.
    CRegisterPluginDlg dialog([&](QWidget*) { return std::optional<std::string>(next); });
    EXPECT_EQ(dialog.windowTitle(), "Register Plug-in");
    EXPECT_EQ(dialog.list()->count(), 0);
    // Help and About follow the selected line, and no line is selected yet.
    EXPECT_FALSE(dialog.helpButton()->isEnabled());
    dialog.add();
    ASSERT_EQ(dialog.list()->count(), 1);
    EXPECT_EQ(dialog.list()->item(0)->text(), "fakesource.dll:A fake source");
    dialog.list()->setCurrentRow(0);
    EXPECT_TRUE(dialog.helpButton()->isEnabled());
    EXPECT_TRUE(dialog.aboutButton()->isEnabled());

    // Tab 1 lists effects, and its list starts empty.
    dialog.tabs()->setCurrentIndex(1);
    EXPECT_EQ(dialog.list()->count(), 0);
    dialog.add(); // a source offered as an effect
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"fakesource.dll is not a valid Orlim Durad plug-in."});
    next = programFolder() + "/fakeeffect.dll";
    dialog.add();
    EXPECT_EQ(dialog.list()->count(), 1);

    dialog.tabs()->setCurrentIndex(0);
    dialog.list()->setCurrentRow(0);
    dialog.remove();
    EXPECT_EQ(dialog.list()->count(), 0);
    EXPECT_TRUE(plugins::registeredPlugins(PluginKind::Source).empty());
    EXPECT_EQ(plugins::registeredPlugins(PluginKind::Effect), std::vector<std::string>{"fakeeffect.dll"});
}

TEST_F(PluginDialogsTest, ThePickerAnswersTheLibraryInLowerCaseAndAnEmptyListAsCancel)
{
    {
        CGetPluginDlg empty(PluginKind::Source);
        EXPECT_EQ(empty.windowTitle(), "Get Plug-in");
        // Accepting with an empty list counts as cancel.
        empty.accept();
        EXPECT_EQ(empty.result(), QDialog::Rejected);
    }
    // Writing the settings entry directly registers the library under a mixed-case name. The list
    // shows that name as stored, while chosen() answers it lower-cased.
    editorSettings().writeString("Source", "FakeSource.DLL", "");
    CGetPluginDlg picker(PluginKind::Source);
    ASSERT_EQ(picker.list()->count(), 1);
    EXPECT_EQ(picker.list()->item(0)->text(), "FakeSource.DLL:A fake source");
    picker.accept();
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_EQ(picker.chosen(), "fakesource.dll");
}

} // namespace
} // namespace orlim::testing
