// The entry points kestrow.dll exports without its dialogs.
#include "plugins/common/SourceExports.h"
#include "plugins/soundfont/KestrowSetup.h"
#include "plugins/soundfont/KestrowSource.h"

ORLIM_SOURCE_MODULE_EXPORTS(orlim::kestrow::kestrowModule, orlim::kestrow, orlim::kestrow::KestrowSource)
