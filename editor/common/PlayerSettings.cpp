/*
 * Gives the editor's single settings profile and builds the player's 16-bit PCM wave format from
 * the stored channel count and a chosen rate entry.
 */
#include "editor/common/PlayerSettings.h"

namespace orlim {

const SettingsProfile& editorSettings()
{
    static const SettingsProfile profile(kEditorApplication);
    return profile;
}

WaveFormat playerWaveFormat(const char* rateEntry, int rateFallback)
{
    const auto channels = static_cast<std::uint16_t>(editorSettings().getInt("PLAYER", "CHANNELS", 2));
    const auto rate = static_cast<std::uint32_t>(editorSettings().getInt("PLAYER", rateEntry, rateFallback));
    WaveFormat format{};
    format.formatTag = 1;
    format.channels = channels;
    format.samplesPerSec = rate;
    format.bitsPerSample = 16;
    format.blockAlign = static_cast<std::uint16_t>(channels * 2);
    // Bytes per second: 2 channels at 44100 Hz give a block of 4 bytes and 176400 bytes per
    // second.
    format.avgBytesPerSec = format.blockAlign * rate;
    format.extraSize = 0;
    return format;
}

} // namespace orlim
