/*
 * Builds the plugin's setup dialog on top of the shared source setup dialog. texts() supplies what
 * the base constructor needs. The constructor adds a name box, three cutoff-mode buttons and a
 * fixed-cutoff bar. Values then move between these widgets and the record through showOwnFields
 * and readOwnFields, and itemSelected copies a browsed item's text into the name box.
 */
#include "plugins/soundfont/setup/CKestrowSetupDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "plugins/soundfont/KestrowSetup.h"

namespace orlim::kestrow {
namespace {

// Runs inside the base-class initializer, before any member of this class exists, so it may use
// only constants.
plugin::SetupDialogTexts texts()
{
    plugin::SetupDialogTexts t;
    t.caption = "Set up";
    t.width = 600;
    t.height = 420;
    t.application = kApplication;
    t.extension = SoundFontSetup::kExtension;
    t.pitchLabel = "Pitch";
    t.attenuationLabel = "Attenuation";
    t.pitchRange = {-100, 100, 1, 10};
    t.attenuationRange = {-4800, 4800, 1, 100};
    t.cutoffRange = {0, 1000, 1, 100};
    t.aboutId = 2070;
    t.helpId = 2069;
    t.previewId = 2071;
    t.stopFirstText = kStopFirstText;
    t.changeFolderText = kChangeFolderText;
    t.aboutText = kAboutText;
    t.aboutCaption = kAboutCaption;
    t.messageCaption = "Kestrow";
    t.helpFile = kHelpFile;
    return t;
}

QRadioButton* radio(const QString& text, int id, QWidget* parent)
{
    auto* button = new QRadioButton(text, parent);
    button->setProperty("resourceId", id);
    return button;
}

} // namespace

CKestrowSetupDlg::CKestrowSetupDlg(plugin::SetupSession& session, WindowHandle host, QWidget* parent)
    : SourceSetupDialog(session, texts(), host, parent)
{
    name_ = new QLineEdit(this);
    name_->setProperty("resourceId", 2073);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel("Name:", this));
    nameRow->addWidget(name_, 1);
    headLayout()->addLayout(nameRow);

    default_ = radio("Default", 2053, this);
    fixedMode_ = radio("Fixed", 2075, this);
    float_ = radio("Float", 2054, this);
    auto* modes = new QHBoxLayout;
    // All three buttons share this dialog as parent, and Qt radio buttons are exclusive among
    // siblings by default, so checking one unchecks the others.
    for (QRadioButton* each : {default_, fixedMode_, float_})
        modes->addWidget(each);
    // Index 0 and then index 1 put the modes and the fixed bar above whatever the base placed in
    // the filter section.
    filterLayout()->insertLayout(0, modes);

    fixed_ = new plugin::ValueBar(this, 2074, 2060, {0, 20000, 100, 1000}, plugin::scaledValueText(1000, " kHz"));
    filterLayout()->insertLayout(1, plugin::fieldRow(QString(), *fixed_));

    // This runs here, after every own widget exists, because a virtual call made from the base
    // constructor would not reach this class's overrides.
    fillFromRecord();
}

QRadioButton* CKestrowSetupDlg::modeButton(plugin::CutoffMode mode) const
{
    switch (mode) {
    case plugin::CutoffMode::Default: return default_;
    case plugin::CutoffMode::Fixed: return fixedMode_;
    case plugin::CutoffMode::Float: break;
    }
    // Float, and any value outside the three enumerators, falls through to the float button.
    return float_;
}

void CKestrowSetupDlg::showOwnFields(const plugin::SetupValues& values)
{
    name_->setText(QString::fromStdString(values.name));
    modeButton(values.cutoffMode)->setChecked(true);
    fixed_->setValue(values.fixedCutoff);
}

void CKestrowSetupDlg::readOwnFields(plugin::SetupValues& values, const plugin::SetupChoice&) const
{
    values.name = name_->text().toStdString();
    // When neither of the first two buttons is checked, including when no button is checked at
    // all, the mode reads as Float.
    values.cutoffMode = default_->isChecked()     ? plugin::CutoffMode::Default
                        : fixedMode_->isChecked() ? plugin::CutoffMode::Fixed
                                                  : plugin::CutoffMode::Float;
    values.fixedCutoff = fixed_->value();
}

void CKestrowSetupDlg::itemSelected(const plugin::BrowseNode& item)
{
    name_->setText(QString::fromStdString(item.text));
}

} // namespace orlim::kestrow
