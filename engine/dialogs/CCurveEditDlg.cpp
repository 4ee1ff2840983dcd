/*
 * Edits a note curve as a list of points drawn on a fixed 600 by 400 pixel area: x runs 0 to 1000
 * across the width, and y is a signed value shown at the current zoom and shifted by the scroll
 * bar. pixelOf and valueAt convert between the two, and every paint, hit test and mouse edit goes
 * through them, so both must change together. Double clicks add or remove points, a left-button
 * drag moves the point whose index is in dragged_, and each edit runs normalizeCurve to keep the
 * points in x order. OK normalizes once more before the caller reads points().
 */
#include "engine/dialogs/CCurveEditDlg.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace orlim {
namespace {

// Zoom is value units per pixel, so a smaller entry magnifies; zoomIn and zoomOut walk this list,
// and they never change a zoom_ that is not found here.
constexpr std::array<int, 6> kZooms = {1, 2, 5, 10, 20, 50};
// Grid spacing in value units for the zoom at the same index; each pair gives 20 or 25 pixels
// between lines, e.g. 200 at zoom 10 is 20 pixels.
constexpr std::array<int, 6> kGridSteps = {20, 50, 100, 200, 500, 1000};
// Hit radius in pixels, used both for picking points and as a margin around the drawing area.
constexpr int kNear = 2;

int gridStep(int zoom)
{
    for (std::size_t i = 0; i < kZooms.size(); ++i)
        if (kZooms[i] == zoom)
            return kGridSteps[i];
    // A zoom not in kZooms falls back to a 200-unit grid.
    return 200;
}

} // namespace

CCurveEditDlg::CCurveEditDlg(const QString& title, std::vector<CurvePoint> points, QWidget* parent)
    : QDialog(parent), points_(std::move(points))
{
    setProperty("resourceId", 1002);
    setWindowTitle(title);
    setFixedSize(720, 500);
    scroll_ = new QScrollBar(Qt::Vertical, this);
    scroll_->setProperty("resourceId", 1032);
    scroll_->setGeometry(680, 16, 16, 396);
    // Each scroll step shifts the view by 100 value units, so ±96 reaches the ±9600 that valueAt
    // clamps to.
    scroll_->setRange(-96, 96);
    scroll_->setSingleStep(1);
    scroll_->setPageStep(2);
    connect(scroll_, &QScrollBar::valueChanged, this, [this] { update(); });
    auto* in = new QToolButton(this);
    in->setProperty("resourceId", 32771);
    in->setText("+");
    in->setGeometry(680, 412, 16, 18);
    connect(in, &QToolButton::clicked, this, &CCurveEditDlg::zoomIn);
    auto* out = new QToolButton(this);
    out->setProperty("resourceId", 32772);
    out->setText("-");
    out->setGeometry(680, 430, 16, 18);
    connect(out, &QToolButton::clicked, this, &CCurveEditDlg::zoomOut);
    auto* ok = new QPushButton("OK", this);
    ok->setGeometry(520, 462, 80, 26);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CCurveEditDlg::accept);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setGeometry(610, 462, 80, 26);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Without tracking, move events arrive only while a button is held; mouseMoveEvent checks the
    // button itself.
    setMouseTracking(true);
}

QPoint CCurveEditDlg::pixelOf(const CurvePoint& point) const
{
    // x maps 1000 units onto 600 pixels, e.g. x 500 is pixel 370; for y at zoom 10 and scroll 0,
    // value 1000 is 100 pixels above kMiddle, pixel 126, and scroll value s adds 100*s before
    // dividing.
    return QPoint(kLeft + point.x * 6 / 10, kMiddle - (point.y + 100 * scroll_->value()) / zoom_);
}

