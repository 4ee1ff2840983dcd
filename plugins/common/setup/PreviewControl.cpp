/*
 * Toggles auditioning through messages to the host window. It keeps the record being played alive
 * and keeps the Preview/Stop button's text and enabled state in step with playing_ and
 * auditionable_.
 */
#include "plugins/common/setup/PreviewControl.h"

#include <QPushButton>

#include "engine/include/DuradMessages.h"
#include "platform/MessageBox.h"
#include "platform/qt/QtWindow.h"

namespace orlim::plugin {

// Parenting to the button ties this object's lifetime to the button's.
PreviewControl::PreviewControl(QPushButton* button, WindowHandle host, int track, std::uint32_t previewMessage,
                               QString stopFirstText, QString caption, RecordMaker makeRecord)
    : QObject(button), button_(button), host_(host), track_(track), previewMessage_(previewMessage),
      stopFirstText_(std::move(stopFirstText)), caption_(std::move(caption)), makeRecord_(std::move(makeRecord))
{
    connect(button_, &QPushButton::clicked, this, [this] { toggle(); });
    updateButton();
}

void PreviewControl::setAuditionable(bool auditionable)
{
    auditionable_ = auditionable;
    updateButton();
}

void PreviewControl::toggle()
{
    if (playing_) {
        // Stopping does not depend on the host's answer: playing_ is cleared whatever it returns.
        sendMessage(host_, WM_MUS_STOPPREVIEW, 0, 0);
        playing_ = false;
    } else {
        if (!canAudition())
            return;
        // The record is kept in record_, not a temporary, because the host plays from its data
        // until the stop message.
        record_ = makeRecord_();
        const auto answer = sendMessage(host_, previewMessage_, static_cast<WParam>(track_),
                                        reinterpret_cast<LParam>(record_.data()));
        // Only an answer of 0 counts as playing; any other answer leaves the button as Preview.
        playing_ = answer == 0;
    }
    updateButton();
}

bool PreviewControl::refuseWhilePlaying() const
{
    if (!playing_)
        return false;
    messageBox(windowOf(button_->window()), stopFirstText_.toStdString(), caption_.toStdString(), MessageButtons::Ok);
    return true;
}

bool PreviewControl::canAudition() const
{
    // A negative track, such as the MIDI preset's -1, or a missing host disables auditioning
    // whatever the selection allows.
    return auditionable_ && track_ >= 0 && host_;
}

void PreviewControl::updateButton()
{
    button_->setText(playing_ ? "Stop" : "Preview");
    // The button stays enabled while playing so that Stop can always be pressed.
    button_->setEnabled(playing_ || canAudition());
}

} // namespace orlim::plugin
