#pragma once
// Draws the views' shared drawing items with QPainter, and the play-position line
// that a second drawing at the same place removes again.

#include <QColor>
#include <QPainter>

#include "editor/views/common/PictureItems.h"

namespace orlim::views {

QColor toQColor(const Rgb& rgb);

void paintItem(QPainter& painter, const LineItem& line);
void paintItem(QPainter& painter, const FillItem& fill);
void paintItem(QPainter& painter, const TextItem& text);

// Draws every item of a picture of lines, fills and texts, in order, without smoothing.
void paintPicture(QPainter& painter, const BasicPicture& picture);

// A vertical line from the top to `bottom` that the same call undoes. Nothing for x at
// or left of 0.
void drawPlayLine(QPainter& painter, int x, int bottom, const Rgb& color);

} // namespace orlim::views
