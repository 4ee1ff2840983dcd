#pragma once
// The range picker: a vertical bar with two handles for the lower and upper value of
// a range between a minimum and a maximum. A handle moves while it is dragged, or by
// one when released a little above or below its centre; the two never come closer
// than 16 pixels.

#include <QDialog>
#include <QRect>

namespace orlim {

// The y of a value on a bar from `top` to `bottom`, and the value at a y. The maximum
// lies 8 pixels below the top, the minimum 8 pixels above the bottom; a range of zero
// counts as one.
int rangeValueToY(int value, int minimum, int maximum, int top, int bottom);
int rangeYToValue(int y, int minimum, int maximum, int top, int bottom);

class CRangeDlg final : public QDialog {
public:
    CRangeDlg(const QString& caption, int minimum, int maximum, int lower, int upper, QWidget* parent = nullptr);

    int lower() const { return lower_; }
    int upper() const { return upper_; }
    QRect bar() const { return bar_; }
    int upperY() const;
    int lowerY() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void drag(int y);
    void nudge(int y);

    int minimum_;
    int maximum_;
    int lower_;
    int upper_;
    QRect bar_;
    bool dragging_ = false;
};

} // namespace orlim
