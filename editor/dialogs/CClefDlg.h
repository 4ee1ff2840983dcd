#pragma once
// "Edit Clef": the clef kind and the key signature of a clef the staff view inserts
// or changes.

#include <QDialog>

class QComboBox;

namespace orlim {

class CClefDlg final : public QDialog {
public:
    // Opens on the given kind (0..9) and key (-7..7).
    CClefDlg(int clefKind, int key, QWidget* parent = nullptr);

    // The chosen kind, 0..9, and key, -7..7; no choice counts as the lowest.
    int clefKind() const;
    int key() const;

private:
    QComboBox* clefs_;
    QComboBox* keys_;
};

} // namespace orlim
