/*
 * Replays a StudioPicture's items in order through the shared item painter, and draws the play
 * line in the studio's colour.
 */
#include "editor/views/studio/StudioPainter.h"

#include "editor/views/common/PicturePainter.h"

namespace orlim::studio {

void paintStudioPicture(QPainter& painter, const StudioPicture& picture)
{
    // save and restore keep the antialiasing change off the caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const StudioPicture::Item& item : picture.items)
        std::visit([&painter](const auto& drawn) { views::paintItem(painter, drawn); }, item);
    painter.restore();
}

void drawStudioPlayLine(QPainter& painter, int x, int bottom)
{
    views::drawPlayLine(painter, x, bottom, kPlayLine);
}

} // namespace orlim::studio
