#pragma once
// kestrow's sample path: for one note of a SourceEntry it selects a preset zone, an
// instrument zone and a sample of the bank, fills the request's output fields and
// hands out the sample's points; the answers, errors included, are those of a walk
// through the file itself.

#include <cstdint>
#include <memory>
#include <new>
#include <string>

#include "plugin-api/Entries.h"
#include "plugin-api/SampleRequest.h"
#include "plugins/common/SampleCache.h"
#include "plugins/common/SourceModule.h"
#include "plugins/soundfont/KestrowErrors.h"
#include "plugins/soundfont/KestrowRecord.h"
#include "plugins/soundfont/SoundFontBank.h"

namespace orlim::kestrow {

// Points handed out beyond the end of a sample, for the resampler's look-ahead.
inline constexpr std::uint32_t kExtraPoints = 48;

// The sample path on a bank already read: fills the output fields of `request` and
// gives the points in `block` (from `cache` when it has them); 0 or an error number.
int produceSample(SoundFontBank& bank, const KestrowSettings& settings, SampleRequest& request,
                  plugin::SampleCache& cache, plugin::SampleBlock& block);

// The SoundFont format as the shared source module uses it.
struct SoundFontFormat {
    using Bank = SoundFontBank;
    using Settings = KestrowSettings;
    static Settings decodeRecord(const SourceEntry* entry) { return kestrow::decodeRecord(entry); }
    static std::shared_ptr<Bank> openBank(const std::string& path) { return SoundFontBank::open(path); }
    static int produceSample(Bank& bank, const Settings& settings, SampleRequest& request,
                             plugin::SampleCache& cache, plugin::SampleBlock& block)
    {
        return kestrow::produceSample(bank, settings, request, cache, block);
    }
    static constexpr const auto& kErrorTexts = kestrow::kErrorTexts;
    static constexpr int kCantOpenError = kCantOpen;
    // A call without a request finds no sample.
    static constexpr int kNoRequestError = kNoMatchingSample;
    // srcGetLastError answers null after a success.
    static constexpr bool kSuccessClearsError = true;
    // Only a failed allocation is reported, as "no memory".
    using OutOfMemory = std::bad_alloc;
    static constexpr int kOutOfMemoryError = kNoMemory;
};

// kestrow's module state: the library folder, the caches and the last error.
using KestrowSource = plugin::SourceModule<SoundFontFormat>;

// The module state of kestrow.dll, made on its first use; defined by its exports.
KestrowSource& kestrowModule();

} // namespace orlim::kestrow
