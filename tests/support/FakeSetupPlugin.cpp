// A plug-in for the registration and sound-view tests: its about entry names it, and
// its setup answers at once, without a dialog, with a record of its own that carries
// the position asked for and counts the calls in its display text ("Fake 1", ...).
// Built once as a source (FAKE_SOURCE) and once as an effect plug-in. Given a record
// of its own to edit, it keeps that record's place (start, and an effect's length), as
// the real plug-ins do. With the environment variable ORLIM_FAKE_SETUP set to "cancel"
// the setup cancels, with "short" it answers a record shorter than the common head,
// with "long" one of 120 bytes instead of 96.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "plugin-api/PluginApi.h"

namespace {

unsigned char record[120];
int calls = 0;

bool modeIs(const char* mode, const char* wanted)
{
    return mode && std::strcmp(mode, wanted) == 0;
}

// `placeBytes` of the current record from the start offset on are its place.
void* answer(const void* current, std::uint32_t position, std::size_t startOffset, std::size_t placeBytes)
{
    const char* mode = std::getenv("ORLIM_FAKE_SETUP");
    if (modeIs(mode, "cancel"))
        return nullptr;
    std::memset(record, 0, sizeof record);
    const std::uint16_t length = modeIs(mode, "short") ? 40 : modeIs(mode, "long") ? 120 : 96;
    std::memcpy(record, &length, 2);
    std::memcpy(record + startOffset, &position, 4);
    if (current)
        std::memcpy(record + startOffset, static_cast<const unsigned char*>(current) + startOffset, placeBytes);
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

ORLIM_PLUGIN_EXPORT orlim::SourceEntry* srcSetup(orlim::WindowHandle, const orlim::SourceEntry* current, int,
                                                 std::uint32_t position) noexcept
{
    return static_cast<orlim::SourceEntry*>(answer(current, position, orlim::SourceEntryOffset::start, 4));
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

ORLIM_PLUGIN_EXPORT orlim::EffectEntry* effSetup(orlim::WindowHandle, const orlim::EffectEntry* current, int,
                                                 std::uint32_t position) noexcept
{
    return static_cast<orlim::EffectEntry*>(answer(current, position, orlim::EffectEntryOffset::start, 8));
}
#endif
