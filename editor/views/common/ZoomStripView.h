#pragma once
// The small zoom strips inside a view: a row or column of 9-by-9 buttons that carry
// their command numbers as resourceId, and the mapping of a scroll bar's actions to
// the views' scroll requests.

#include <QWidget>

#include <functional>
#include <initializer_list>

#include "editor/views/common/ViewGeometry.h"

namespace orlim::views {

struct ZoomButton {
    int command; // 0: a separator
    const char* tip;
    enum class Image { Plus, Minus, Square } image;
};

QWidget* makeZoomStrip(QWidget* parent, Qt::Orientation orientation, std::initializer_list<ZoomButton> buttons,
                       const std::function<void(int)>& onCommand);

// The request of a QAbstractSlider action.
ScrollCode scrollCode(int action);

QRect toQRect(const PixelRect& rect);

} // namespace orlim::views
