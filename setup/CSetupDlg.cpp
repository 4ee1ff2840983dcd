/*
 * The installer's main window shows a banner, the feature lines and three buttons. install() runs
 * the agreement, folder and copy dialogs in turn, and any of them can end the attempt. Only after
 * a successful copy does it register the installation from the copier's lists, report shortcut
 * failures and relabel Exit as Finish. Read Me opens the read-me from the source folder, and a
 * context menu reaches the about dialog.
 */
#include "setup/CSetupDlg.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/MessageBox.h"
#include "platform/qt/Shell.h"
#include "setup/CAgreementDlg.h"
#include "setup/CCopyDlg.h"
#include "setup/CInstallPathDlg.h"
#include "setup/InstallList.h"
#include "setup/Registration.h"
#include "setup/SetupPictures.h"

namespace orlim {
namespace {

const char* const kFeatureLines[] = {
    "Pure software music production",
    "Manipulate any kind of soft sound data like soundfont and giga",
    "More controls on the music",
    "Realize amazing effects on the note",
    "Third pary developed plug-ins supported",
};

QPushButton* button(const char* text, int resourceId, QWidget* parent)
{
    auto* result = new QPushButton(text, parent);
    result->setProperty("resourceId", resourceId);
    return result;
}

} // namespace

CSetupDlg::CSetupDlg(std::string sourceFolder, std::string installFolder, bool systemWide, QWidget* parent)
    : QDialog(parent), source_(std::move(sourceFolder)), folder_(std::move(installFolder)), systemWide_(systemWide)
{
    setProperty("resourceId", 102);
    setWindowTitle(QString::fromUtf8(kSetupCaption.data(), int(kSetupCaption.size())));
    setWindowIcon(setupIcon());
    auto* picture = new QLabel(this);
    picture->setProperty("resourceId", 131);
    picture->setPixmap(setupBanner());
    auto* lines = new QVBoxLayout;
    lines->addStretch();
    // The lines sit between two stretches, so they stay vertically centred beside the banner.
    for (const char* line : kFeatureLines)
        lines->addWidget(new QLabel(line, this));
    lines->addStretch();

    install_ = button("Install", 1010, this);
    auto* readMe = button("Read Me", 1012, this);
    exit_ = button("Exit", 1, this);
    install_->setDefault(true);
    connect(install_, &QPushButton::clicked, this, &CSetupDlg::install);
    connect(readMe, &QPushButton::clicked, this, &CSetupDlg::readMe);
    // Exit accepts rather than rejects, and after an installation the same button, relabelled
    // Finish, still just closes the dialog.
    connect(exit_, &QPushButton::clicked, this, &QDialog::accept);

    auto* top = new QHBoxLayout;
    top->addWidget(picture);
    top->addSpacing(12);
    top->addLayout(lines, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(install_);
    buttons->addWidget(readMe);
    buttons->addWidget(exit_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
}

void CSetupDlg::install()
{
    // Refusing the terms closes the whole setup dialog, while cancelling a later step returns to
    // it.
    if (CAgreementDlg(this).exec() != QDialog::Accepted) {
        reject();
        return;
    }
    CInstallPathDlg path(QString::fromStdString(folder_), this);
    if (path.exec() != QDialog::Accepted)
        return;
    folder_ = path.folder().toStdString();
    // Trailing slashes are dropped but a lone root is kept: "/opt/app//" becomes "/opt/app", and
    // "/" stays "/".
    while (folder_.size() > 1 && folder_.back() == '/')
        folder_.pop_back();

    CCopyDlg copy(source_, folder_, this);
    // A copy that was cancelled or that failed has already rolled back inside its own dialog, so
    // nothing is registered.
    if (copy.exec() != QDialog::Accepted)
        return;
    const InstallReport report =
        registerInstallation(copy.copier(), folder_, systemWide_, shortcutFolders(systemWide_));
    for (const std::string& failure : report.shortcutFailures)
        messageBox(nullptr, failure, kSetupCaption);
    // Install is disabled after a success, and the dialog stays open until Finish is pressed.
    install_->setEnabled(false);
    exit_->setText("Finish");
    messageBox(nullptr, installedMessage(report), kSetupCaption);
}

void CSetupDlg::readMe()
{
    // The read-me comes from the package's source folder, so it opens before anything is
    // installed.
    openDocument(source_ + "/readme.txt");
}

void CSetupDlg::showAbout()
{
    CAboutSetupDlg(this).exec();
}

void CSetupDlg::contextMenuEvent(QContextMenuEvent* event)
{
    // Window managers keep their own window menu, so the about entry lives here.
    QMenu menu(this);
    QAction* about = menu.addAction("&About setup...");
    about->setData(16);
    connect(about, &QAction::triggered, this, &CSetupDlg::showAbout);
    menu.exec(event->globalPos());
}

CAboutSetupDlg::CAboutSetupDlg(QWidget* parent) : QDialog(parent)
{
    setProperty("resourceId", 100);
    setWindowTitle("About setup");
    auto* icon = new QLabel(this);
    icon->setPixmap(setupIcon().pixmap(32, 32));
    auto* version = new QLabel("setup Version 1.0", this);
    auto* ok = button("OK", 1, this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* row = new QHBoxLayout;
    row->addWidget(icon);
    row->addWidget(version, 1);
    row->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
}

} // namespace orlim
