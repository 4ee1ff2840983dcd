#pragma once
// Auditioning from a setup dialog through the host window. The Preview button sends
// the record the dialog would return, as the host's preview message with the track
// index; when the host answers 0 it plays, and the button reads "Stop" until pressed
// again, which sends the stop message. While it plays, the dialog refuses its other
// commands: each one calls refuseWhilePlaying() first.

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Window.h"

class QPushButton;

namespace orlim::plugin {

class PreviewControl final : public QObject {
public:
    // The record to audition: built fresh at every press.
    using RecordMaker = std::function<std::vector<std::uint8_t>()>;

    // `host` gets `previewMessage` (WM_MUS_PREVIEWSOURCE, WM_MUS_PREVIEWEFFECT) with
    // wParam `track` and lParam the record; a negative track never auditions.
    // A refused command shows `stopFirstText` under `caption`. Without a host there is
    // nothing to audition on.
    PreviewControl(QPushButton* button, WindowHandle host, int track, std::uint32_t previewMessage,
                   QString stopFirstText, QString caption, RecordMaker makeRecord);

    // The dialog's selection allows auditioning (or not); the button follows, except
    // that it stays enabled as "Stop" while playing.
    void setAuditionable(bool auditionable);

    // Starts or stops auditioning, as a press of the button does.
    void toggle();

    // While playing: shows the stop-first message and answers true; the command that
    // asked must then do nothing.
    bool refuseWhilePlaying() const;

    bool playing() const { return playing_; }
    QPushButton* button() const { return button_; }

private:
    bool canAudition() const;
    void updateButton();

    QPushButton* button_;
    WindowHandle host_;
    int track_;
    std::uint32_t previewMessage_;
    QString stopFirstText_;
    QString caption_;
    RecordMaker makeRecord_;
    // The host plays from this copy until it is told to stop.
    std::vector<std::uint8_t> record_;
    bool auditionable_ = false;
    bool playing_ = false;
};

} // namespace orlim::plugin
