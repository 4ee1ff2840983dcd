/*
 * Draws one bar per harmonic gain into the widget, on a scale that spans the whole harmonic-gain
 * range, with a dashed line at level 0. setGains stores the gains and the on/off flag and
 * schedules a repaint; paintEvent reads only those two members.
 */
#include "plugins/effect/setup/SpectrumView.h"

#include <QPainter>

#include <algorithm>

namespace orlim::effect {
namespace {

// The picture's scale in cB: the gains' whole range.
constexpr double kBottom = Ranges::harmonicGain.min;
constexpr double kTop = Ranges::harmonicGain.max;

} // namespace

SpectrumView::SpectrumView(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(sizeHint());
}

void SpectrumView::setGains(const std::array<std::int16_t, kHarmonics>& gains, bool active)
{
    gains_ = gains;
    active_ = active;
    update();
}

void SpectrumView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF area = QRectF(rect()).adjusted(4, 4, -4, -4);
    painter.fillRect(rect(), QColor(20, 24, 32));
    // Maps a gain to a y position. It clamps the gain to the scale and places it linearly, so
    // kBottom sits on the area's bottom edge, kTop on its top edge, and a gain halfway between
    // them sits at mid height.
    const auto yOf = [&](double level) {
        const double clamped = std::clamp(level, kBottom, kTop);
        return area.bottom() - (clamped - kBottom) / (kTop - kBottom) * area.height();
    };
    painter.setPen(QPen(QColor(90, 90, 110), 1, Qt::DashLine));
    painter.drawLine(QPointF(area.left(), yOf(0)), QPointF(area.right(), yOf(0)));

    // Each harmonic gets an equal slot of the width, and its bar fills the middle 60% of that slot
    // (0.2 to 0.8).
    const double step = area.width() / static_cast<double>(kHarmonics);
    const QColor bar = active_ ? QColor(90, 200, 120) : QColor(110, 110, 120);
    for (std::size_t m = 0; m < kHarmonics; ++m) {
        // When switched off, every bar is drawn at level 0, so it ends on the dashed line.
        const double level = active_ ? gains_[m] : 0.0;
        const double x = area.left() + step * static_cast<double>(m);
        painter.fillRect(QRectF(QPointF(x + step * 0.2, yOf(level)), QPointF(x + step * 0.8, area.bottom())), bar);
    }
}

} // namespace orlim::effect
