/*
 * Shows the sound view as a Qt widget that places its own two scroll bars along the right and
 * bottom edges and paints the area left over. Each repaint lays the music out for that area, and
 * the layout is stored so that mouse and scroll handlers read the geometry of the last picture.
 * Mouse gestures go to the SoundInput member, which answers with cursor shapes, status text and
 * repaint flags. Scroll-bar actions and thumb releases become a new first measure or row through
 * scrollSoundRows and scrollSoundMeasures, then repaintAt. Engine messages for load, change and
 * play position arrive through onMusMessage.
 */
#include "editor/views/sound/SoundView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "editor/plugins/CRegisterPluginDlg.h"
#include "editor/views/common/PicturePainter.h"
#include "editor/views/common/ZoomStripView.h"
#include "editor/views/sound/SoundScene.h"
#include "engine/include/DuradMessages.h"
#include "platform/MessageBox.h"

namespace orlim::sound {
namespace {

using views::ScrollCode;
using views::scrollCode;

// Width of the vertical bar and height of the horizontal one; clientWidth and clientHeight
// subtract it, so the picture area never overlaps either bar.
constexpr int kScrollBarThickness = 16;

// Arrow and any value outside the listed cases fall through to the plain arrow cursor.
Qt::CursorShape cursorShape(PointerShape shape)
{
    switch (shape) {
    case PointerShape::Pencil: return Qt::CrossCursor;
    case PointerShape::Hand: return Qt::OpenHandCursor;
    case PointerShape::Drag: return Qt::ClosedHandCursor;
    case PointerShape::Resize: return Qt::SizeHorCursor;
    case PointerShape::Eraser: return Qt::ForbiddenCursor;
    case PointerShape::Arrow: break;
    }
    return Qt::ArrowCursor;
}

} // namespace

SoundView::SoundView(Durad* music, QWidget* parent) : PictureView(music, kPlayLine, parent)
{
    // Step and page actions go through onVerticalAction; the thumb's final position reaches the
    // view only on release, where the bar's slider position is handed over as the target row.
    connect(verticalBar_, &QAbstractSlider::actionTriggered, this, &SoundView::onVerticalAction);
    connect(verticalBar_, &QAbstractSlider::sliderReleased, this, [this] {
        repaintAt(firstMeasure_,
                  scrollSoundRows(ScrollCode::ThumbReleased, firstRow_, verticalBar_->sliderPosition(), layout()));
    });
    connect(horizontalBar_, &QAbstractSlider::actionTriggered, this, &SoundView::onHorizontalAction);
    connect(horizontalBar_, &QAbstractSlider::sliderReleased, this, [this] {
        // Measures also need the bar's maximum, so scrollSoundMeasures can tell a thumb dropped at
        // the far end.
        repaintAt(scrollSoundMeasures(ScrollCode::ThumbReleased, firstMeasure_, horizontalBar_->sliderPosition(),
                                      horizontalBar_->maximum(), layout()),
                  firstRow_);
    });
    // Gives the bars their geometry before the first resize event arrives.
    placeChildren();
}

// Bundles the callbacks SoundInput uses to reach dialogs and message boxes, so the input code
// needs no widgets of its own. Each lambda captures this and runs only when called, so picker_ is
// read at call time, not when the bundle is built.
SoundHost SoundView::host()
{
    SoundHost host;
    host.pickPlugin = [this](plugins::PluginKind kind) { return pickPlugin(kind); };
    host.setupPlugin = [this](std::string_view fileName, plugins::PluginKind kind, const void* current, int track,
                              std::uint32_t tick) {
        return plugins::runPluginSetup(fileName, kind, current, track, tick, windowOf(window()));
    };
    host.tell = [this](const std::string& text) { messageBox(windowOf(window()), text); };
    return host;
}

std::optional<std::string> SoundView::pickPlugin(plugins::PluginKind kind)
{
    // A picker set through setPluginPicker answers instead of the modal dialog; a cancelled dialog
    // yields nullopt.
    if (picker_)
        return picker_(kind);
    CGetPluginDlg picker(kind, this);
    if (picker.exec() != QDialog::Accepted)
        return std::nullopt;
    return picker.chosen();
}

bool SoundView::handleCommand(int id)
{
    // Only Changed repaints, but any result other than NotMine returns true, so a command the
    // sound settings claim without changing anything still counts as handled.
    const CommandResult result = applySoundCommand(settings_, id);
    if (result == CommandResult::Changed)
        invalidate();
    return result != CommandResult::NotMine;
}

int SoundView::clientWidth() const
{
    // Clamped at zero: a widget 10 pixels wide gives width 0, not -6.
    return std::max(width() - kScrollBarThickness, 0);
}

int SoundView::clientHeight() const
{
    return std::max(height() - kScrollBarThickness, 0);
}

const SoundLayout& SoundView::layout()
{
    // Lays out first when the stored layout is stale, so callers before the first paint still get
    // current geometry.
    layOutIfStale();
    return layout_;
}

void SoundView::repaintAt(int firstMeasure, int firstRow)
{
    // Negative starts clamp to 0. The row can still move when rebuildPicture writes back the
    // layout's own first row.
    firstMeasure_ = std::max(firstMeasure, 0);
    firstRow_ = std::max(firstRow, 0);
    invalidate();
}

void SoundView::rebuildPicture(QImage& picture)
{
    // The layout is rebuilt from the engine on every paint. layoutSound may settle on a different
    // first row, and that row is written back so scroll bars and later scrolls start from it.
    layout_ = layoutSound(music_, settings_, open_, firstMeasure_, firstRow_, clientWidth(), clientHeight());
    firstRow_ = layout_.firstRow;
    showScrollPositions(layout_.totalRows, firstRow_, firstMeasure_);
    QPainter painter(&picture);
    // The corner between the two scroll bars.
    painter.fillRect(picture.rect(), palette().window());
    views::paintPicture(painter, buildSoundPicture(music_, layout_));
}

std::int64_t SoundView::playLineX(std::uint32_t tick) const
{
    // The line stays on the time line, off the scroll bar.
    const std::int64_t x = layout_.xOfTick(tick);
    // A tick whose x is at or past the layout width falls back to x 0.
    return x < layout_.width ? x : 0;
}

void SoundView::resizeEvent(QResizeEvent*)
{
    // Bars are moved first, because the new client size they leave is what the repaint lays out.
    placeChildren();
    invalidate();
}

void SoundView::placeChildren()
{
    verticalBar_->setGeometry(clientWidth(), 0, kScrollBarThickness, clientHeight());
    horizontalBar_->setGeometry(0, clientHeight(), clientWidth(), kScrollBarThickness);
}

// --- Mouse ------------------------------------------------------------------------------

void SoundView::mousePressEvent(QMouseEvent* event)
{
    // Right and middle buttons do nothing here.
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    // press reports whether it changed anything that needs a repaint.
    if (input_.press(layout(), at.x(), at.y()))
        invalidate();
}

void SoundView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    if (input_.release(layout(), at.x(), at.y())) {
        // After a release that changed something the cursor returns to the open hand, whatever
        // shape the drag had set.
        setCursor(Qt::OpenHandCursor);
        invalidate();
    }
}

