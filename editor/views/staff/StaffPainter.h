#pragma once
// Draws a laid-out staff picture with QPainter, the glyphs from the music font the
// program carries, and the play-position line that a second drawing removes again.

#include <QPainter>

#include "editor/views/staff/StaffPicture.h"

namespace orlim::staff {

// Draws every item of the picture in order.
void paintStaffPicture(QPainter& painter, const StaffPicture& picture);

// The green play-position line from the top to `bottom`, drawn so that the same line
// drawn again restores what was under it. Nothing for x at or left of 0.
void drawPlayLine(QPainter& painter, int x, int bottom);

// True when the music font is loaded and has every glyph the staff draws.
bool musicFontComplete();

} // namespace orlim::staff
