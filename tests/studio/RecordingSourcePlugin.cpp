// A source plug-in that keeps the display text of every entry it is asked to sound, so
// that a test can tell which tracks a Play rendered. Each note sounds a short silent
// loop; no bank is needed.
#include "plugin-api/PluginApi.h"
#include "tests/support/SourceRequests.h"

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kLoop = 16;
const std::int16_t silence[kLoop + 6] = {};

std::mutex guard;
std::vector<std::string> asked;

} // namespace

// Test controls, found by the tests with dlsym.
ORLIM_PLUGIN_EXPORT void recordingSourceClear() noexcept
{
    const std::lock_guard lock(guard);
    asked.clear();
}

// The texts asked for so far, joined by newlines; valid until the next call.
ORLIM_PLUGIN_EXPORT const char* recordingSourceAsked() noexcept
{
    static std::string joined;
    const std::lock_guard lock(guard);
    joined.clear();
    for (const std::string& text : asked)
        joined += text + "\n";
    return joined.c_str();
}

ORLIM_PLUGIN_EXPORT const void* srcGetSample(const orlim::SourceEntry* entry, orlim::SampleRequest* request) noexcept
{
    {
        const std::lock_guard lock(guard);
        asked.emplace_back(entry->displayText, strnlen(entry->displayText, sizeof entry->displayText));
    }
    orlim::testing::answerPlainLoop(*request, kLoop, kLoop + 6);
    return silence;
}

ORLIM_PLUGIN_EXPORT const char* srcGetLastError() noexcept
{
    return "";
}