CurvePoint CCurveEditDlg::valueAt(QPoint pixel) const
{
    // Inverse of pixelOf; the result is clamped to the curve's range, so a pixel in the margin
    // that insideArea allows still gives a valid point.
    const int x = std::clamp(static_cast<int>((pixel.x() - kLeft) / 600.0 * 1000.0), 0, 1000);
    const int y = std::clamp((kMiddle - pixel.y()) * zoom_ - 100 * scroll_->value(), -9600, 9600);
    return CurvePoint{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
}

void CCurveEditDlg::zoomIn()
{
    const auto at = std::find(kZooms.begin(), kZooms.end(), zoom_);
    // Stops at the first entry; a zoom not in the list stays as it is.
    if (at != kZooms.begin() && at != kZooms.end())
        zoom_ = *(at - 1);
    update();
}

void CCurveEditDlg::zoomOut()
{
    const auto at = std::find(kZooms.begin(), kZooms.end(), zoom_);
    if (at != kZooms.end() && at + 1 != kZooms.end())
        zoom_ = *(at + 1);
    update();
}

bool CCurveEditDlg::insideArea(QPoint pixel)
{
    // The area plus kNear pixels on each side, so points on the edge can still be grabbed.
    return pixel.x() >= kLeft - kNear && pixel.x() <= kRight + kNear && pixel.y() >= kTop - kNear &&
           pixel.y() <= kBottom + kNear;
}

int CCurveEditDlg::pointNear(QPoint pixel, int except) const
{
    // Returns the first point within kNear pixels on both axes, a 5 by 5 pixel square, skipping
    // index except; -1 if there is none.
    for (std::size_t i = 0; i < points_.size(); ++i) {
        const QPoint at = pixelOf(points_[i]);
        if (static_cast<int>(i) != except && std::abs(at.x() - pixel.x()) <= kNear &&
            std::abs(at.y() - pixel.y()) <= kNear)
            return static_cast<int>(i);
    }
    return -1;
}

void CCurveEditDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(20, 16, 660, 430, Qt::black);
    painter.setPen(QColor(128, 128, 128));
    painter.drawRect(kLeft - 1, kTop - 1, kRight - kLeft + 2, kBottom - kTop + 2);
    painter.setPen(Qt::white);
    painter.drawLine(kRight + 1, kTop - 1, kRight + 1, kBottom + 1);
    painter.drawLine(kLeft - 1, kBottom + 1, kRight + 1, kBottom + 1);

    painter.setFont(QFont("DejaVu Sans", 7));
    for (int i = 0; i <= 10; ++i) {
        const int x = kLeft + 60 * i;
        painter.setPen(QColor(0, 128, 0));
        painter.drawLine(x, kTop, x, kBottom);
        painter.setPen(QColor(128, 128, 128));
        painter.drawText(QRect(x - 15, kBottom + 4, 30, 12), Qt::AlignCenter, QString::number(10 * i));
    }
    const int step = gridStep(zoom_);
    // The values at the bottom and top edges bound the horizontal grid lines for the current zoom
    // and scroll.
    const int lowest = valueAt(QPoint(kLeft, kBottom)).y;
    const int highest = valueAt(QPoint(kLeft, kTop)).y;
    // Starts at lowest rounded toward zero to a multiple of step; a start that falls outside the
    // area is skipped by the check below.
    for (int value = lowest / step * step; value <= highest; value += step) {
        const int y = pixelOf(CurvePoint{0, static_cast<std::int16_t>(value)}).y();
        if (y < kTop || y > kBottom)
            continue;
        painter.setPen(QColor(0, 128, 0));
        painter.drawLine(kLeft, y, kRight, y);
        painter.setPen(QColor(128, 128, 128));
        painter.drawText(QRect(22, y - 6, 46, 12), Qt::AlignRight | Qt::AlignVCenter, QString::number(value));
    }
    painter.setPen(QColor(0, 128, 0));
    painter.drawLine(kLeft, kTop, kRight, kTop);
    painter.drawLine(kLeft, kBottom, kRight, kBottom);

    // Clipping keeps segments that run beyond the scrolled value range inside the area.
    painter.setClipRect(QRect(kLeft, kTop, kRight - kLeft + 1, kBottom - kTop + 1));
    painter.setPen(Qt::yellow);
    // The curve starts at x 0, value 0, and after the last point holds its value flat to the right
    // edge.
    QPoint from = pixelOf(CurvePoint{0, 0});
    for (const CurvePoint& point : points_) {
        const QPoint to = pixelOf(point);
        painter.drawLine(from, to);
        painter.fillRect(to.x() - 2, to.y() - 2, 4, 4, Qt::yellow);
        from = to;
    }
    painter.drawLine(from, QPoint(kRight, from.y()));
}

void CCurveEditDlg::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint pixel = event->position().toPoint();
    if (!insideArea(pixel))
        return;
    int tracked = -1;
    // A double click on a point removes it; elsewhere it adds one until kMostCurvePoints is
    // reached.
    if (const int near = pointNear(pixel); near >= 0)
        points_.erase(points_.begin() + near);
    else if (points_.size() < kMostCurvePoints)
        points_.push_back(valueAt(pixel));
    // Sorts a new point into x order; no point is tracked here.
    normalizeCurve(points_, tracked);
    update();
}

void CCurveEditDlg::mousePressEvent(QMouseEvent* event)
{
    // Picks the point under the pointer, or -1 so that moves do nothing; other buttons leave
    // dragged_ unchanged.
    if (event->button() == Qt::LeftButton)
        dragged_ = pointNear(event->position().toPoint());
}

void CCurveEditDlg::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pixel = event->position().toPoint();
    if (dragged_ < 0)
        return;
    // The drag ends as soon as the left button is no longer held or the pointer leaves the area.
    if (!(event->buttons() & Qt::LeftButton) || !insideArea(pixel)) {
        dragged_ = -1;
        return;
    }
    // A point the dragged one comes upon gives way.
    if (const int near = pointNear(pixel, dragged_); near >= 0) {
        points_.erase(points_.begin() + near);
        // erase shifts later indices down by one, so dragged_ must follow its point.
        if (near < dragged_)
            --dragged_;
    }
    points_[static_cast<std::size_t>(dragged_)] = valueAt(pixel);
    // normalizeCurve moves dragged_ with the point when it passes a neighbour, and sets it to -1
    // if the point ends past x 1000 and is dropped.
    normalizeCurve(points_, dragged_);
    update();
}

void CCurveEditDlg::mouseReleaseEvent(QMouseEvent*)
{
    dragged_ = -1;
}

void CCurveEditDlg::accept()
{
    // Normalizes so that points() is in x order even when no edit ran.
    int tracked = -1;
    normalizeCurve(points_, tracked);
    QDialog::accept();
}

} // namespace orlim
