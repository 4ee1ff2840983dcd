#pragma once
// The folder picker (dialog 2002) of the editor's player settings, the plug-ins'
// library folders and the installer: a tree of folders under "My Computer", which
// holds the root folder, the home folder and the mounted media, and an edit box that
// shows the chosen folder and takes a typed one.

#include <QDialog>

#include <string>
#include <vector>

class QLineEdit;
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

    QTreeWidget* tree() const { return tree_; }
    QLineEdit* edit() const { return edit_; }

private:
    void listOneLevelAhead(QTreeWidgetItem* item);

    QTreeWidget* tree_;
    QLineEdit* edit_;
};

} // namespace orlim
