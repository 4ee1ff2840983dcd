// A plug-in for the registration and sound-view tests: its about entry names it, and
// its setup answers at once, without a dialog, with a record of its own that carries
// the position asked for and counts the calls in its display text ("Fake 1", ...).
// Built once as a source (FAKE_SOURCE) and once as an effect plug-in. With the
// environment variable ORLIM_FAKE_SETUP set to "cancel" the setup cancels, with
// "short" it answers a record shorter than the common head.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "plugin-api/PluginApi.h"

namespace {

unsigned char record[96];
int calls = 0;

void* answer(std::uint32_t position, std::size_t startOffset)
{
    const char* mode = std::getenv("ORLIM_FAKE_SETUP");
    if (mode && std::strcmp(mode, "cancel") == 0)
        return nullptr;
    std::memset(record, 0, sizeof record);
    const std::uint16_t length = mode && std::strcmp(mode, "short") == 0 ? 40 : sizeof record;
    std::memcpy(record, &length, 2);
    std::memcpy(record + startOffset, &position, 4);
#ifdef FAKE_SOURCE
    std::strcpy(reinterpret_cast<char*>(record + 12), "fakesource.dll");
#else
    std::strcpy(reinterpret_cast<char*>(record + 12), "fakeeffect.dll");
#endif
    std::snprintf(reinterpret_cast<char*>(record + 44), 32, "Fake %d", ++calls);
    return record;
}

} // namespace

#ifdef FAKE_SOURCE
ORLIM_PLUGIN_EXPORT const char* srcAbout(orlim::WindowHandle parent) noexcept
{
    return parent ? nullptr : "A fake source";
}

ORLIM_PLUGIN_EXPORT int srcHelp() noexcept
{
    return 1;
}

ORLIM_PLUGIN_EXPORT orlim::SourceEntry* srcSetup(orlim::WindowHandle, const orlim::SourceEntry*, int,
                                                 std::uint32_t position) noexcept
{
    return static_cast<orlim::SourceEntry*>(answer(position, orlim::SourceEntryOffset::start));
}
#else
ORLIM_PLUGIN_EXPORT const char* effAbout(orlim::WindowHandle parent) noexcept
{
    return parent ? nullptr : "A fake effect";
}

ORLIM_PLUGIN_EXPORT int effHelp() noexcept
{
    return 1;
}

ORLIM_PLUGIN_EXPORT orlim::EffectEntry* effSetup(orlim::WindowHandle, const orlim::EffectEntry*, int,
                                                 std::uint32_t position) noexcept
{
    return static_cast<orlim::EffectEntry*>(answer(position, orlim::EffectEntryOffset::start));
}
#endif
