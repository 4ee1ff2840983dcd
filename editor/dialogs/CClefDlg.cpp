/*
 * Offers the ten clef kinds and the fifteen key signatures as lists whose indices are the kind and
 * the key plus 7, and reads the choice back clamped to the valid ranges.
 */
#include "editor/dialogs/CClefDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>

#include <algorithm>

#include "editor/common/CommandIds.h"

namespace orlim {
namespace {

// Listed in clef-kind order: index n is kind n.
const char* const kClefNames[] = {"Treble", "Bass", "Treble Octave", "Treble 8va", "Bass 8va",
                                  "Baritone", "Tenor", "Alto", "Mezzo", "Soprano"};
// From seven flats to seven sharps, so key k sits at index k + 7.
const char* const kKeyNames[] = {"7b(C-flat)", "6b(G-flat)", "5b(D-flat)", "4b(A-flat)", "3b(E-flat)",
                                 "2b(B-flat)", "1b(F)",      "C",          "1#(G)",      "2#(D)",
                                 "3#(A)",      "4#(E)",      "5#(B)",      "6#(F-sharp)", "7#(C-sharp)"};

} // namespace

CClefDlg::CClefDlg(int clefKind, int key, QWidget* parent) : QDialog(parent)
{
    setProperty("resourceId", resource::kClefDialog);
    setWindowTitle("Edit Clef");
    clefs_ = new QComboBox(this);
    clefs_->setProperty("resourceId", 1023);
    for (const char* name : kClefNames)
        clefs_->addItem(name);
    keys_ = new QComboBox(this);
    keys_->setProperty("resourceId", 1024);
    for (const char* name : kKeyNames)
        keys_->addItem(name);
    clefs_->setCurrentIndex(clefKind >= 0 && clefKind < clefs_->count() ? clefKind : -1);
    // Key -2 selects index 5, "2b(B-flat)"; a key outside -7..7 leaves the list unselected.
    keys_->setCurrentIndex(key >= -7 && key <= 7 ? key + 7 : -1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QFormLayout(this);
    layout->addRow("Clef:", clefs_);
    layout->addRow("Signature:", keys_);
    layout->addRow(buttons);
}

int CClefDlg::clefKind() const
{
    // No selection (-1) becomes kind 0.
    return std::clamp(clefs_->currentIndex(), 0, 9);
}

int CClefDlg::key() const
{
    // With no selection the index is -1, giving -8, which the clamp raises to -7.
    return std::clamp(keys_->currentIndex() - 7, -7, 7);
}

} // namespace orlim
