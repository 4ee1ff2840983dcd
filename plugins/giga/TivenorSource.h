#pragma once
// tivenor's sample path: for one note of a SourceEntry it selects an instrument of the
// Giga bank by bank and program and a region by key and velocity, fills the request's
// output fields with the region's wave and a simplified envelope, and hands out the
// wave's first channel; the answers, errors included, are those of a walk through the
// file itself.

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "plugin-api/Entries.h"
#include "plugin-api/SampleRequest.h"
#include "plugins/common/SampleCache.h"
#include "plugins/common/SourceModule.h"
#include "plugins/giga/GigaBank.h"
#include "plugins/giga/TivenorErrors.h"
#include "plugins/giga/TivenorRecord.h"

namespace orlim::tivenor {

// Points handed out beyond the end of a wave, for the resampler's look-ahead after
// the loop end: the loop's continuation when the wave loops, else silence.
inline constexpr std::uint32_t kExtraPoints = 5;

// The sample path on a bank already read: fills the output fields of `request` and
// gives the points in `block` (from `cache` when it has them); 0 or an error number.
int produceSample(GigaBank& bank, const TivenorSettings& settings, SampleRequest& request,
                  plugin::SampleCache& cache, plugin::SampleBlock& block);

// The Giga format as the shared source module uses it.
struct GigaFormat {
    using Bank = GigaBank;
    using Settings = TivenorSettings;
    static Settings decodeRecord(const SourceEntry* entry) { return tivenor::decodeRecord(entry); }
    static std::shared_ptr<Bank> openBank(const std::string& path) { return GigaBank::open(path); }
    static int produceSample(Bank& bank, const Settings& settings, SampleRequest& request,
                             plugin::SampleCache& cache, plugin::SampleBlock& block)
    {
        return tivenor::produceSample(bank, settings, request, cache, block);
    }
    static constexpr const auto& kErrorTexts = tivenor::kErrorTexts;
    static constexpr int kCantOpenError = kCantOpen;
    // A call without a request is reported as a bank that cannot be opened.
    static constexpr int kNoRequestError = kCantOpen;
    // A success leaves the last error as it was: srcGetLastError reports the last failure.
    static constexpr bool kSuccessClearsError = false;
    // Points too many to hold cannot be handed out.
    using OutOfMemory = std::exception;
    static constexpr int kOutOfMemoryError = kNoData;
};

// tivenor's module state: the library folder, the caches and the last error.
using TivenorSource = plugin::SourceModule<GigaFormat>;

// The module state of tivenor.dll, made on its first use; defined by its exports.
TivenorSource& tivenorModule();

} // namespace orlim::tivenor
