#pragma once
// Dialog 102, "Orlim Durad Setup": the installer's main dialog. Install walks through
// the agreement, the folder choice and the copy, then registers the installation;
// Read Me opens the package's read-me; the context menu offers "About setup".

#include <QDialog>

#include <string>

class QPushButton;

namespace orlim {

class CSetupDlg : public QDialog {
public:
    CSetupDlg(std::string sourceFolder, std::string installFolder, bool systemWide,
              QWidget* parent = nullptr);

    void install();
    void readMe();
    void showAbout();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    std::string source_;
    std::string folder_;
    bool systemWide_;
    QPushButton* install_;
    QPushButton* exit_;
};

// Dialog 100, "About setup".
class CAboutSetupDlg : public QDialog {
public:
    explicit CAboutSetupDlg(QWidget* parent = nullptr);
};

} // namespace orlim
