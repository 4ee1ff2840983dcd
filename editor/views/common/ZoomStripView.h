#pragma once
// The controls inside a view: the small zoom strips, a row or column of 9-by-9
// buttons that carry their command numbers as resourceId, and the scroll bars with
// the mapping of their actions to the views' scroll requests.

#include <QWidget>

class QScrollBar;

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

// A view's own scroll bar: steps and pages of one unit, never taking the focus, with
// its control number as resourceId.
QScrollBar* makeViewScrollBar(QWidget* parent, Qt::Orientation orientation);

// The request of a QAbstractSlider action.
ScrollCode scrollCode(int action);

QRect toQRect(const PixelRect& rect);

} // namespace orlim::views
