/*
 * Runs the staff view widget. Scroll bars, zoom strips, mouse input and engine messages end in
 * repaintAt or invalidate, which mark the layout stale and ask Qt for a paint. The next call to
 * scene(), picture() or paintEvent rebuilds the scene with buildStaffScene, takes back the clamped
 * first track and measure, resets both scroll bars with their signals blocked, and paints the
 * scene into the off-screen image. paintEvent copies that image, then draws the play line at the
 * shared static tick and the selection over it. Edits go to the StaffInput member; while music
 * plays, zoom commands and the synchronise command are the only ones still handled.
 */
#include "editor/views/staff/StaffView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "editor/common/CommandIds.h"
#include "editor/views/common/ZoomStripView.h"
#include "editor/views/staff/StaffPainter.h"
#include "engine/include/DuradMessages.h"

namespace orlim::staff {
namespace {

using views::makeZoomStrip;
using views::scrollCode;
using views::toQRect;
using views::ZoomButton;

constexpr auto kPlus = ZoomButton::Image::Plus;
constexpr auto kMinus = ZoomButton::Image::Minus;

} // namespace

// Static, so every StaffView reads and moves the same play line tick.
std::uint32_t StaffView::playLineTick_ = 0;

StaffView::StaffView(Durad* music, QWidget* parent) : QWidget(parent), music_(music)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::ArrowCursor);
    // The picture always has the widget's size and is drawn at (0, 0), so each paint covers the
    // whole widget and Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);

    verticalBar_ = views::makeViewScrollBar(this, Qt::Vertical);
    horizontalBar_ = views::makeViewScrollBar(this, Qt::Horizontal);
    connect(verticalBar_, &QAbstractSlider::actionTriggered, this, &StaffView::onVerticalAction);
    // On thumb release scrollTracks turns the slider position into a first track; an empty result
    // leaves the view as it is.
    connect(verticalBar_, &QAbstractSlider::sliderReleased, this, [this] {
        if (const auto track = scrollTracks(ScrollCode::ThumbReleased, firstTrack_, musGetTrackCount(music_),
                                            verticalBar_->sliderPosition()))
            repaintAt(firstMeasure_, *track);
    });
    connect(horizontalBar_, &QAbstractSlider::actionTriggered, this, &StaffView::onHorizontalAction);
    // Measures are scrolled against the current layout's slots and staff edges, so scene() may lay
    // the view out before the new first measure is found.
    connect(horizontalBar_, &QAbstractSlider::sliderReleased, this, [this] {
        repaintAt(scrollMeasures(ScrollCode::ThumbReleased, firstMeasure_, horizontalBar_->sliderPosition(),
                                 scene().measureSlots, scene_.geometry.staffLeft, scene_.geometry.staffRight),
                  firstTrack_);
    });

    const auto command = [this](int id) { handleCommand(id); };
    verticalZoom_ = makeZoomStrip(this, Qt::Vertical,
                                  {{command::kStaffStepUp, "Larger staff", kPlus},
                                   {command::kStaffStepDown, "Smaller staff", kMinus},
                                   {0, nullptr, kMinus},
                                   {command::kTrackHeightUp, "Taller tracks", kPlus},
                                   {command::kTrackHeightDown, "Lower tracks", kMinus}},
                                  command);
    horizontalZoom_ = makeZoomStrip(this, Qt::Horizontal,
                                    {{command::kScaleUp, "Wider measures", kPlus},
                                     {command::kScaleDown, "Narrower measures", kMinus},
                                     {0, nullptr, kMinus},
                                     {command::kZoomReset, "Reset the zoom", ZoomButton::Image::Square}},
                                    command);
    placeChildren();
}

bool StaffView::handleCommand(int id)
{
    // Zoom commands only change the settings, so they are applied even while music plays and just
    // make the layout stale.
    if (applyZoomCommand(settings_, id)) {
        invalidate();
        return true;
    }
    // The edit state lives in the input part; edits are refused while music plays.
    if (musIsPlaying() && id != command::kSynchronize)
        return false;
    // The frame hears of a change in the commands' states only when the input part took the
    // command.
    const bool handled = input_.handleCommand(id);
    if (handled)
        commandStateChanged();
    return handled;
}

bool StaffView::isCommandEnabled(int id)
{
    return input_.isCommandEnabled(id);
}

