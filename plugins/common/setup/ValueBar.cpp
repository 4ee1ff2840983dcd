/*
 * Builds the label formatters and the scroll-bar field. The bar's valueChanged signal feeds
 * showValue, so steps, drags and setValue all end with the formatter writing the label.
 */
#include "plugins/common/setup/ValueBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>

#include <algorithm>

namespace orlim::plugin {

ValueFormatter wholeValueText(QString suffix)
{
    return [suffix](int value) { return QString::number(value) + suffix; };
}

ValueFormatter scaledValueText(double divisor, QString suffix)
{
    // Example: divisor 100 and suffix " dB" turn position -250 into "-2.50 dB".
    return [divisor, suffix](int value) { return QString::asprintf("%.2f", value / divisor) + suffix; };
}

ValueBar::ValueBar(QWidget* parent, int barId, int labelId, ValueRange range, ValueFormatter format)
    : QObject(parent), bar_(new QScrollBar(Qt::Horizontal, parent)), label_(new QLabel(parent)),
      format_(std::move(format))
{
    if (barId >= 0)
        bar_->setProperty("resourceId", barId);
    if (labelId >= 0)
        label_->setProperty("resourceId", labelId);
    bar_->setRange(range.minimum, range.maximum);
    bar_->setSingleStep(range.lineStep);
    bar_->setPageStep(range.pageStep);
    // QScrollBar clamps every step and drag to its range itself.
    connect(bar_, &QScrollBar::valueChanged, this, [this](int value) { showValue(value); });
    // The signal fires only on a change, so the starting position is shown here directly.
    showValue(bar_->value());
}

QHBoxLayout* fieldRow(const QString& text, const ValueBar& field)
{
    auto* row = new QHBoxLayout;
    auto* name = new QLabel(text, field.bar()->parentWidget());
    // The name and the value label each take at least 70 pixels, and the bar gets stretch factor
    // 1, so the bar takes up the rest of the row's width.
    name->setMinimumWidth(70);
    row->addWidget(name);
    row->addWidget(field.bar(), 1);
    field.label()->setMinimumWidth(70);
    row->addWidget(field.label());
    return row;
}

void ValueBar::setValue(int value)
{
    const int clamped = std::clamp(value, bar_->minimum(), bar_->maximum());
    bar_->setValue(clamped);
    // Called directly because setting an unchanged position emits no signal. When the position
    // does change, the signal's handler writes the label as well.
    showValue(clamped);
}

int ValueBar::value() const
{
    return bar_->value();
}

void ValueBar::showValue(int value)
{
    label_->setText(format_(value));
}

} // namespace orlim::plugin
