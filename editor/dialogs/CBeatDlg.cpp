/*
 * Shows beats per measure and a beat value in two lists, converting the beat value to and from a
 * beat length in ticks as 128 divided by it.
 */
#include "editor/dialogs/CBeatDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>

#include <algorithm>

#include "editor/common/CommandIds.h"

namespace orlim {

CBeatDlg::CBeatDlg(int beats, int beatTicks, QWidget* parent) : QDialog(parent), openedTicks_(beatTicks)
{
    setProperty("resourceId", resource::kBeatDialog);
    setWindowTitle("Edit Beat");
    beats_ = new QComboBox(this);
    beats_->setProperty("resourceId", 1027);
    for (int n = 1; n <= 16; ++n)
        beats_->addItem(QString::number(n));
    values_ = new QComboBox(this);
    values_->setProperty("resourceId", 1028);
    for (const char* value : {"1", "2", "4", "8", "16", "32"})
        values_->addItem(value);
    // Beats outside 1..16 leave the list unselected.
    beats_->setCurrentIndex(beats >= 1 && beats <= 16 ? beats - 1 : -1);
    // A length of 32 ticks shows as "4"; a length whose quotient is not in the list, such as 3
    // ticks (42), leaves the list unselected.
    values_->setCurrentIndex(beatTicks > 0 ? values_->findText(QString::number(128 / beatTicks)) : -1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QFormLayout(this);
    layout->addRow("Beats:", beats_);
    layout->addRow("Beat Value:", values_);
    layout->addRow(buttons);
}

int CBeatDlg::beats() const
{
    return beats_->currentIndex() < 0 ? 1 : std::min(beats_->currentIndex() + 1, 16);
}

int CBeatDlg::beatTicks() const
{
    // Keeps a length the list cannot show, such as 3 ticks, when the user chose nothing.
    if (values_->currentIndex() < 0)
        return openedTicks_;
    return std::max(128 / values_->currentText().toInt(), 4);
}

} // namespace orlim
