#pragma once
// A setup field: a horizontal scroll bar with the label that shows its value. Line and
// page steps, dragging and setValue all keep the position inside the bar's range and
// refresh the label through the field's formatter.

#include <QObject>
#include <QString>

#include <functional>

class QHBoxLayout;
class QLabel;
class QScrollBar;
class QWidget;

namespace orlim::plugin {

// A bar's range and steps.
struct ValueRange {
    int minimum;
    int maximum;
    int lineStep;
    int pageStep;
};

// The label text of a position.
using ValueFormatter = std::function<QString(int value)>;

// value + suffix: "-12 cent".
ValueFormatter wholeValueText(QString suffix);
// value / divisor as "%.2f" + suffix: "-2.50 dB", "8.00 kHz".
ValueFormatter scaledValueText(double divisor, QString suffix);

class ValueBar final : public QObject {
public:
    // Makes the bar and its label as children of `parent`, tagged with their
    // resource ids (a negative id leaves the widget untagged).
    ValueBar(QWidget* parent, int barId, int labelId, ValueRange range, ValueFormatter format);

    // Sets the position, clamped to the range, and refreshes the label.
    void setValue(int value);
    int value() const;

    QScrollBar* bar() const { return bar_; }
    QLabel* label() const { return label_; }

private:
    void showValue(int value);

    QScrollBar* bar_;
    QLabel* label_;
    ValueFormatter format_;
};

// A row of a field: `text` in a column of fixed width, the bar, and its value label.
// Rows made this way line up under each other.
QHBoxLayout* fieldRow(const QString& text, const ValueBar& field);

} // namespace orlim::plugin
