#pragma once
// The entry points of a source plug-in that need its dialogs, once for both: help and
// the setup dialog. A plug-in's SetupExports.cpp names its module, its namespace of
// texts (kHelpFile), its setup format and its dialog.

#include <QDialog>

#include <vector>

#include "platform/Files.h"
#include "platform/qt/QtWindow.h"
#include "platform/qt/Shell.h"
#include "plugin-api/PluginApi.h"
#include "plugins/common/SetupModel.h"

namespace orlim::plugin {

// Runs `Dialog` on the module's library folder and answers what srcSetup answers: the
// module's current record after OK, else null.
template <class Setup, class Dialog, class Module>
SourceEntry* runSourceSetup(Module& module, std::vector<std::uint8_t>& current, WindowHandle parent,
                            const SourceEntry* existing, int track, std::uint32_t position)
{
    SetupModel<Setup> model(module.libraryFolder(), existing, track, position);
    current = model.record();
    Dialog dialog(model, parent, widgetOf(parent));
    dialog.onLibraryFolderChanged([&module](const std::string& folder) { module.setLibraryFolder(folder); });
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    current = model.record();
    return reinterpret_cast<SourceEntry*>(current.data());
}

} // namespace orlim::plugin

// srcHelp and srcSetup of the plug-in whose module state `moduleOf()` answers.
#define ORLIM_SOURCE_SETUP_EXPORTS(moduleOf, Texts, Setup, Dialog)                                              \
    namespace {                                                                                                 \
    /* The current record: what srcSetup answered, valid until its next call. */                               \
    std::vector<std::uint8_t> currentRecord;                                                                    \
    }                                                                                                           \
    ORLIM_PLUGIN_EXPORT int srcHelp() noexcept                                                                  \
    {                                                                                                           \
        orlim::openDocument(orlim::installedFilePath(Texts::kHelpFile));                                       \
        return 1;                                                                                               \
    }                                                                                                           \
    ORLIM_PLUGIN_EXPORT orlim::SourceEntry* srcSetup(orlim::WindowHandle parent,                                \
                                                     const orlim::SourceEntry* existing, int track,            \
                                                     std::uint32_t position) noexcept                          \
    {                                                                                                           \
        try {                                                                                                   \
            return orlim::plugin::runSourceSetup<Setup, Dialog>(moduleOf(), currentRecord, parent, existing,   \
                                                                track, position);                              \
        } catch (const std::exception&) {                                                                       \
            return nullptr;                                                                                     \
        }                                                                                                       \
    }
