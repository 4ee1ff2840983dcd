/*
 * Draws a fixed-size bar with two arrow handles and moves them with the mouse: a left press on the
 * bar starts a drag, moves with the button held go to drag(), and the release goes to nudge().
 * Painting and hit-testing both use rangeValueToY over bar_'s full height, so they agree.
 */
#include "editor/dialogs/CRangeDlg.h"

#include <QDialogButtonBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>

#include "editor/common/CommandIds.h"

namespace orlim {
namespace {

double spanOf(int minimum, int maximum)
{
    // Computed in double so maximum minus minimum cannot overflow int; a span of zero becomes 1 so
    // it is never a divisor of zero.
    const double span = static_cast<double>(maximum) - minimum;
    return span == 0 ? 1.0 : span;
}

int travelOf(int top, int bottom)
{
    // The bar's height less 8 pixels at each end, at least 1 so the division in rangeYToValue
    // stays finite.
    return std::max(bottom - top - 16, 1);
}

// The bar sits where the dialog's hidden static text lies: at 91, 7 and 124 high in
// dialog units, 8 pixels wide.
constexpr QRect kBar(137, 11, 8, 202);
constexpr QColor kGroove(128, 128, 128);

} // namespace

int rangeValueToY(int value, int minimum, int maximum, int top, int bottom)
{
    // On the bar from 11 to 213 the travel is 186; with minimum 0, maximum 100 and value 50 the
    // part is 93, so y is 213 - 93 - 8 = 112.
    const double part = (static_cast<double>(value) - minimum) / spanOf(minimum, maximum) * travelOf(top, bottom);
    return bottom - static_cast<int>(std::trunc(part)) - 8;
}

int rangeYToValue(int y, int minimum, int maximum, int top, int bottom)
{
    // The inverse: y 112 on that bar gives (213 - 112 - 8) / 186 * 100 = 50; positions past either
    // end clamp to the range, whichever of minimum and maximum is larger.
    const double part = static_cast<double>(bottom - y - 8) / travelOf(top, bottom) * spanOf(minimum, maximum);
    return std::clamp(minimum + static_cast<int>(std::trunc(part)), std::min(minimum, maximum),
                      std::max(minimum, maximum));
}

CRangeDlg::CRangeDlg(const QString& caption, int minimum, int maximum, int lower, int upper, QWidget* parent)
    : QDialog(parent), minimum_(minimum), maximum_(maximum), lower_(lower), upper_(upper), bar_(kBar)
{
    setProperty("resourceId", resource::kRangeDialog);
    setWindowTitle(caption);
    setFixedSize(260, 226);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical, this);
    buttons->setGeometry(172, 11, 80, 70);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

int CRangeDlg::upperY() const
{
    return rangeValueToY(upper_, minimum_, maximum_, bar_.top(), bar_.top() + bar_.height());
}

int CRangeDlg::lowerY() const
{
    return rangeValueToY(lower_, minimum_, maximum_, bar_.top(), bar_.top() + bar_.height());
}

void CRangeDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int top = bar_.top();
    const int bottom = bar_.top() + bar_.height();
    const QColor background = palette().color(QPalette::Window);
    painter.fillRect(QRect(QPoint(8, top), QPoint(bar_.right(), bottom - 1)), background);
    // The sunken groove.
    painter.setPen(kGroove);
    painter.drawLine(bar_.left(), top, bar_.left() + 8, top);
    painter.drawLine(bar_.left(), top, bar_.left(), bottom - 1);
    painter.setPen(Qt::white);
    painter.drawLine(bar_.left(), bottom - 1, bar_.left() + 8, bottom - 1);
    painter.drawLine(bar_.left() + 8, top, bar_.left() + 8, bottom - 1);
    // The scale.
    painter.setPen(Qt::black);
    painter.drawLine(60, top, 60, bottom);
    // Ticks at the ends of the travel, 8 pixels inside the bar, where the maximum and the minimum
    // lie.
    painter.drawLine(60, top + 8, 66, top + 8);
    painter.drawLine(60, bottom - 8, 66, bottom - 8);
    // The handles: arrows pointing at the bar from the right.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0, 0, 160));
    for (const int y : {upperY(), lowerY()}) {
        // The arrow's tip is 3 pixels right of the bar's left edge at the handle's y, its base 12
        // pixels further right and 14 pixels tall.
        const int x = bar_.left() + 1;
        painter.drawPolygon(QPolygon({QPoint(x + 2, y), QPoint(x + 14, y - 7), QPoint(x + 14, y + 7)}));
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::black);
    painter.drawText(QRect(20, top, 38, 16), Qt::AlignLeft | Qt::AlignVCenter, QString::number(upper_));
    painter.drawText(QRect(20, bottom - 16, 38, 16), Qt::AlignLeft | Qt::AlignVCenter, QString::number(lower_));
}

void CRangeDlg::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && bar_.contains(event->position().toPoint()))
        dragging_ = true;
}

void CRangeDlg::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_)
        return;
    // Ends a drag whose left button is no longer held, so later moves do nothing.
    if (!(event->buttons() & Qt::LeftButton)) {
        dragging_ = false;
        return;
    }
    drag(event->position().toPoint().y());
}

void CRangeDlg::mouseReleaseEvent(QMouseEvent* event)
{
    if (!dragging_ || event->button() != Qt::LeftButton)
        return;
    dragging_ = false;
    nudge(event->position().toPoint().y());
}

// A handle follows the pointer while it stays on the handle and 16 pixels away from
// the other one; anywhere else the drag ends.
void CRangeDlg::drag(int y)
{
    const int top = bar_.top();
    const int bottom = bar_.top() + bar_.height();
    const int yU = upperY();
    const int yL = lowerY();
    // The 16-pixel test keeps the upper handle above the lower; with handles at 50 and 112 the
    // upper follows any y from 43 to 57.
    if (y > yU - 8 && y < yU + 8 && y < yL - 16) {
        upper_ = std::min(rangeYToValue(y, minimum_, maximum_, top, bottom), maximum_);
    } else if (y > yL - 8 && y < yL + 8 && y > yU + 16) {
        lower_ = std::max(rangeYToValue(y, minimum_, maximum_, top, bottom), minimum_);
    } else {
        dragging_ = false;
        return;
    }
    update();
}

// Released just below or above a handle's centre, the handle steps by one.
void CRangeDlg::nudge(int y)
{
    const int yU = upperY();
    const int yL = lowerY();
    // A release 3 to 7 pixels below the upper handle's centre lowers it by one, and 3 to 7 above
    // raises it; the 17-pixel test leaves the handles at least that far apart.
    if (y > yU + 2 && y < yU + 8 && y < yL - 17)
        upper_ -= 1;
    else if (y > yU - 8 && y < yU - 2 && y < yL - 17)
        upper_ = std::min(upper_ + 1, maximum_);
    else if (y > yL + 2 && y < yL + 8 && y > yU + 17)
        lower_ = std::max(lower_ - 1, minimum_);
    else if (y > yL - 8 && y < yL - 2 && y > yU + 17)
        lower_ += 1;
    else
        return;
    update();
}

} // namespace orlim
