#pragma once
// kestrow's setup dialog: the shared source setup dialog with a name box, the cutoff
// mode's radio buttons and the fixed cutoff bar.

#include "plugins/common/setup/SourceSetupDialog.h"

class QLineEdit;
class QRadioButton;

namespace orlim::kestrow {

class CKestrowSetupDlg final : public plugin::SourceSetupDialog {
public:
    CKestrowSetupDlg(plugin::SetupSession& session, WindowHandle host, QWidget* parent);

    QLineEdit* nameBox() const { return name_; }
    QRadioButton* modeButton(plugin::CutoffMode mode) const;
    plugin::ValueBar& fixedCutoff() const { return *fixed_; }

private:
    void showOwnFields(const plugin::SetupValues& values) override;
    void readOwnFields(plugin::SetupValues& values, const plugin::SetupChoice& choice) const override;
    void itemSelected(const plugin::BrowseNode& item) override;

    QLineEdit* name_;
    QRadioButton* default_;
    QRadioButton* fixedMode_;
    QRadioButton* float_;
    plugin::ValueBar* fixed_;
};

} // namespace orlim::kestrow
