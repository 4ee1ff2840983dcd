#pragma once
// The editor's settings profile and the wave format its player settings give, shared
// by the transport of the main frame and the views' auditions.

#include <string_view>

#include "engine/include/durad.h"
#include "platform/Settings.h"

namespace orlim {

// "Orlim Durad" is the company key and "Orlim" the application, so every section
// lies under the user hive's "Software\Orlim Durad\Orlim".
inline constexpr std::string_view kEditorApplication = "Orlim";

// The editor's settings.
const SettingsProfile& editorSettings();

// 16-bit PCM with "PLAYER"/"CHANNELS" channels (2 when unset) at the rate of
// "PLAYER"/`rateEntry` (`rateFallback` when unset).
WaveFormat playerWaveFormat(const char* rateEntry, int rateFallback);

} // namespace orlim
