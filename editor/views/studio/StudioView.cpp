/*
 * Implements the studio view's Qt side: it wires the two scroll bars and the two zoom strips to
 * the studio's scroll and command functions, passes left-button mouse events to input_ and acts on
 * what each returns, and redraws by laying the view out again and painting the built picture.
 * firstMeasure_ and firstTrack_ are the scroll state the handlers share: repaintAt clamps them at
 * zero and invalidates, and rebuildPicture takes firstTrack_ back from the new layout. layout()
 * lays out first when stale, so mouse handlers work on the current state. Engine messages reset
 * the view, redraw it or follow playback.
 */
#include "editor/views/studio/StudioView.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "editor/common/CommandIds.h"
#include "editor/dialogs/CRangeDlg.h"
#include "editor/views/common/PicturePainter.h"
#include "editor/views/common/ZoomStripView.h"
#include "engine/include/DuradMessages.h"

namespace orlim::studio {
namespace {

using views::makeZoomStrip;
using views::ScrollCode;
using views::scrollCode;
using views::toQRect;
using views::ZoomButton;

constexpr auto kPlus = ZoomButton::Image::Plus;
constexpr auto kMinus = ZoomButton::Image::Minus;

// Caption and allowed range of the range dialog for one curve's axis.
struct AxisDialog {
    const char* caption;
    int minimum;
    int maximum;
    // Example with the tempo factor 32: a stored axis limit of 3200 shows as 100, and 100 typed in
    // the dialog is stored as 3200.
    int factor; // the axis is shown divided by it and stored multiplied
};

// The fallback after the switch covers a value outside the listed curves; its factor of 1 keeps
// the division in editAxis away from zero.
AxisDialog axisDialog(Curve curve)
{
    switch (curve) {
    case Curve::Tempo: return {"Set Tempo Coordinante", 1, 800, 32};
    case Curve::Loudness: return {"Set Loudness Coordinante", -9600, 9600, 1};
    case Curve::PanX: return {"Set Pano X Coordinante", -32000, 32000, 1};
    case Curve::PanY: return {"Set Pano Y Coordinante", -32000, 32000, 1};
    case Curve::PanZ: return {"Set Pano Z Coordinante", -32000, 32000, 1};
    }
    return {"", 0, 1, 1};
}

// Arrow, and any shape not listed, falls through to the plain arrow cursor.
Qt::CursorShape cursorShape(PointerShape shape)
{
    switch (shape) {
    case PointerShape::Pencil: return Qt::CrossCursor;
    case PointerShape::Hand: return Qt::OpenHandCursor;
    case PointerShape::Drag: return Qt::ClosedHandCursor;
    case PointerShape::Eraser: return Qt::ForbiddenCursor;
    case PointerShape::Arrow: break;
    }
    return Qt::ArrowCursor;
}

} // namespace

StudioView::StudioView(Durad* music, QWidget* parent) : PictureView(music, kPlayLine, parent)
{
    // Dragging the thumb only moves the view once it is released; scrollTracks may answer with no
    // track, and then nothing scrolls.
    connect(verticalBar_, &QAbstractSlider::actionTriggered, this, &StudioView::onVerticalAction);
    connect(verticalBar_, &QAbstractSlider::sliderReleased, this, [this] {
        if (const auto track = views::scrollTracks(ScrollCode::ThumbReleased, firstTrack_, musGetTrackCount(music_),
                                                   verticalBar_->sliderPosition()))
            scrollToTrack(*track);
    });
    connect(horizontalBar_, &QAbstractSlider::actionTriggered, this, &StudioView::onHorizontalAction);
    // The released thumb position becomes a first measure through scrollStudioMeasures, which
    // needs the current layout.
    connect(horizontalBar_, &QAbstractSlider::sliderReleased, this, [this] {
        repaintAt(scrollStudioMeasures(ScrollCode::ThumbReleased, firstMeasure_, horizontalBar_->sliderPosition(),
                                       layout()),
                  firstTrack_);
    });

    // Zoom buttons send their ids down the same path as tool-bar commands.
    const auto command = [this](int id) { handleCommand(id); };
    verticalZoom_ = makeZoomStrip(this, Qt::Vertical,
                                  {{command::kTrackHeightUp, "Taller bands", kPlus},
                                   {command::kTrackHeightDown, "Lower bands", kMinus}},
                                  command);
    horizontalZoom_ = makeZoomStrip(this, Qt::Horizontal,
                                    {{command::kScaleUp, "Wider measures", kPlus},
                                     {command::kScaleDown, "Narrower measures", kMinus},
                                     {0, nullptr, kMinus},
                                     {command::kZoomReset, "Reset the zoom", ZoomButton::Image::Square}},
                                    command);
    // Must run after both strips exist, since it sets their geometry.
    placeChildren();
}

bool StudioView::handleCommand(int id)
{
    // applyStudioCommand changes settings_ in place; true is returned for every id the studio
    // recognises, even one that changed nothing.
    const CommandResult result = applyStudioCommand(settings_, id);
    if (result == CommandResult::Changed)
        invalidate();
    return result != CommandResult::NotMine;
}

std::vector<std::uint8_t> StudioView::muteMask()
{
    // The mask length follows the music's current track count, not the number of flags kept.
    return flags_.muteMask(musGetTrackCount(music_));
}

const StudioLayout& StudioView::layout()
{
    // Lays out anew when stale, so the returned layout matches the current scroll state and size.
    layOutIfStale();
    return layout_;
}

void StudioView::repaintAt(int firstMeasure, int firstTrack)
{
    // Only negative values are clamped: repaintAt(-3, 2) shows measure 0 and track 2. A track past
    // the end is left to the layout.
    firstMeasure_ = std::max(firstMeasure, 0);
    firstTrack_ = std::max(firstTrack, 0);
    invalidate();
}

void StudioView::rebuildPicture(QImage& picture)
{
    // The layout may choose another first track than asked, so firstTrack_ is taken back from it
    // before the scroll bars are updated.
    layout_ = layoutStudio(music_, settings_, flags_, firstMeasure_, firstTrack_, width(), height());
    firstTrack_ = layout_.firstTrack;
    showScrollPositions(layout_.trackCount, firstTrack_, firstMeasure_);
    QPainter painter(&picture);
    views::paintPicture(painter, buildStudioPicture(music_, settings_, flags_, layout_));
}

std::int64_t StudioView::playLineX(std::uint32_t tick) const
{
    // Reads the last layout without laying out again, as the method is const.
    return layout_.xOfTick(tick);
}

void StudioView::resizeEvent(QResizeEvent*)
{
    placeChildren();
    invalidate();
}

void StudioView::placeChildren()
{
    // scrollChrome splits the whole widget rectangle into the places of both bars and both strips.
    const views::ScrollChrome chrome = views::scrollChrome({0, 0, width(), height()}, kVerticalStripHeight);
    verticalBar_->setGeometry(toQRect(chrome.verticalScrollBar));
    verticalZoom_->setGeometry(toQRect(chrome.verticalZoomStrip));
    horizontalBar_->setGeometry(toQRect(chrome.horizontalScrollBar));
    horizontalZoom_->setGeometry(toQRect(chrome.horizontalZoomStrip));
}

// --- Mouse ------------------------------------------------------------------------------

void StudioView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    // A press either asks for a new first track, which scrolls, or only for a repaint, or for
    // nothing.
    const PressOutcome outcome = input_.press(layout(), at.x(), at.y());
    if (outcome.firstTrack)
        repaintAt(firstMeasure_, *outcome.firstTrack);
    else if (outcome.repaint)
        invalidate();
}

