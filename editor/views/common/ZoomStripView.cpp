/*
 * Builds the small controls inside a view: zoom strips of tool buttons that report their command
 * number through a callback, and the views' scroll bars. It also maps Qt slider actions to the
 * views' scroll codes and converts PixelRect to QRect. The strip's buttons are placed by hand
 * along the strip's orientation rather than through a layout.
 */
#include "editor/views/common/ZoomStripView.h"

#include <QAbstractSlider>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>

#include "editor/common/CommandIds.h"

namespace orlim::views {
namespace {

QIcon zoomIcon(ZoomButton::Image kind)
{
    // A transparent 9-by-9 pixmap: a small square, a horizontal bar for minus, and a vertical bar
    // added across it for plus.
    QPixmap image(9, 9);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    if (kind == ZoomButton::Image::Square) {
        painter.drawRect(2, 2, 4, 4);
    } else {
        painter.drawLine(1, 4, 7, 4);
        if (kind == ZoomButton::Image::Plus)
            painter.drawLine(4, 1, 4, 7);
    }
    return QIcon(image);
}

} // namespace

QWidget* makeZoomStrip(QWidget* parent, Qt::Orientation orientation, std::initializer_list<ZoomButton> buttons,
                       const std::function<void(int)>& onCommand)
{
    auto* strip = new QWidget(parent);
    int offset = 0;
    for (const ZoomButton& button : buttons) {
        // A command of 0 adds a 6-pixel gap and no button.
        if (button.command == 0) {
            offset += 6;
            continue;
        }
        auto* tool = new QToolButton(strip);
        tool->setProperty("resourceId", button.command);
        tool->setToolTip(button.tip);
        tool->setIcon(zoomIcon(button.image));
        tool->setIconSize(QSize(9, 9));
        tool->setAutoRaise(true);
        tool->setFocusPolicy(Qt::NoFocus);
        if (orientation == Qt::Vertical) {
            // Buttons are 16 by 16 and sit one after another; plus, separator, minus gives offsets
            // 0 and 22.
            tool->setGeometry(0, offset, 16, 16);
        } else {
            tool->setGeometry(offset, 0, 16, 16);
        }
        offset += 16;
        // The lambda copies the callback and the id, so neither needs to outlive this call; the
        // strip is the connection's context, so the connection ends with the strip.
        QObject::connect(tool, &QToolButton::clicked, strip, [onCommand, id = button.command] { onCommand(id); });
    }
    return strip;
}

QScrollBar* makeViewScrollBar(QWidget* parent, Qt::Orientation orientation)
{
    auto* bar = new QScrollBar(orientation, parent);
    bar->setProperty("resourceId", orientation == Qt::Vertical ? resource::kVerticalScrollBar
                                                                : resource::kHorizontalScrollBar);
    bar->setPageStep(1);
    bar->setSingleStep(1);
    bar->setFocusPolicy(Qt::NoFocus);
    return bar;
}

ScrollCode scrollCode(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return ScrollCode::LineBack;
    case QAbstractSlider::SliderSingleStepAdd: return ScrollCode::LineForward;
    case QAbstractSlider::SliderPageStepSub: return ScrollCode::PageBack;
    case QAbstractSlider::SliderPageStepAdd: return ScrollCode::PageForward;
    // Every other action, thumb moves included, becomes Other; this mapping never yields
    // ThumbReleased.
    default: return ScrollCode::Other;
    }
}

QRect toQRect(const PixelRect& rect)
{
    return QRect(rect.left, rect.top, rect.width, rect.height);
}

} // namespace orlim::views
