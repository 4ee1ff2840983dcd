/*
 * Paints setup's pictures in code with QPainter rather than loading them. A rounded navy icon is
 * offered at three sizes, and a gradient banner carries a five-line staff. Both draw the same gold
 * eighth note through drawNote, scaled by its `size` argument.
 */
#include "setup/SetupPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace orlim {
namespace {

// An eighth note whose head is centred at `head`, `size` pixels high.
void drawNote(QPainter& painter, QPointF head, double size, const QColor& colour)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // save and restore confine the translate and rotate to the head, so the stem and flag use the
    // unrotated coordinates.
    painter.save();
    painter.translate(head);
    painter.rotate(-20);
    painter.drawEllipse(QPointF(0, 0), size * 0.17, size * 0.12);
    painter.restore();
    // The stem rises from the head's right side. For size 56, it sits 8.4 pixels right of the head
    // centre and is 42 pixels high.
    const double stemX = head.x() + size * 0.15;
    painter.setPen(QPen(colour, size * 0.05));
    painter.drawLine(QPointF(stemX, head.y()), QPointF(stemX, head.y() - size * 0.75));
    QPainterPath flag;
    flag.moveTo(stemX, head.y() - size * 0.75);
    flag.cubicTo(stemX + size * 0.05, head.y() - size * 0.5, stemX + size * 0.35, head.y() - size * 0.45,
                 stemX + size * 0.2, head.y() - size * 0.2);
    // The flag is only stroked, with the stem's pen, since a filled open curve would close into a
    // blob.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(flag);
}

QPixmap iconPixmap(int size)
{
    QPixmap pixmap(size, size);
    // Filling with transparent first makes the corners outside the rounded rectangle see-through.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x23, 0x3d, 0x6e));
    painter.drawRoundedRect(QRectF(0, 0, size, size), size * 0.18, size * 0.18);
    // For a 16-pixel icon the note is 12.8 pixels high, with its head at (6.72, 11.52).
    drawNote(painter, QPointF(size * 0.42, size * 0.72), size * 0.8, QColor(0xf2, 0xc1, 0x4e));
    return pixmap;
}

} // namespace

QIcon setupIcon()
{
    QIcon icon;
    // Three sizes let QIcon pick the closest pixmap instead of scaling one.
    for (const int size : {16, 32, 48})
        icon.addPixmap(iconPixmap(size));
    return icon;
}

QPixmap setupBanner()
{
    constexpr int width = 120;
    constexpr int height = 200;
    QPixmap pixmap(width, height);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor(0x23, 0x3d, 0x6e));
    sky.setColorAt(1, QColor(0x0e, 0x18, 0x2c));
    // The gradient covers the whole pixmap, so no transparent fill is needed first.
    painter.fillRect(pixmap.rect(), sky);
    painter.setPen(QPen(QColor(255, 255, 255, 120), 1));
    for (int line = 0; line < 5; ++line)
        painter.drawLine(8, 90 + line * 8, width - 8, 90 + line * 8);
    drawNote(painter, QPointF(40, 118), 56, QColor(0xf2, 0xc1, 0x4e));
    drawNote(painter, QPointF(78, 102), 56, QColor(0xf2, 0xc1, 0x4e));
    return pixmap;
}

} // namespace orlim
