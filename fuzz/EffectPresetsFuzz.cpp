// Reads arbitrary bytes as the effect plug-in's presets file, and as an effect record
// that treats a short note. A file is either taken whole, with every value in its
// range, or refused with the built-in presets; a note's tail stays within two seconds
// and its values within the full scale.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/FileIO.h"
#include "plugin-api/Record.h"
#include "plugins/effect/EffectPresets.h"
#include "plugins/effect/NoteEffects.h"

using orlim::fuzz::check;

namespace {

using namespace orlim;
using namespace orlim::effect;

void checkPresets(const std::uint8_t* data, std::size_t size)
{
    FileReader file;
    check(file.openMemory(data, size));
    const PresetList list = readPresets(file, "input");
    if (!list.error.empty()) {
        check(list.presets == builtInPresets());
        return;
    }
    check(!list.presets.empty() && list.presets.size() <= kMaxPresets);
    for (const Preset& p : list.presets) {
        check(!p.name.empty() && p.name.size() < kNameFieldSize);
        check(p.settings == p.settings.clamped());
    }
}

void checkTreat(const std::uint8_t* data, std::size_t size)
{
    // The bytes from offset 2 on become a record whose stated length is the input's.
    std::vector<std::uint8_t> record(kRecordLength + size, 0);
    std::memcpy(record.data(), data, size);
    writeField<std::uint16_t>(record.data(), 0, static_cast<std::uint16_t>(std::min<std::size_t>(size, 0xFFFF)));
    constexpr std::uint32_t kRate = 8000;
    constexpr std::uint32_t kNote = 64;
    std::vector<std::int32_t> note(kNote);
    for (std::uint32_t k = 0; k < kNote; ++k)
        note[k] = static_cast<std::int32_t>(k % 2 ? 127 : -127);
    SampleRequest request{};
    request.outRate = kRate;
    request.outBytes = 1;
    request.totalSamples = kNote;
    static NoteEffects effects;
    const std::int32_t* out = effects.treat(record.data(), request, note.data());
    check(out != nullptr);
    check(request.totalSamples >= kNote && request.totalSamples - kNote <= 2 * kRate);
    for (std::uint32_t k = 0; k < request.totalSamples; ++k)
        check(out[k] >= -127 && out[k] <= 127);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    checkPresets(data, size);
    checkTreat(data, size);
    return 0;
}
