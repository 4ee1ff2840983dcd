/*
 * Asks for the installation folder. The edit box starts with the caller's folder, Browse fills it
 * from a folder picker through pickFolder, and accept refuses any folder that does not start with
 * a slash. The caller reads folder() after exec() returns Accepted.
 */
#include "setup/CInstallPathDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/MessageBox.h"
#include "platform/qtwidgets/CPathDlg.h"
#include "platform/qt/QtWindow.h"
#include "setup/InstallList.h"

namespace orlim {

CInstallPathDlg::CInstallPathDlg(const QString& folder, QWidget* parent) : QDialog(parent)
{
    setProperty("resourceId", 2002);
    setWindowTitle("Dialog");
    auto* label = new QLabel("Select a path you want to install the Orlim Durad", this);
    path_ = new QLineEdit(folder, this);
    auto* browse = new QPushButton("Browse...", this);
    auto* ok = new QPushButton("OK", this);
    ok->setProperty("resourceId", 1);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setProperty("resourceId", 2);
    ok->setDefault(true);
    connect(browse, &QPushButton::clicked, this, &CInstallPathDlg::browse);
    connect(ok, &QPushButton::clicked, this, &CInstallPathDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(path_, 1);
    pathRow->addWidget(browse);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addLayout(pathRow);
    layout->addStretch();
    layout->addLayout(buttons);
    resize(460, 130);
}

QString CInstallPathDlg::folder() const
{
    return path_->text();
}

void CInstallPathDlg::pickFolder(const QString& picked)
{
    // The box receives the folder derived from the pick, not the picked folder itself.
    path_->setText(QString::fromStdString(installFolderBelow(picked.toStdString())));
}

void CInstallPathDlg::accept()
{
    // Only the first character is checked: an empty box and relative paths are refused, while
    // trailing slashes and dot segments pass.
    if (!folder().startsWith('/')) {
        messageBox(windowOf(this), "Please enter an absolute folder, one that starts with \"/\".",
                   kSetupCaption);
        return;
    }
    QDialog::accept();
}

void CInstallPathDlg::browse()
{
    CPathDlg picker(folder(), this);
    // A cancelled picker or an empty path leaves the box as it was.
    if (picker.exec() == QDialog::Accepted && !picker.path().isEmpty())
        pickFolder(picker.path());
}

} // namespace orlim
