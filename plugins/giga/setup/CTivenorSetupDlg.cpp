/*
 * Builds this plug-in's setup dialog from the shared source setup dialog, using the fixed
 * captions, control ranges and texts that texts() gathers. The constructor fills the controls from
 * the session's record. The class's only own behaviour is naming the stored choice after the
 * chosen preset, which it asks the session for.
 */
#include "plugins/giga/setup/CTivenorSetupDlg.h"

#include "plugins/giga/TivenorSetup.h"

namespace orlim::tivenor {
namespace {

// Runs inside the base-class initializer, so it cannot use session_ or any member.
plugin::SetupDialogTexts texts()
{
    plugin::SetupDialogTexts t;
    t.caption = "Dialog";
    t.width = 540;
    t.height = 410;
    t.application = kApplication;
    t.extension = GigaSetup::kExtension;
    t.treeLabel = "Preset:";
    t.pitchLabel = "Pitch:";
    t.attenuationLabel = "Atten:";
    t.cutoffLabel = "Octave:";
    t.pitchRange = {-100, 100, 1, 10};
    t.attenuationRange = {-4800, 4800, 1, 100};
    t.cutoffRange = {0, 1000, 1, 200};
    t.aboutId = 4001;
    t.helpId = 4000;
    t.previewId = 4002;
    t.stopFirstText = kStopFirstText;
    t.changeFolderText = kChangeFolderText;
    t.aboutText = kAboutText;
    t.aboutCaption = kAboutCaption;
    t.messageCaption = "Tivenor";
    t.helpFile = kHelpFile;
    return t;
}

} // namespace

CTivenorSetupDlg::CTivenorSetupDlg(plugin::SetupSession& session, WindowHandle host, QWidget* parent)
    : SourceSetupDialog(session, texts(), host, parent), session_(session)
{
    // Called here rather than in the base, so that virtual calls made while filling already reach
    // this final class's overrides.
    fillFromRecord();
}

void CTivenorSetupDlg::readOwnFields(plugin::SetupValues& values, const plugin::SetupChoice& choice) const
{
    // The name comes from the chosen preset, not from the chosen item.
    values.name = session_.nameOfItem(choice.preset);
}

} // namespace orlim::tivenor