void SoundView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // Whether the left button is held tells a hover from a drag. The feedback always carries a
    // cursor shape, and status text only when there is some to show.
    const PointerFeedback feedback = input_.move(layout(), at.x(), at.y(), (event->buttons() & Qt::LeftButton) != 0);
    setCursor(cursorShape(feedback.shape));
    if (feedback.status)
        showPosition(*feedback.status);
}

void SoundView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    const DoubleClickOutcome outcome = input_.doubleClick(layout(), at.x(), at.y());
    // The outcome names at most one follow-up action; its repaint flag is checked separately, so a
    // request with no action can still repaint.
    switch (outcome.request) {
    case DoubleClickRequest::RenameTrack: renameTrack(outcome.track); break;
    case DoubleClickRequest::PlacePosition: placePosition(outcome.tick); break;
    case DoubleClickRequest::None: break;
    }
    if (outcome.repaint)
        invalidate();
}

// --- Scrolling and messages ---------------------------------------------------------------

void SoundView::onVerticalAction(int action)
{
    const ScrollCode code = scrollCode(action);
    // Actions that scrollCode maps to Other are ignored and leave the bar where Qt put it.
    if (code == ScrollCode::Other)
        return;
    // For step and page actions the current row is passed both as start and as target, since a
    // target only matters for a released thumb.
    const int row = scrollSoundRows(code, firstRow_, firstRow_, layout());
    // The computed row is written back so the bar shows where the view really went.
    verticalBar_->setSliderPosition(row);
    repaintAt(firstMeasure_, row);
}

void SoundView::onHorizontalAction(int action)
{
    const ScrollCode code = scrollCode(action);
    if (code == ScrollCode::Other)
        return;
    // Same scheme as the rows, with the bar's maximum added for measures.
    const int measure = scrollSoundMeasures(code, firstMeasure_, firstMeasure_, horizontalBar_->maximum(), layout());
    horizontalBar_->setSliderPosition(measure);
    repaintAt(measure, firstRow_);
}

bool SoundView::showsTick(std::uint32_t tick)
{
    const SoundLayout& laidOut = layout();
    // A tick is visible only when it is at or after the first shown measure's start and its x
    // falls inside the laid-out width.
    return tick >= laidOut.firstStart() && laidOut.xOfTick(tick) < laidOut.width;
}

void SoundView::scrollToMeasure(int measure)
{
    repaintAt(measure, firstRow_);
}

std::intptr_t SoundView::onMusMessage(std::uint32_t msg, WParam wParam, LParam lParam)
{
    // Every message returns 0. A load closes all open rows and returns to measure 0, row 0. A
    // change only repaints. A position message carries the measure in wParam and the tick in
    // lParam, and followPlayback gets them together with the synchronise setting.
    switch (msg) {
    case WM_MUS_LOADED:
        open_.closeAll();
        repaintAt(0, 0);
        break;
    case WM_MUS_CHANGED: invalidate(); break;
    case WM_MUS_POSITION:
        followPlayback(settings_.synchronise, static_cast<int>(wParam), static_cast<std::uint32_t>(lParam));
        break;
    default: break;
    }
    return 0;
}

} // namespace orlim::sound
