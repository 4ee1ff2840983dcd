// The entry points kestrow.dll exports with its dialogs.
#include "plugins/common/setup/SourceSetupExports.h"
#include "plugins/soundfont/KestrowSetup.h"
#include "plugins/soundfont/KestrowSource.h"
#include "plugins/soundfont/setup/CKestrowSetupDlg.h"

ORLIM_SOURCE_SETUP_EXPORTS(orlim::kestrow::kestrowModule, orlim::kestrow, orlim::kestrow::SoundFontSetup,
                           orlim::kestrow::CKestrowSetupDlg)
