// "Set Player" and its folder picker: what they show from the settings, what OK and
// Cancel write, and which picked folders count.
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QTreeWidget>

#include <filesystem>

#include "editor/common/CommandIds.h"
#include "editor/common/PlayerSettings.h"
#include "editor/dialogs/CPlayerDlg.h"
#include "platform/qtwidgets/CPathDlg.h"
#include "tests/editor/EditorFixture.h"

namespace orlim::testing {
namespace {

// Only the test's own settings and temporary folders are set up; the dialogs are built directly,
// without starting the editor.
class PlayerDialogTest : public EditorEnvironment {};

TEST_F(PlayerDialogTest, AnUnknownRateShowsTheFirstLineAndOkStoresIt)
{
    // 48000 is not one of the listed play rates, so the list falls back to its first line, 11025
    // Hz, and OK writes that value.
    editorSettings().writeInt("PLAYER", "PLAYRATE", 48000);
    CPlayerDlg dialog(0);
    EXPECT_EQ(dialog.playRates()->currentItem()->text(), "11025 Hz");
    EXPECT_EQ(dialog.saveRates()->currentItem()->text(), "44100 Hz");
    // Row 1 of the save rates is 22050 Hz, as the value read back below shows.
    dialog.saveRates()->setCurrentRow(1);
    dialog.stopOnError()->setChecked(true);
    dialog.accept();
    EXPECT_EQ(editorSettings().getInt("PLAYER", "PLAYRATE", 0), 11025);
    EXPECT_EQ(editorSettings().getInt("PLAYER", "SAVERATE", 0), 22050);
    EXPECT_EQ(editorSettings().getInt("PLAYER", "STOPONERROR", 0), 1);
    // The default of 1 makes a read of 0 prove that OK wrote the unchecked box.
    EXPECT_EQ(editorSettings().getInt("PLAYER", "DISABLEEFFECT", 1), 0);
    // Only stop-on-error is checked, which gives flags 1. The command test below expects bit 2
    // when effects are disabled.
    EXPECT_EQ(dialog.flags(), 1);
}

TEST_F(PlayerDialogTest, AnEmptyTemporaryPathIsFilledInAtOnceAndOnlyAbsoluteFoldersAreTaken)
{
    editorSettings().writeString("Player", "TempPath", "");
    {
        CPlayerDlg dialog(2);
        // The constructor fills the empty path and writes it to the settings at once, before OK or
        // Cancel.
        EXPECT_FALSE(dialog.tempPath().empty());
        EXPECT_EQ(editorSettings().getString("Player", "TempPath"), dialog.tempPath());
        // An empty string, a drive-letter path and a relative path are all refused; tempPath keeps
        // its value.
        for (const char* ignored : {"", "c:\\temp\\", "relative/folder/"}) {
            dialog.takePickedFolder(ignored);
            EXPECT_NE(dialog.tempPath(), ignored);
        }
        // An absolute folder ending in a slash is taken as it stands.
        dialog.takePickedFolder("/var/tmp/");
        EXPECT_EQ(dialog.tempPath(), "/var/tmp/");
        dialog.reject();
    }
    // Cancel kept the path written at opening, not the picked one.
    EXPECT_NE(editorSettings().getString("Player", "TempPath"), "/var/tmp/");
}

TEST_F(PlayerDialogTest, TheFolderPickerListsFoldersOneLevelAheadAndGivesTheirPaths)
{
    TempDir root;
    std::filesystem::create_directories(root.path() + "/songs/old");
    std::filesystem::create_directories(root.path() + "/banks");
    // The picker opens on "/opened/" and lists root as the only folder under "My Computer".
    CPathDlg picker("/opened/", nullptr, {root.path()});
    EXPECT_EQ(picker.windowTitle(), "Dialog");
    EXPECT_EQ(picker.path(), "/opened/");
    QTreeWidgetItem* computer = picker.tree()->topLevelItem(0);
    EXPECT_EQ(computer->text(0), "My Computer");
    ASSERT_EQ(computer->childCount(), 1);
    picker.tree()->expandItem(computer);
    QTreeWidgetItem* top = computer->child(0);
    // After the computer item is expanded, its folder already shows both subfolders, banks before
    // songs. Children are filled one level ahead of the expanded item.
    ASSERT_EQ(top->childCount(), 2);
    EXPECT_EQ(top->child(1)->text(0), "songs");
    picker.tree()->expandItem(top);
    // Expanding top fills songs with its one subfolder, old.
    EXPECT_EQ(top->child(1)->childCount(), 1);
    picker.tree()->setCurrentItem(top->child(1));
    // A selected folder gives its full path with a trailing slash.
    EXPECT_EQ(picker.path().toStdString(), root.path() + "/songs/");
    picker.tree()->setCurrentItem(computer);
    // Selecting the "My Computer" item gives an empty path.
    EXPECT_TRUE(picker.path().isEmpty());
}

class PlayerCommandTest : public EditorTest {};

TEST_F(PlayerCommandTest, TheOptionMenusPlayerHandsTheFlagsBackOnOk)
{
    ASSERT_TRUE(frame->commandAction(command::kPlayer)->isEnabled());
    // The dialog runs modally, so this zero-delay timer fires inside its event loop, ticks
    // disable-effects and accepts.
    QTimer::singleShot(0, [] {
        auto* dialog = dynamic_cast<CPlayerDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->disableEffects()->setChecked(true);
        dialog->accept();
    });
    frame->onCommand(command::kPlayer);
    // On OK the frame's request flags carry bit 2 for disabled effects.
    EXPECT_EQ(frame->requestFlags() & 2, 2);
}

} // namespace
} // namespace orlim::testing
