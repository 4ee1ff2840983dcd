#pragma once
// Dialog 2002: where to install. The edit box holds the installation folder; Browse
// picks a folder, below which the system goes into "orlim-durad".

#include <QDialog>

class QLineEdit;

namespace orlim {

class CInstallPathDlg : public QDialog {
public:
    CInstallPathDlg(const QString& folder, QWidget* parent = nullptr);

    QString folder() const;
    // Puts the folder that installing below `picked` gives into the edit box.
    void pickFolder(const QString& picked);

    // Only an absolute folder is accepted.
    void accept() override;

private:
    void browse();

    QLineEdit* path_;
};

} // namespace orlim
