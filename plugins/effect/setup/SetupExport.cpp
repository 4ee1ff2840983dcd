// effSetup: effect.dll's setup dialog over the host's window. UI thread only; the
// record it answers stays here until the next call.
#include <exception>
#include <vector>

#include "platform/MessageBox.h"
#include "platform/qt/QtWindow.h"
#include "plugin-api/PluginApi.h"
#include "plugins/effect/EffectPresets.h"
#include "plugins/effect/setup/CEffectDlg.h"

namespace {

std::vector<std::uint8_t>& answer()
{
    static std::vector<std::uint8_t> record;
    return record;
}

// A copy of the record being edited, as long as it says it is; empty for none or for
// one shorter than the common head.
std::vector<std::uint8_t> copyOf(const orlim::EffectEntry* existing)
{
    if (!existing || orlim::recordLength(existing) < orlim::kEntryHeadSize)
        return {};
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(existing);
    return {bytes, bytes + orlim::recordLength(existing)};
}

} // namespace

ORLIM_PLUGIN_EXPORT orlim::EffectEntry* effSetup(orlim::WindowHandle parent, const orlim::EffectEntry* existing,
                                                 int track, std::uint32_t position) noexcept
{
    using namespace orlim::effect;
    try {
        PresetList presets = readPresetFile(installedPresetFile());
        if (!presets.error.empty())
            orlim::messageBox(parent, presets.error, "Effect", orlim::MessageButtons::Ok);
        CEffectDlg dialog(orlim::widgetOf(parent), parent, track, copyOf(existing), position,
                          std::move(presets.presets));
        if (dialog.exec() != QDialog::Accepted)
            return nullptr;
        answer() = dialog.record();
        return reinterpret_cast<orlim::EffectEntry*>(answer().data());
    } catch (const std::exception&) {
        return nullptr;
    }
}
