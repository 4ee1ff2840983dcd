// The entry points tivenor.dll exports without its dialogs.
#include "plugins/common/SourceExports.h"
#include "plugins/giga/TivenorSetup.h"
#include "plugins/giga/TivenorSource.h"

ORLIM_SOURCE_MODULE_EXPORTS(orlim::tivenor::tivenorModule, orlim::tivenor, orlim::tivenor::TivenorSource)
