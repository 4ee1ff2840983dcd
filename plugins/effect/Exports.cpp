// The entry points effect.dll exports besides its setup, which its dialog target
// adds. effTreat and effGetLastError run on the render thread and keep their own
// state; the setup dialog on the UI thread shares none of it.
#include "platform/MessageBox.h"
#include "plugin-api/PluginApi.h"
#include "plugins/common/ErrorTexts.h"
#include "plugins/effect/EffectErrors.h"
#include "plugins/effect/NoteEffects.h"

namespace {

// Keeps the note-effect buffers and the last error text in one object, so that both live exactly
// as long as the library and are only touched by the render-thread entry points below.
struct RenderSide {
    orlim::effect::NoteEffects effects;
    orlim::plugin::ErrorTexts errors{orlim::effect::kErrorTexts};
};

RenderSide& renderSide()
{
    // A function-local static is built on the first call of renderSide, and C++ makes that first
    // initialization safe even if two calls race to it.
    static RenderSide side;
    return side;
}

constexpr const char* kHelpText =
    "Effect plug-in: every setting applies to each note that starts inside the effect's range.\n"
    "\n"
    "Level offset: added to the note's level, in 1/10 dB.\n"
    "Harmonics: the gain of each of the first eleven harmonics, in 1/10 dB.\n"
    "Vibrato and tremolo: delay in output samples, rate in 1/1000 Hz, depth in cents "
    "(vibrato) or 1/10 dB (tremolo).\n"
    "Smoothing: blend-in time in ms and the width of the averaging window.\n"
    "Echo: time in ms, feedback and mix in per mille.\n"
    "Reverb: room size, damping and mix in per mille.\n"
    "\n"
    "Echo and reverb lengthen each note by at most two seconds.";

} // namespace

ORLIM_PLUGIN_EXPORT const char* effAbout(orlim::WindowHandle parent) noexcept
{
    // A null parent asks only for the text; with a window, the box is shown and null is returned
    // instead.
    if (!parent)
        return "Orlim Effect Plug-in: note effects, echo and reverb.";
    orlim::messageBox(parent, "Orlim Durad Effect Plug-in.", "About", orlim::MessageButtons::Ok);
    return nullptr;
}

ORLIM_PLUGIN_EXPORT int effHelp() noexcept
{
    orlim::messageBox(nullptr, kHelpText, "Effect Help", orlim::MessageButtons::Ok);
    return 1;
}

ORLIM_PLUGIN_EXPORT std::int32_t* effTreat(const orlim::EffectEntry* entry, orlim::SampleRequest* request,
                                           std::int32_t* buffer) noexcept
{
    RenderSide& side = renderSide();
    // A null buffer is accepted only for an empty note, where request->totalSamples is 0 and no
    // sample is read.
    if (!entry || !request || (!buffer && request->totalSamples > 0)) {
        side.errors.set(orlim::effect::kNoNote);
        return nullptr;
    }
    // The result is either the caller's own buffer, for a record without echo or reverb, or one
    // owned by NoteEffects that is valid until the next call. In the second case
    // request->totalSamples may have grown by the tail.
    std::int32_t* treated = side.effects.treat(entry, *request, buffer);
    if (!treated) {
        side.errors.set(orlim::effect::kNoMemory);
        return nullptr;
    }
    // Cleared on success, so effGetLastError reports only the outcome of the latest effTreat call.
    side.errors.clear();
    return treated;
}

ORLIM_PLUGIN_EXPORT const char* effGetLastError() noexcept
{
    // Callers get an empty string rather than null when no error is set.
    const char* text = renderSide().errors.text();
    return text ? text : "";
}