void StaffView::setGrid(int ticks)
{
    settings_.grid = ticks;
    invalidate();
}

const StaffEntry* StaffView::entryOf(const StaffHit& hit)
{
    // Hits carry absolute track and measure numbers; the lists are indexed from the first shown
    // ones. For example, with firstTrack 2 and firstMeasure 5, a hit on track 3, measure 7 reads
    // lists[1][2]. Any index outside the lists, including tracks whose band is out of the window,
    // gives null.
    const StaffScene& laidOut = scene();
    const int shown = hit.track - laidOut.firstTrack;
    const int slot = hit.measure - laidOut.firstMeasure;
    if (hit.entry < 0 || shown < 0 || shown >= static_cast<int>(laidOut.lists.size()) || slot < 0 ||
        slot >= static_cast<int>(laidOut.lists[static_cast<std::size_t>(shown)].size()))
        return nullptr;
    const auto& list = laidOut.lists[static_cast<std::size_t>(shown)][static_cast<std::size_t>(slot)];
    return static_cast<std::size_t>(hit.entry) < list.size() ? &list[static_cast<std::size_t>(hit.entry)] : nullptr;
}

void StaffView::repaintAt(int firstMeasure, int firstTrack)
{
    // Both values must be non-negative to be taken; a single negative one keeps both current
    // values, but the view is marked stale either way.
    if (firstMeasure >= 0 && firstTrack >= 0) {
        firstMeasure_ = firstMeasure;
        firstTrack_ = firstTrack;
    }
    invalidate();
}

std::int64_t StaffView::xOfTick(std::uint32_t tick)
{
    // Goes through scene(), so the tick is placed in a fresh layout when the view is stale.
    const StaffScene& laidOut = scene();
    return staff::xOfTick(laidOut.measureSlots, laidOut.settings.scale, tick, laidOut.geometry.staffLeft);
}

void StaffView::movePlayLine(std::uint32_t tick)
{
    playLineTick_ = tick;
    // Only asks for a paint without marking the view stale, so the existing picture is reused and
    // only the line moves.
    update();
}

const StaffScene& StaffView::scene()
{
    // The layout is rebuilt lazily, on the first read after something marked it stale.
    if (stale_)
        rebuildPicture();
    return scene_;
}

const QImage& StaffView::picture()
{
    if (stale_)
        rebuildPicture();
    return picture_;
}

void StaffView::invalidate()
{
    stale_ = true;
    update();
}

void StaffView::rebuildPicture()
{
    stale_ = false;
    scene_ = buildStaffScene(music_, settings_, firstMeasure_, firstTrack_, width(), height());
    // The music may have lost tracks since the last paint: the first shown one and the
    // scroll bar follow.
    firstTrack_ = scene_.firstTrack;
    firstMeasure_ = scene_.firstMeasure;
    {
        // The blockers keep these programmatic range and value changes from sending signals back
        // to the view.
        const QSignalBlocker verticalBlock(verticalBar_);
        // With no tracks the range collapses to 0..0 instead of going negative.
        verticalBar_->setRange(0, std::max(scene_.trackCount - 1, 0));
        verticalBar_->setValue(firstTrack_);
        const QSignalBlocker horizontalBlock(horizontalBar_);
        horizontalBar_->setRange(0, horizontalScrollMaximum(music_, firstMeasure_));
        horizontalBar_->setValue(firstMeasure_);
    }
    // The image is reallocated only when the widget's size has changed; otherwise the new scene is
    // painted over the old image.
    if (picture_.size() != size())
        picture_ = QImage(size(), QImage::Format_RGB32);
    QPainter painter(&picture_);
    paintStaffPicture(painter, scene_.picture);
}

void StaffView::paintEvent(QPaintEvent*)
{
    if (stale_)
        rebuildPicture();
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
    const std::int64_t x = xOfTick(playLineTick_);
    // The line is skipped when its x is at or left of 0 or past the widget's right edge.
    if (x > 0 && x <= width())
        drawPlayLine(painter, static_cast<int>(x), scene_.geometry.staffBottom);
    drawSelection(painter);
}

