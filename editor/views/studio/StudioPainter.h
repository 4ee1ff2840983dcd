#pragma once
// Draws the studio view's picture with QPainter, and its play-position line.

#include <QPainter>

#include "editor/views/studio/StudioScene.h"

namespace orlim::studio {

void paintStudioPicture(QPainter& painter, const StudioPicture& picture);

// The dark green play line from the top to `bottom`; drawn again it is gone.
void drawStudioPlayLine(QPainter& painter, int x, int bottom);

} // namespace orlim::studio
