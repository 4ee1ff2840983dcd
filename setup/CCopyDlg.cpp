/*
 * Shows a copy in progress. The Copier's worker posts messages to a QtWindow owned here, and
 * onMessage turns them into an action label, two bars scaled to 0..1000 and percentage labels. The
 * copy starts from showEvent once the dialog is visible, and a finished progress message with
 * every file copied accepts. Cancel, Escape or a failure instead goes through rollBackAndClose,
 * which waits for the worker, rolls back and rejects. stopping_ and closed_ keep these paths from
 * accepting after a stop or rolling back twice.
 */
#include "setup/CCopyDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/MessageBox.h"
#include "setup/InstallList.h"

namespace orlim {
namespace {

QProgressBar* progressBar(int resourceId, QWidget* parent)
{
    auto* bar = new QProgressBar(parent);
    bar->setProperty("resourceId", resourceId);
    bar->setRange(0, 1000);
    bar->setTextVisible(false);
    return bar;
}

QLabel* percentText(int resourceId, QWidget* parent)
{
    auto* text = new QLabel("0%", parent);
    text->setProperty("resourceId", resourceId);
    text->setMinimumWidth(40);
    return text;
}

} // namespace

// window_ is declared before copier_, so it is built first and the copier receives a live handle
// to post to.
CCopyDlg::CCopyDlg(const std::string& sourceFolder, const std::string& installFolder, QWidget* parent)
    : QDialog(parent),
      window_(std::make_unique<QtWindow>(
          this, [this](std::uint32_t msg, WParam w, LParam l) { return onMessage(msg, w, l); })),
      copier_(sourceFolder, installFolder, installFileList(), window_.get())
{
    setProperty("resourceId", 130);
    setWindowTitle("Copying files");
    action_ = new QLabel(this);
    action_->setProperty("resourceId", 1008);
    fileBar_ = progressBar(1003, this);
    filePercent_ = percentText(1006, this);
    totalBar_ = progressBar(1004, this);
    totalPercent_ = percentText(1007, this);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setProperty("resourceId", 2);
    connect(cancel, &QPushButton::clicked, this, &CCopyDlg::reject);

    auto* bars = new QGridLayout;
    bars->addWidget(fileBar_, 0, 0);
    bars->addWidget(filePercent_, 0, 1);
    bars->addWidget(totalBar_, 1, 0);
    bars->addWidget(totalPercent_, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(action_);
    layout->addLayout(bars);
    layout->addLayout(buttons);
    resize(400, 140);
}

CCopyDlg::~CCopyDlg()
{
    // Copier's own destructor only joins; waiting here also serves the UI requests the worker may
    // be waiting on.
    copier_.requestStop();
    copier_.waitUntilFinished();
}

void CCopyDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (started_)
        return;
    started_ = true;
    // The copy starts once the dialog is on the screen.
    QTimer::singleShot(0, this, [this] {
        // A Cancel that arrives before this deferred call runs leaves the copy unstarted.
        if (!stopping_)
            copier_.start();
    });
}

std::intptr_t CCopyDlg::onMessage(std::uint32_t msg, WParam wParam, LParam lParam)
{
    switch (msg) {
    case WM_SETUP_PROGRESS:
        showProgress();
        // After a stop the worker still sends a finished progress message, but stopping_ or an
        // incomplete copy keeps it from counting as success.
        if (!stopping_ && wParam == kProgressFinished && copier_.completed())
            accept();
        break;
    case WM_SETUP_ACTION:
        action_->setText(QString::fromUtf8(reinterpret_cast<const char*>(lParam)));
        break;
    case WM_SETUP_FAILED:
        // Set first, so that a finished progress message arriving afterwards cannot accept the
        // dialog.
        stopping_ = true;
        copier_.requestStop();
        messageBox(window_.get(), "The installation package is damaged!", kSetupCaption);
        rollBackAndClose();
        break;
    }
    return 0;
}

void CCopyDlg::showProgress()
{
    const int file = copier_.filePercent();
    const int total = copier_.totalPercent();
    // The bars run 0..1000, so 37% shows as 370.
    fileBar_->setValue(file * 10);
    filePercent_->setText(QString("%1%").arg(file));
    totalBar_->setValue(total * 10);
    totalPercent_->setText(QString("%1%").arg(total));
}

void CCopyDlg::reject()
{
    stopping_ = true;
    copier_.requestStop();
    rollBackAndClose();
}

void CCopyDlg::rollBackAndClose()
{
    if (closed_)
        return;
    closed_ = true;
    copier_.waitUntilFinished();
    copier_.rollBack();
    QDialog::reject();
}

} // namespace orlim
