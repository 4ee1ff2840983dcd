#pragma once
// The curve editor (dialog 1002): a note's portamento (cents) or expression (mB)
// curve on a grid of per cent of the note against value, with zoom buttons and a
// scroll bar for the value axis. A double click adds or removes a point; a point
// drags between the edges; OK returns the points.

#include <QDialog>

#include <vector>

#include "engine/dialogs/CurvePoints.h"

class QScrollBar;

namespace orlim {

class CCurveEditDlg final : public QDialog {
public:
    CCurveEditDlg(const QString& title, std::vector<CurvePoint> points, QWidget* parent = nullptr);

    const std::vector<CurvePoint>& points() const { return points_; }

    // The drawing area and its mapping between pixels and values.
    static constexpr int kLeft = 70;
    static constexpr int kRight = 670;
    static constexpr int kTop = 26;
    static constexpr int kBottom = 426;
    static constexpr int kMiddle = 226;
    QPoint pixelOf(const CurvePoint& point) const;
    CurvePoint valueAt(QPoint pixel) const;

    int zoom() const { return zoom_; }
    void zoomIn();
    void zoomOut();

    // Writes what the dialog shows and closes it.
    void accept() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int pointNear(QPoint pixel, int except = -1) const;
    static bool insideArea(QPoint pixel);

    std::vector<CurvePoint> points_;
    int zoom_ = 10;
    int dragged_ = -1;
    QScrollBar* scroll_;
};

} // namespace orlim
