#pragma once
// "Edit Beat": the meter of a time signature the staff view inserts or changes.

#include <QDialog>

class QComboBox;

namespace orlim {

class CBeatDlg final : public QDialog {
public:
    // Opens on the given beats per measure and beat length in ticks.
    CBeatDlg(int beats, int beatTicks, QWidget* parent = nullptr);

    // 1..16; 1 when nothing is chosen.
    int beats() const;
    // 128 / the chosen beat value, at least 4; the length it opened with when no value
    // is chosen (a beat shorter than the list offers).
    int beatTicks() const;

private:
    QComboBox* beats_;
    QComboBox* values_;
    int openedTicks_;
};

} // namespace orlim
