#pragma once
// Dialog 130, "Copying files": runs the copier and shows its progress. It closes with
// OK once every file is copied; Cancel, or a file that fails, stops the copier and
// takes away what this run created before it closes with Cancel.

#include <QDialog>

#include <memory>
#include <string>

#include "platform/qt/QtWindow.h"
#include "setup/Copier.h"

class QLabel;
class QProgressBar;

namespace orlim {

class CCopyDlg : public QDialog {
public:
    CCopyDlg(const std::string& sourceFolder, const std::string& installFolder, QWidget* parent = nullptr);
    ~CCopyDlg() override;

    const Copier& copier() const { return copier_; }

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::intptr_t onMessage(std::uint32_t msg, WParam wParam, LParam lParam);
    void showProgress();
    void rollBackAndClose();

    QLabel* action_;
    QProgressBar* fileBar_;
    QLabel* filePercent_;
    QProgressBar* totalBar_;
    QLabel* totalPercent_;
    std::unique_ptr<QtWindow> window_;
    Copier copier_;
    bool started_ = false;
    // Set once a stop was asked for: progress no longer closes the dialog with OK.
    bool stopping_ = false;
    bool closed_ = false;
};

} // namespace orlim
