/*
 * Tests the setup dialogs through their widgets. Widgets are found by their resourceId property,
 * and modal dialogs are answered through a zero-delay timer. The timer is queued before the call
 * that opens the dialog, so it fires inside that dialog's own event loop. The fixture's recorder
 * collects every message-box text for checking.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <functional>

#include "platform/Files.h"
#include "setup/CCopyDlg.h"
#include "setup/CInstallPathDlg.h"
#include "setup/CSetupDlg.h"
#include "setup/InstallList.h"
#include "tests/setup/SetupFixture.h"

namespace orlim::testing {
namespace {

template <typename T>
T* childWithId(QWidget* parent, int resourceId)
{
    // A child without the property reads as 0, so an id of 0 would match it; nullptr comes back
    // when nothing matches.
    for (T* child : parent->findChildren<T*>())
        if (child->property("resourceId").toInt() == resourceId)
            return child;
    return nullptr;
}

// Clicks the button with that id in the modal dialog that opens next.
void clickInNextDialog(int buttonId)
{
    // A zero delay fires on the next event-loop turn, which is the modal loop of the call that
    // follows. ASSERT here leaves only the lambda.
    QTimer::singleShot(0, [buttonId] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        QAbstractButton* button = childWithId<QAbstractButton>(dialog, buttonId);
        ASSERT_NE(button, nullptr);
        button->click();
    });
}

class SetupDialogs : public SetupFixture {
protected:
    // The whole package, small, under the listed names.
    void makeWholePackage()
    {
        std::vector<PackageFile> files;
        for (const std::string& name : installFileList())
            files.push_back({name, std::string(5000, 'x')});
        makePackage(files);
    }
};

TEST_F(SetupDialogs, RefusingTheAgreementClosesSetupAndInstallsNothing)
{
    makeWholePackage();
    CSetupDlg setup(source, target, false);
    setup.show();
    clickInNextDialog(2);
    // install() shows the agreement modally; the queued click on id 2 refuses it.
    setup.install();
    EXPECT_EQ(setup.result(), QDialog::Rejected);
    EXPECT_FALSE(setup.isVisible());
    EXPECT_FALSE(pathExists(root.file("opt")));
    EXPECT_TRUE(boxes.texts().empty());
}

TEST_F(SetupDialogs, AMissingFileShowsItsPathThenTheDamagedPackageAndLeavesNothing)
{
    makeWholePackage();
    // The flat source name of the soundfont bank.
    deleteFile(source + "/midiset.sf2");
    CCopyDlg copy(source, target);
    EXPECT_EQ(copy.exec(), QDialog::Rejected);
    // The missing path is shown first, then the damaged-package notice.
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{source + "/midiset.sf2",
                                                      "The installation package is damaged!"}));
    EXPECT_FALSE(pathExists(root.file("opt")));
}

TEST_F(SetupDialogs, ACompleteCopyClosesWithOkAtOneHundredPercent)
{
    makeWholePackage();
    CCopyDlg copy(source, target);
    EXPECT_EQ(copy.windowTitle(), "Copying files");
    EXPECT_EQ(copy.exec(), QDialog::Accepted);
    EXPECT_EQ(childWithId<QLabel>(&copy, 1006)->text(), "100%");
    EXPECT_EQ(childWithId<QLabel>(&copy, 1007)->text(), "100%");
    // The last progress text names the uninstaller, so it is copied last.
    EXPECT_EQ(childWithId<QLabel>(&copy, 1008)->text(), "Copying orlim-uninstall");
    EXPECT_TRUE(pathExists(target + "/soundfont/midiset.sf2"));
    EXPECT_TRUE(boxes.texts().empty());
}

TEST_F(SetupDialogs, CancelBeforeTheCopyStartsCopiesNothing)
{
    makeWholePackage();
    CCopyDlg copy(source, target);
    // The copy dialog itself is the next modal window, so id 2 is its own button, clicked before
    // any copying.
    clickInNextDialog(2);
    EXPECT_EQ(copy.exec(), QDialog::Rejected);
    EXPECT_FALSE(pathExists(root.file("opt")));
}

TEST_F(SetupDialogs, APickedFolderInstallsIntoItsOwnSubFolderAndOnlyAbsoluteFoldersAreTaken)
{
    CInstallPathDlg path("/opt/orlim-durad");
    // The trailing slash is not doubled, and the root "/" gives /orlim-durad.
    path.pickFolder("/media/ann/USB-Stick/");
    EXPECT_EQ(path.folder(), "/media/ann/USB-Stick/orlim-durad");
    path.pickFolder("/");
    EXPECT_EQ(path.folder(), "/orlim-durad");

    CInstallPathDlg relative("C:\\Program Files\\Orlim Durad");
    relative.show();
    // A path that is not absolute keeps the dialog open and shows exactly one box.
    relative.accept();
    EXPECT_TRUE(relative.isVisible());
    ASSERT_EQ(boxes.texts().size(), 1u);
}

TEST_F(SetupDialogs, TheMainDialogShowsItsTextsAndButtons)
{
    CSetupDlg setup(source, target, false);
    EXPECT_EQ(setup.windowTitle(), "Orlim Durad Setup");
    const std::pair<int, const char*> buttons[] = {{1010, "Install"}, {1012, "Read Me"}, {1, "Exit"}};
    for (const auto& [id, text] : buttons)
        EXPECT_EQ(childWithId<QAbstractButton>(&setup, id)->text(), text);
    QStringList lines;
    for (const QLabel* label : setup.findChildren<QLabel*>())
        if (!label->text().isEmpty())
            lines << label->text();
    EXPECT_TRUE(lines.contains("Third pary developed plug-ins supported"));
    // Empty labels are skipped; five carry text.
    EXPECT_EQ(lines.size(), 5);
}

} // namespace
} // namespace orlim::testing
