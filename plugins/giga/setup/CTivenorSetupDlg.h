#pragma once
// tivenor's setup dialog: the shared source setup dialog as it is; the display text
// comes from the chosen instrument.

#include "plugins/common/setup/SourceSetupDialog.h"

namespace orlim::tivenor {

class CTivenorSetupDlg final : public plugin::SourceSetupDialog {
public:
    CTivenorSetupDlg(plugin::SetupSession& session, WindowHandle host, QWidget* parent);

private:
    void showOwnFields(const plugin::SetupValues&) override {}
    void readOwnFields(plugin::SetupValues& values, const plugin::SetupChoice& choice) const override;
    void itemSelected(const plugin::BrowseNode&) override {}

    plugin::SetupSession& session_;
};

} // namespace orlim::tivenor
