#pragma once
// A source plug-in's module state and its srcGetSample/srcGetLastError behaviour,
// shared by the SoundFont and the Giga plug-in. A format supplies its bank reader,
// its record decoder and its sample path, plus the named policies where the two
// plug-ins answer differently:
//
//   Bank, Settings                 the bank structure and the decoded record
//   decodeRecord(entry)            Settings, read within the record's length
//   produceSample(bank, settings, request, cache, block)   0 or an error number
//   openBank(path)                 shared_ptr<Bank>, or null
//   kErrorTexts                    the error table: entry n - 1 is the text of error n
//   kCantOpenError                 a bank file that cannot be opened
//   kNoRequestError                a call without a request
//   kSuccessClearsError            whether a success forgets the last error
//   OutOfMemory, kOutOfMemoryError what the sample path may throw, and its number
//
// A bank's structure is read once per file version and recently used points are
// kept within a fixed budget.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "plugin-api/Entries.h"
#include "plugin-api/SampleRequest.h"
#include "plugins/common/BankCache.h"
#include "plugins/common/ErrorTexts.h"
#include "plugins/common/LibraryFolder.h"
#include "plugins/common/SampleCache.h"

namespace orlim::plugin {

// Bytes of sample points kept between notes.
inline constexpr std::size_t kSampleCacheBytes = 64u << 20;
// Bank structures kept between notes.
inline constexpr std::size_t kBankCacheSize = 4;

template <typename Format>
class SourceModule {
public:
    // `libraryFolder` ends with "/"; bank file names are relative to it.
    explicit SourceModule(std::string libraryFolder) : folder_(std::move(libraryFolder)) {}

    std::string libraryFolder() const
    {
        std::lock_guard lock(mutex_);
        return folder_;
    }
    // The setup dialog's "Path:" moves the library; it refuses to while auditioning.
    void setLibraryFolder(std::string folder)
    {
        std::lock_guard lock(mutex_);
        folder_ = std::move(folder);
    }

    // Fills the output fields of `request` for `entry` and returns the sample block,
    // valid until the next call; null on failure, with the error number set.
    // Callable from any thread; calls are serialised.
    const void* getSample(const SourceEntry* entry, SampleRequest* request) noexcept
    {
        std::lock_guard lock(mutex_);
        if constexpr (Format::kSuccessClearsError)
            errors_.clear();
        current_.reset();
        if (!request) {
            errors_.set(Format::kNoRequestError);
            return nullptr;
        }
        int error = 0;
        try {
            error = produce(Format::decodeRecord(entry), *request);
        } catch (const typename Format::OutOfMemory&) {
            error = Format::kOutOfMemoryError;
        }
        if (error != 0) {
            errors_.set(error);
            current_.reset();
            return nullptr;
        }
        return current_->data();
    }

    // The text of the last failure, or null when there is none to report.
    const char* lastError() const noexcept { return errors_.text(); }
    int lastErrorNumber() const noexcept { return errors_.number(); }

    // How many times a bank's structure was read from its file.
    std::uint64_t bankReads() const
    {
        std::lock_guard lock(mutex_);
        return banks_.loads();
    }

    std::size_t sampleBytesCached() const
    {
        std::lock_guard lock(mutex_);
        return samples_.bytesHeld();
    }

private:
    int produce(const typename Format::Settings& settings, SampleRequest& request)
    {
        const BankFinder::Found file = finder_.find(folder_, settings.bankFile);
        const auto bank = banks_.get(file.path, file.identity, &Format::openBank);
        if (!bank)
            return Format::kCantOpenError;
        return Format::produceSample(*bank, settings, request, samples_, current_);
    }

    mutable std::mutex mutex_;
    std::string folder_;
    BankFinder finder_;
    BankCache<typename Format::Bank> banks_{kBankCacheSize};
    SampleCache samples_{kSampleCacheBytes};
    // What the last successful call returned; kept alive until the next call.
    SampleBlock current_;
    ErrorTexts errors_{Format::kErrorTexts};
};

} // namespace orlim::plugin
