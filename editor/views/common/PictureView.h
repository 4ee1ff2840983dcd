#pragma once
// A view drawn from a picture that is laid out anew after every change and kept off
// screen, with the play line drawn over it. A view built on it lays itself out and
// draws its picture; this keeps when the picture is stale, the play line, the two
// scroll bars, and the requests every time-line view makes of the main window and the
// user.

#include <QImage>
#include <QWidget>

#include <cstdint>

#include "editor/common/EditorView.h"
#include "editor/views/common/PictureItems.h"
#include "engine/include/durad.h"

class QScrollBar;

namespace orlim::views {

class PictureView : public QWidget, public EditorView {
public:
    std::uint32_t playLineTick() const { return playLineTick_; }
    void movePlayLine(std::uint32_t tick);
    // The picture of the last paint (laid out first when it is stale).
    const QImage& picture();

protected:
    PictureView(Durad* music, Rgb playLineColor, QWidget* parent);

    // Lays the view out for the widget's size and draws it into `picture`, which has
    // the widget's size.
    virtual void rebuildPicture(QImage& picture) = 0;
    // x of the play line at a tick, by the last layout.
    virtual std::int64_t playLineX(std::uint32_t tick) const = 0;
    // True when the tick lies on the shown part of the time line.
    virtual bool showsTick(std::uint32_t tick) = 0;
    virtual void scrollToMeasure(int measure) = 0;

    // Shows the positions in the view's scroll bars without their signals: the
    // vertical one up to `verticalMaximum`, the horizontal one in measures.
    void showScrollPositions(int verticalMaximum, int vertical, int firstMeasure);

    void layOutIfStale();
    // The next paint lays the view out anew; the play line starts at the music's start.
    void invalidate();
    void paintEvent(QPaintEvent* event) override;

    // Follows playback when `synchronise` is on and the view has the focus: the line
    // moves to the tick, the view scrolling first to its measure when the tick is not
    // shown.
    void followPlayback(bool synchronise, int measure, std::uint32_t tick);
    // Moves the main window's play position, and the line, to the tick.
    void placePosition(std::uint32_t tick);
    // Renames the track through the "Track Name" prompt, as one step that marks the
    // track changed; Cancel, or music playing by then, changes nothing.
    void renameTrack(int track);
    // Shows a text in the status bar's position pane.
    void showPosition(const std::string& text);

    Durad* const music_;
    QScrollBar* const verticalBar_;
    QScrollBar* const horizontalBar_;

private:
    Rgb playLineColor_;
    bool stale_ = true;
    std::uint32_t playLineTick_ = 0;
    QImage picture_;
};

} // namespace orlim::views
