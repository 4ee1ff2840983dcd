#pragma once
// Dialog 129, "Agreement": the terms of use, accepted with "I agree".

#include <QDialog>

namespace orlim {

class CAgreementDlg : public QDialog {
public:
    explicit CAgreementDlg(QWidget* parent = nullptr);
};

// The text the dialog shows.
QString agreementText();

} // namespace orlim