void StudioView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    // Taken before release, so it reflects the press this release ends: a dragged point in Move
    // mode gets the open hand back.
    const bool wasPoint = input_.pressed().kind == kHitPoint && settings_.operation == Operation::Move;
    if (input_.release(layout(), at.x(), at.y()))
        invalidate();
    if (wasPoint)
        setCursor(Qt::OpenHandCursor);
}

void StudioView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // The move handler is told whether the left button is still held, which separates dragging
    // from hovering.
    showPointer(input_.move(layout(), at.x(), at.y(), (event->buttons() & Qt::LeftButton) != 0));
}

void StudioView::showPointer(const PointerFeedback& feedback)
{
    setCursor(cursorShape(feedback.shape));
    // The pointer is moved only when both coordinates are given; they are widget coordinates and
    // are mapped to the screen first.
    if (feedback.holdX && feedback.holdY)
        QCursor::setPos(mapToGlobal(QPoint(*feedback.holdX, *feedback.holdY)));
    if (feedback.status)
        showPosition(*feedback.status);
}

void StudioView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    const DoubleClickOutcome outcome = input_.doubleClick(layout(), at.x(), at.y());
    switch (outcome.request) {
    case DoubleClickRequest::EditAxis: editAxis(outcome.curve); break;
    case DoubleClickRequest::RenameTrack: renameTrack(outcome.track); break;
    case DoubleClickRequest::PlacePosition: placePosition(outcome.tick); break;
    case DoubleClickRequest::None: break;
    }
}

