// The entry points tivenor.dll exports with its dialogs.
#include "plugins/common/setup/SourceSetupExports.h"
#include "plugins/giga/TivenorSetup.h"
#include "plugins/giga/TivenorSource.h"
#include "plugins/giga/setup/CTivenorSetupDlg.h"

ORLIM_SOURCE_SETUP_EXPORTS(orlim::tivenor::tivenorModule, orlim::tivenor, orlim::tivenor::GigaSetup,
                           orlim::tivenor::CTivenorSetupDlg)
