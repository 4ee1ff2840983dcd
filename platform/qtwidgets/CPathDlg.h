#pragma once
// The folder picker (dialog 2002) of the editor's player settings, the plug-ins'
// library folders and the installer: a tree of folders under "My Computer", which
// holds the root folder, the home folder and the mounted media, and an edit box that
// shows the chosen folder and takes a typed one.

#include <QDialog>

#include <string>
#include <vector>

class QLineEdit;
class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace orlim {

class CPathDlg final : public QDialog {
public:
    // Opens with `path` in the edit box; the roots are this machine's unless given.
    explicit CPathDlg(const QString& path, QWidget* parent = nullptr, const std::vector<std::string>& roots = {});

    // The edit box's text: the folder chosen or typed, ending in "/"; empty for
    // "My Computer".
    QString path() const;

    // Adds the list (2010) of the chosen folder's files whose names, lower-cased,
    // contain `text` after their first character: the bank files a plug-in would see.
    void listFilesContaining(const QString& text);

    QTreeWidget* tree() const { return tree_; }
    QLineEdit* edit() const { return edit_; }
    // The file list, or null without listFilesContaining.
    QListWidget* files() const { return files_; }

private:
    void listOneLevelAhead(QTreeWidgetItem* item);
    void listFiles();

    QTreeWidget* tree_;
    QLineEdit* edit_;
    QListWidget* files_ = nullptr;
    QString fileText_;
};

} // namespace orlim