void StudioView::editAxis(Curve curve)
{
    const AxisDialog dialog = axisDialog(curve);
    const Axis& axis = settings_.axis(curve);
    // The current limits are shown divided by the factor with integer division: a tempo limit of
    // 6410 shows as 200.
    CRangeDlg range(dialog.caption, dialog.minimum, dialog.maximum, axis.minimum / dialog.factor,
                    axis.maximum / dialog.factor, this);
    // The view is redrawn also after Cancel.
    if (range.exec() == QDialog::Accepted)
        input_.setAxis(curve, range.lower() * dialog.factor, range.upper() * dialog.factor);
    invalidate();
}

// --- Scrolling and messages ---------------------------------------------------------------

void StudioView::scrollToTrack(int track)
{
    // A maximised band fills the area only while it is the first one shown.
    for (int shown = 0; shown < flags_.size(); ++shown)
        if (flags_.state(shown) == BandState::Maximised)
            flags_.setState(shown, BandState::Normal);
    // Reached after every band left Maximised has been set back to Normal.
    repaintAt(firstMeasure_, track);
}

void StudioView::onVerticalAction(int action)
{
    // Actions other scroll codes do not cover are ignored.
    const ScrollCode code = scrollCode(action);
    if (code == ScrollCode::Other)
        return;
    // The current first track stands in for the slider position; with no result the slider is put
    // back on the current track.
    const auto track = views::scrollTracks(code, firstTrack_, musGetTrackCount(music_), firstTrack_);
    verticalBar_->setSliderPosition(track.value_or(firstTrack_));
    if (track)
        scrollToTrack(*track);
}

void StudioView::onHorizontalAction(int action)
{
    const ScrollCode code = scrollCode(action);
    if (code == ScrollCode::Other)
        return;
    const int measure = scrollStudioMeasures(code, firstMeasure_, firstMeasure_, layout());
    // The bar grows when a scroll passes its end: measure 45 with a maximum of 40 sets the maximum
    // to 65.
    if (measure > horizontalBar_->maximum())
        horizontalBar_->setMaximum(measure + 20);
    horizontalBar_->setSliderPosition(measure);
    repaintAt(measure, firstTrack_);
}

bool StudioView::showsTick(std::uint32_t tick)
{
    const StudioLayout& laidOut = layout();
    // A tick is shown when it is at or after the first shown start and its x lies left of the
    // right edge.
    return tick >= laidOut.firstStart() && laidOut.xOfTick(tick) < width();
}

void StudioView::scrollToMeasure(int measure)
{
    repaintAt(measure, firstTrack_);
}

std::intptr_t StudioView::onMusMessage(std::uint32_t msg, WParam wParam, LParam lParam)
{
    switch (msg) {
    // Loading a file returns to measure 0 and track 0; a change only redraws; a position message
    // passes wParam as an int and lParam as the tick.
    case WM_MUS_LOADED: repaintAt(0, 0); break;
    case WM_MUS_CHANGED: invalidate(); break;
    case WM_MUS_POSITION:
        followPlayback(settings_.synchronise, static_cast<int>(wParam), static_cast<std::uint32_t>(lParam));
        break;
    default: break;
    }
    return 0;
}

} // namespace orlim::studio
