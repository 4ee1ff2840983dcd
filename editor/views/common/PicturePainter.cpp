/*
 * Turns picture items into QPainter calls. paintPicture visits the items in list order and
 * dispatches each to the paintItem overload for its type, with antialiasing off and the painter's
 * state restored afterwards. drawPlayLine uses a raster operation that is its own inverse, so
 * drawing the same line twice leaves the pixels as they were.
 */
#include "editor/views/common/PicturePainter.h"

#include <QFontMetrics>

#include <algorithm>
#include <variant>

namespace orlim::views {
namespace {

QFont textFont(const TextItem& item)
{
    QFont font;
    if (item.font == TextFont::TimeSignature) {
        font.setFamily("Liberation Serif");
        font.setBold(true);
    } else {
        font.setFamily("DejaVu Sans");
    }
    // Qt accepts only a positive pixel size, so a zero or negative size in the item becomes 1.
    font.setPixelSize(std::max(item.pixelSize, 1));
    return font;
}

} // namespace

QColor toQColor(const Rgb& rgb)
{
    return QColor(rgb.r, rgb.g, rgb.b);
}

void paintItem(QPainter& painter, const LineItem& line)
{
    painter.setPen(QPen(toQColor(line.color), line.width, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(line.x1, line.y1, line.x2, line.y2);
}

void paintItem(QPainter& painter, const FillItem& fill)
{
    if (fill.right <= fill.left || fill.bottom <= fill.top)
        return;
    // FillItem excludes its right and bottom edges while a QRect from two points includes both
    // corners, hence the -1; left 0, right 10 paints columns 0 to 9.
    painter.fillRect(QRect(QPoint(fill.left, fill.top), QPoint(fill.right - 1, fill.bottom - 1)), toQColor(fill.color));
}

void paintItem(QPainter& painter, const TextItem& text)
{
    painter.setPen(toQColor(text.color));
    const QFont font = textFont(text);
    painter.setFont(font);
    // The item holds the text's top, but drawText places the baseline, so the font's ascent is
    // added.
    painter.drawText(QPoint(text.left, text.top + QFontMetrics(font).ascent()), QString::fromStdString(text.text));
}

void paintPicture(QPainter& painter, const BasicPicture& picture)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const BasicPicture::Item& item : picture.items)
        std::visit([&painter](const auto& drawn) { paintItem(painter, drawn); }, item);
    painter.restore();
}

void drawPlayLine(QPainter& painter, int x, int bottom, const Rgb& color)
{
    if (x <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Each pixel becomes NOT(source XOR destination); applying this again with the same source
    // gives back the original destination.
    painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    painter.setPen(QPen(toQColor(color), 1));
    painter.drawLine(x, 0, x, bottom);
    painter.restore();
}

} // namespace orlim::views