void StaffView::drawSelection(QPainter& painter)
{
    const Selection* selection = input_.shownSelection();
    if (!selection)
        return;
    const SelectionRectangle r = selectionRectangle(music_, scene_, *selection);
    painter.save();
    // The dotted frame is combined with the pixels under it instead of covering them, so it stays
    // visible over both the staff lines and the background.
    painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    painter.setPen(QPen(QColor(100, 100, 100), 1, Qt::DotLine));
    // The top edge is drawn only when the rectangle says it has one; the other three edges are
    // always drawn.
    if (r.topEdge)
        painter.drawLine(r.left, r.top, r.right, r.top);
    painter.drawLine(r.left, r.top, r.left, r.bottom);
    painter.drawLine(r.right, r.top, r.right, r.bottom);
    painter.drawLine(r.left, r.bottom, r.right, r.bottom);
    painter.restore();
}

void StaffView::mousePressEvent(QMouseEvent* event)
{
    // Only the left button starts or ends a gesture, while every move is passed on together with
    // whether the left button is held.
    if (event->button() == Qt::LeftButton)
        input_.press(event->position().toPoint());
}

void StaffView::mouseMoveEvent(QMouseEvent* event)
{
    input_.move(event->position().toPoint(), (event->buttons() & Qt::LeftButton) != 0);
}

void StaffView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        input_.release(event->position().toPoint());
}

void StaffView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        input_.doubleClick(event->position().toPoint());
}

void StaffView::resizeEvent(QResizeEvent*)
{
    // The children's rectangles and the layout both depend on the widget's size, so both are
    // redone.
    placeChildren();
    invalidate();
}

void StaffView::placeChildren()
{
    const StaffGeometry geometry = windowGeometry({0, 0, width(), height()});
    verticalBar_->setGeometry(toQRect(geometry.verticalScrollBar));
    verticalZoom_->setGeometry(toQRect(geometry.verticalZoomStrip));
    horizontalBar_->setGeometry(toQRect(geometry.horizontalScrollBar));
    horizontalZoom_->setGeometry(toQRect(geometry.horizontalZoomStrip));
}

void StaffView::onVerticalAction(int action)
{
    const ScrollCode code = scrollCode(action);
    if (code == ScrollCode::Other)
        return;
    // The current first track also stands in for the slider position. Setting the slider to the
    // result, or back to the current track when there is none, overrides the move Qt has already
    // made for the action.
    const auto track = scrollTracks(code, firstTrack_, musGetTrackCount(music_), firstTrack_);
    verticalBar_->setSliderPosition(track.value_or(firstTrack_));
    if (track)
        repaintAt(firstMeasure_, *track);
}

void StaffView::onHorizontalAction(int action)
{
    const ScrollCode code = scrollCode(action);
    if (code == ScrollCode::Other)
        return;
    const StaffScene& laidOut = scene();
    const int measure = scrollMeasures(code, firstMeasure_, firstMeasure_, laidOut.measureSlots,
                                       laidOut.geometry.staffLeft, laidOut.geometry.staffRight);
    // A measure past the bar's maximum stretches the range by 20 so the slider can show it; the
    // next rebuild sets the range again from the music.
    if (measure > horizontalBar_->maximum())
        horizontalBar_->setMaximum(measure + 20);
    horizontalBar_->setSliderPosition(measure);
    repaintAt(measure, firstTrack_);
}

void StaffView::followPlayback(int measure, std::uint32_t tick)
{
    // Playback is followed only when synchronising is on and this view has the focus.
    if (!input_.synchronise() || !hasFocus())
        return;
    const StaffScene& laidOut = scene();
    // Scroll as soon as the line would leave the staff area, not a measure later.
    const bool inView = !laidOut.measureSlots.empty() && tick >= laidOut.measureSlots.front().start &&
                        xOfTick(tick) <= laidOut.geometry.staffRight;
    if (!inView)
        repaintAt(measure, firstTrack_);
    movePlayLine(tick);
}

std::intptr_t StaffView::onMusMessage(std::uint32_t msg, WParam wParam, LParam lParam)
{
    switch (msg) {
    case WM_MUS_LOADED:
        // A newly loaded piece drops any edit state and shows its start, at measure 0 and track 0.
        input_.reset();
        repaintAt(0, 0);
        break;
    case WM_MUS_CHANGED: invalidate(); break;
    // The engine sends the measure in wParam and the tick in lParam.
    case WM_MUS_POSITION: followPlayback(static_cast<int>(wParam), static_cast<std::uint32_t>(lParam)); break;
    default: break;
    }
    return 0;
}

} // namespace orlim::staff
