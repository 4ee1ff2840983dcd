#include "editor/views/sound/SoundView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "editor/dialogs/CTextPromptDlg.h"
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

constexpr int kScrollBarThickness = 16;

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

SoundView::SoundView(Durad* music, QWidget* parent) : QWidget(parent), music_(music)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);

    verticalBar_ = views::makeViewScrollBar(this, Qt::Vertical);
    horizontalBar_ = views::makeViewScrollBar(this, Qt::Horizontal);
    connect(verticalBar_, &QAbstractSlider::actionTriggered, this, &SoundView::onVerticalAction);
    connect(verticalBar_, &QAbstractSlider::sliderReleased, this, [this] {
        repaintAt(firstMeasure_,
                  scrollSoundRows(ScrollCode::ThumbReleased, firstRow_, verticalBar_->sliderPosition(), layout()));
    });
    connect(horizontalBar_, &QAbstractSlider::actionTriggered, this, &SoundView::onHorizontalAction);
    connect(horizontalBar_, &QAbstractSlider::sliderReleased, this, [this] {
        repaintAt(scrollSoundMeasures(ScrollCode::ThumbReleased, firstMeasure_, horizontalBar_->sliderPosition(),
                                      horizontalBar_->maximum(), layout()),
                  firstRow_);
    });
    placeChildren();
}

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
    if (picker_)
        return picker_(kind);
    CGetPluginDlg picker(kind, this);
    if (picker.exec() != QDialog::Accepted)
        return std::nullopt;
    return picker.chosen();
}

bool SoundView::handleCommand(int id)
{
    const CommandResult result = applySoundCommand(settings_, id);
    if (result == CommandResult::Changed)
        invalidate();
    return result != CommandResult::NotMine;
}

int SoundView::clientWidth() const
{
    return std::max(width() - kScrollBarThickness, 0);
}

int SoundView::clientHeight() const
{
    return std::max(height() - kScrollBarThickness, 0);
}

const SoundLayout& SoundView::layout()
{
    if (stale_)
        rebuildPicture();
    return layout_;
}

const QImage& SoundView::picture()
{
    if (stale_)
        rebuildPicture();
    return picture_;
}

void SoundView::repaintAt(int firstMeasure, int firstRow)
{
    firstMeasure_ = std::max(firstMeasure, 0);
    firstRow_ = std::max(firstRow, 0);
    invalidate();
}

void SoundView::movePlayLine(std::uint32_t tick)
{
    playLineTick_ = tick;
    update();
}

void SoundView::invalidate()
{
    stale_ = true;
    // A new picture starts with the play line at the start of the music.
    playLineTick_ = 0;
    update();
}

void SoundView::rebuildPicture()
{
    stale_ = false;
    layout_ = layoutSound(music_, settings_, open_, firstMeasure_, firstRow_, clientWidth(), clientHeight());
    firstRow_ = layout_.firstRow;
    {
        const QSignalBlocker verticalBlock(verticalBar_);
        verticalBar_->setRange(0, layout_.totalRows);
        verticalBar_->setValue(firstRow_);
        const QSignalBlocker horizontalBlock(horizontalBar_);
        horizontalBar_->setRange(0, views::horizontalScrollMaximum(music_, firstMeasure_));
        horizontalBar_->setValue(firstMeasure_);
    }
    const QSize size(std::max(clientWidth(), 1), std::max(clientHeight(), 1));
    if (picture_.size() != size)
        picture_ = QImage(size, QImage::Format_RGB32);
    QPainter painter(&picture_);
    views::paintPicture(painter, buildSoundPicture(music_, layout_));
}

void SoundView::paintEvent(QPaintEvent*)
{
    if (stale_)
        rebuildPicture();
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
    // The corner between the two scroll bars.
    painter.fillRect(QRect(clientWidth(), clientHeight(), kScrollBarThickness, kScrollBarThickness),
                     palette().window());
    const std::int64_t x = layout_.xOfTick(playLineTick_);
    if (x > 0 && x < clientWidth())
        views::drawPlayLine(painter, static_cast<int>(x), clientHeight(), kPlayLine);
}

void SoundView::resizeEvent(QResizeEvent*)
{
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
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    if (input_.press(layout(), at.x(), at.y()))
        invalidate();
}

void SoundView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    if (input_.release(layout(), at.x(), at.y())) {
        setCursor(Qt::OpenHandCursor);
        invalidate();
    }
}

void SoundView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    showPointer(input_.move(layout(), at.x(), at.y(), (event->buttons() & Qt::LeftButton) != 0));
}

void SoundView::showPointer(const PointerFeedback& feedback)
{
    setCursor(cursorShape(feedback.shape));
    if (feedback.status)
        sendMessage(windowOf(window()), WM_MUS_POSTEXT, 0, reinterpret_cast<LParam>(feedback.status->c_str()));
}

void SoundView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    const DoubleClickOutcome outcome = input_.doubleClick(layout(), at.x(), at.y());
    switch (outcome.request) {
    case DoubleClickRequest::RenameTrack: renameTrack(outcome.track); break;
    case DoubleClickRequest::PlacePosition: placePosition(outcome.tick); break;
    case DoubleClickRequest::None: break;
    }
    if (outcome.repaint)
        invalidate();
}

void SoundView::renameTrack(int track)
{
    const char* name = musGetTrackName(music_, track);
    CTextPromptDlg prompt("Track Name", "Edit the Track Name.", QString::fromUtf8(name ? name : ""), this);
    if (prompt.exec() != QDialog::Accepted)
        return;
    input_.renameTrack(track, prompt.text().toStdString());
    invalidate();
}

void SoundView::placePosition(std::uint32_t tick)
{
    sendMessage(windowOf(window()), WM_MUS_POSITION, static_cast<WParam>(musGetMeasureIndex(music_, tick) + 1),
                static_cast<LParam>(tick));
    movePlayLine(tick);
}

// --- Scrolling and messages ---------------------------------------------------------------

void SoundView::onVerticalAction(int action)
{
    const ScrollCode code = scrollCode(action);
    if (code == ScrollCode::Other)
        return;
    const int row = scrollSoundRows(code, firstRow_, firstRow_, layout());
    verticalBar_->setSliderPosition(row);
    repaintAt(firstMeasure_, row);
}

void SoundView::onHorizontalAction(int action)
{
    const ScrollCode code = scrollCode(action);
    if (code == ScrollCode::Other)
        return;
    const int measure = scrollSoundMeasures(code, firstMeasure_, firstMeasure_, horizontalBar_->maximum(), layout());
    horizontalBar_->setSliderPosition(measure);
    repaintAt(measure, firstRow_);
}

void SoundView::followPlayback(int measure, std::uint32_t tick)
{
    if (!settings_.synchronise || !hasFocus())
        return;
    const SoundLayout& laidOut = layout();
    const std::int64_t x = laidOut.xOfTick(tick);
    if (tick < laidOut.firstStart() || x >= laidOut.width)
        repaintAt(measure, firstRow_);
    movePlayLine(tick);
}

std::intptr_t SoundView::onMusMessage(std::uint32_t msg, WParam wParam, LParam lParam)
{
    switch (msg) {
    case WM_MUS_LOADED:
        open_.closeAll();
        repaintAt(0, 0);
        break;
    case WM_MUS_CHANGED: invalidate(); break;
    case WM_MUS_POSITION: followPlayback(static_cast<int>(wParam), static_cast<std::uint32_t>(lParam)); break;
    default: break;
    }
    return 0;
}

} // namespace orlim::sound
