/*
 * Shows a folder tree whose top item, "My Computer", holds the given roots or this machine's, and
 * keeps the edit box in step with the chosen item. Each item carries its full path under
 * kPathRole; the top item carries none, so choosing it empties the box. Opening an item lists the
 * sub-folders of its children, so the tree stays one level ahead of what is shown. Once
 * listFilesContaining has made the file list, it is refilled from the edit box's folder whenever
 * the chosen item changes.
 */
#include "platform/qtwidgets/CPathDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/Files.h"
#include "platform/FolderRoots.h"

namespace orlim {
namespace {

constexpr int kPathRole = Qt::UserRole;

// Adds a trailing "/" unless one is there: "/home" gives "/home/", while "/" stays as it is.
QString withSlash(const std::string& folder)
{
    QString path = QString::fromStdString(folder);
    if (!path.endsWith('/'))
        path += '/';
    return path;
}

// Joins without doubling the separator: "/" and "usr" give "/usr", "/home" and "lib" give
// "/home/lib".
std::string childPath(const std::string& folder, const std::string& name)
{
    return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

QTreeWidgetItem* folderItem(const QString& name, const std::string& path, const QIcon& icon)
{
    auto* item = new QTreeWidgetItem(QStringList{name});
    item->setData(0, kPathRole, QString::fromStdString(path));
    item->setIcon(0, icon);
    return item;
}

} // namespace

CPathDlg::CPathDlg(const QString& path, QWidget* parent, const std::vector<std::string>& roots) : QDialog(parent)
{
    setProperty("resourceId", 2002);
    setWindowTitle("Dialog");
    auto* prompt = new QLabel("Select a path you want to install the Orlim Durad", this);
    tree_ = new QTreeWidget(this);
    tree_->setProperty("resourceId", 2013);
    tree_->setHeaderHidden(true);
    edit_ = new QLineEdit(this);
    edit_->setProperty("resourceId", 2015);

    auto* computer = new QTreeWidgetItem(QStringList{"My Computer"});
    computer->setIcon(0, style()->standardIcon(QStyle::SP_ComputerIcon));
    tree_->addTopLevelItem(computer);
    const QIcon drive = style()->standardIcon(QStyle::SP_DriveHDIcon);
    for (const std::string& root : roots.empty() ? folderRoots() : roots)
        computer->addChild(folderItem(QString::fromStdString(root), root, drive));
    // Connected before expandItem below, so opening "My Computer" already lists each root's
    // sub-folders and the roots show as openable.
    connect(tree_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { listOneLevelAhead(item); });
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // A null item, or one without a stored path such as "My Computer", gives an empty box.
        const QString folder = item ? item->data(0, kPathRole).toString() : QString();
        edit_->setText(folder.isEmpty() ? QString() : withSlash(folder.toStdString()));
        listFiles();
    });

    tree_->expandItem(computer);
    // Filling the tree chose its first item; the box shows the folder asked for.
    edit_->setText(path);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(tree_, 1);
    layout->addWidget(edit_);
    layout->addWidget(buttons);
    resize(360, 420);
}

QString CPathDlg::path() const
{
    return edit_->text();
}

void CPathDlg::listFilesContaining(const QString& text)
{
    fileText_ = text.toLower();
    // The list is made only on the first call; later calls only change the filter and refill it.
    if (!files_) {
        files_ = new QListWidget(this);
        files_->setProperty("resourceId", 2010);
        // Below the tree, above the edit box.
        static_cast<QVBoxLayout*>(layout())->insertWidget(2, files_);
    }
    listFiles();
}

void CPathDlg::listFiles()
{
    if (!files_)
        return;
    files_->clear();
    const QString folder = edit_->text();
    // An empty box, as for "My Computer", leaves the list empty.
    if (folder.isEmpty())
        return;
    for (const FolderEntry& entry : listFolder(folder.toStdString())) {
        const QString name = QString::fromStdString(entry.name).toLower();
        // Searching from index 1 skips a match at the name's start: with text "sf2", "piano.sf2"
        // is listed but "sf2bank" is not.
        if (!entry.isFolder && name.indexOf(fileText_, 1) > 0)
            files_->addItem(name);
    }
    files_->sortItems();
}

// The children of an opened item get their own sub-folders, so that the tree shows
// which of them can open in turn.
void CPathDlg::listOneLevelAhead(QTreeWidgetItem* item)
{
    const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        // A child that already has items was filled on an earlier opening and is left as it is, so
        // opening again adds no duplicates.
        if (child->childCount() > 0)
            continue;
        const std::string folder = child->data(0, kPathRole).toString().toStdString();
        for (const FolderEntry& entry : listFolder(folder)) {
            // Only folders are added, and names starting with "." are left out.
            if (!entry.isFolder || entry.name.empty() || entry.name[0] == '.')
                continue;
            child->addChild(folderItem(QString::fromStdString(entry.name), childPath(folder, entry.name),
                                       folderIcon));
        }
        child->sortChildren(0, Qt::AscendingOrder);
    }
}

} // namespace orlim
