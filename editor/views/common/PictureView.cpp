/*
 * A base widget for time-line views that keeps an off-screen image and rebuilds it only when it is
 * marked stale. invalidate marks it stale and moves the play line back to tick 0. layOutIfStale
 * runs from paintEvent and picture(), sizes the image to the widget and hands it to the subclass's
 * rebuildPicture. Each paint copies the image and then draws the play line over it. Position and
 * status requests go to the main window as messages.
 */
#include "editor/views/common/PictureView.h"

#include <QPainter>
#include <QScrollBar>

#include "editor/common/EditGesture.h"
#include "editor/dialogs/CTextPromptDlg.h"
#include "editor/views/common/PicturePainter.h"
#include "editor/views/common/ZoomStripView.h"
#include "engine/include/DuradMessages.h"
#include "platform/qt/QtWindow.h"

namespace orlim::views {

PictureView::PictureView(Durad* music, Rgb playLineColor, QWidget* parent)
    : QWidget(parent), music_(music), verticalBar_(makeViewScrollBar(this, Qt::Vertical)),
      horizontalBar_(makeViewScrollBar(this, Qt::Horizontal)), playLineColor_(playLineColor)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // paintEvent covers the whole widget with the image, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureView::movePlayLine(std::uint32_t tick)
{
    playLineTick_ = tick;
    update();
}

const QImage& PictureView::picture()
{
    layOutIfStale();
    return picture_;
}

void PictureView::showScrollPositions(int verticalMaximum, int vertical, int firstMeasure)
{
    // Both blockers last until the function returns, so neither bar emits signals while its range
    // and value are set.
    const QSignalBlocker verticalBlock(verticalBar_);
    verticalBar_->setRange(0, verticalMaximum);
    verticalBar_->setValue(vertical);
    const QSignalBlocker horizontalBlock(horizontalBar_);
    horizontalBar_->setRange(0, horizontalScrollMaximum(music_, firstMeasure));
    horizontalBar_->setValue(firstMeasure);
}

void PictureView::layOutIfStale()
{
    if (!stale_)
        return;
    stale_ = false;
    // At least one pixel each way, so a collapsed widget still gets a valid image; a new image is
    // made only when the size changed, otherwise the old one is redrawn.
    const QSize shown(std::max(width(), 1), std::max(height(), 1));
    if (picture_.size() != shown)
        picture_ = QImage(shown, QImage::Format_RGB32);
    rebuildPicture(picture_);
}

void PictureView::invalidate()
{
    stale_ = true;
    playLineTick_ = 0;
    update();
}

void PictureView::paintEvent(QPaintEvent*)
{
    layOutIfStale();
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
    // The line is drawn after the image, at the x the subclass computes from its last layout; an x
    // at or left of 0, or past the right edge, draws nothing.
    const std::int64_t x = playLineX(playLineTick_);
    if (x > 0 && x <= width())
        drawPlayLine(painter, static_cast<int>(x), height(), playLineColor_);
}

void PictureView::followPlayback(bool synchronise, int measure, std::uint32_t tick)
{
    if (!synchronise || !hasFocus())
        return;
    // Scrolling comes first, so the line is placed against the layout that shows its measure.
    if (!showsTick(tick))
        scrollToMeasure(measure);
    movePlayLine(tick);
}

void PictureView::placePosition(std::uint32_t tick)
{
    // The measure goes one-based in the WParam and the tick in the LParam.
    sendMessage(windowOf(window()), WM_MUS_POSITION, static_cast<WParam>(musGetMeasureIndex(music_, tick) + 1),
                static_cast<LParam>(tick));
    movePlayLine(tick);
}

void PictureView::renameTrack(int track)
{
    const char* name = musGetTrackName(music_, track);
    CTextPromptDlg prompt("Track Name", "Edit the Track Name.", QString::fromUtf8(name ? name : ""), this);
    // Playback is checked after the prompt closes, since it may have started while the dialog was
    // open.
    if (prompt.exec() != QDialog::Accepted || musIsPlaying())
        return;
    {
        // The gesture's scope closes before invalidate, so the rename is complete before the view
        // is laid out anew.
        const EditGesture gesture(music_);
        if (musSetTrackName(music_, track, prompt.text().toStdString().c_str()))
            musSetChanged(music_, track);
    }
    invalidate();
}

void PictureView::showPosition(const std::string& text)
{
    // The LParam points into the caller's string and is valid only while that string lives.
    sendMessage(windowOf(window()), WM_MUS_POSTEXT, 0, reinterpret_cast<LParam>(text.c_str()));
}

} // namespace orlim::views
