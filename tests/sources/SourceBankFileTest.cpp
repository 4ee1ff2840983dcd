// Both plug-ins read a bank once per version of its file, and notice at the next note
// a bank that changes, is replaced or deleted while in use.
#include <filesystem>

#include "tests/sources/SourceFormats.h"
#include "tests/support/SourceRequests.h"

namespace orlim::testing {
namespace {

// Checks how each source module caches a bank file across calls to getSample. It expects one read
// per version of the file and one cached copy of a sample's points. It also expects a fresh look
// at the file when it is replaced, deleted, brought back or turned into another form. The fixture
// writes banks through the format case into a temporary folder and asks for bank 0, item 0 through
// a module built on that folder. The same tests run once for each format in FormatCases.
template <typename Format>
class SourceBankFile : public ::testing::Test {
protected:
    std::string bank() const { return dir.file(std::string("bank") + Format::kExtension); }

    void writeBank(std::uint32_t rate, std::size_t points = 200, const std::string& path = {})
    {
        // An empty path means the fixture's own bank file.
        Format::writeBankAtRate(path.empty() ? bank() : path, rate, points);
    }

    // Asks for `request` from bank 0, item 0 of the bank file.
    const void* ask(SampleRequest& request)
    {
        // The record holds only the bare file name; the module was given the folder when it was
        // built.
        const auto entry = Format::entry(std::string("bank") + Format::kExtension, 0, 0);
        return source.getSample(asEntry(entry), &request);
    }

    TempDir dir;
    // Declared after dir, so dir is built first and its path exists when the module is made.
    typename Format::Module source{dir.path() + "/"};
};

TYPED_TEST_SUITE(SourceBankFile, FormatCases, FormatCaseName);

TYPED_TEST(SourceBankFile, ReadsABankOncePerVersionOfItsFile)
{
    this->writeBank(22050);
    for (int i = 0; i < 50; ++i) {
        // i % 40 steps the notes through 3000 to 6900, so different notes still share the one
        // read.
        SampleRequest request = noteRequest(3000 + 100 * (i % 40));
        ASSERT_NE(this->ask(request), nullptr) << this->source.lastError();
        EXPECT_EQ(request.sampleRate, 22050u);
    }
    EXPECT_EQ(this->source.bankReads(), 1u);

    // Rewriting the file with another rate and length makes a new version, so the next note reads
    // the bank again.
    this->writeBank(32000, 300);
    SampleRequest request = noteRequest(6000);
    ASSERT_NE(this->ask(request), nullptr) << this->source.lastError();
    EXPECT_EQ(request.sampleRate, 32000u);
    EXPECT_EQ(request.sampleLength, 300u);
    EXPECT_EQ(this->source.bankReads(), 2u);
}

TYPED_TEST(SourceBankFile, KeepsTheSamePointsOnlyOnce)
{
    this->writeBank(22050);
    SampleRequest first = noteRequest(6000);
    ASSERT_NE(this->ask(first), nullptr);
    const std::size_t held = this->source.sampleBytesCached();
    // After one note the cache holds a single block of 200 points.
    EXPECT_EQ(held, TypeParam::blockBytes(200));
    for (int i = 0; i < 10; ++i) {
        SampleRequest again = noteRequest(6000);
        ASSERT_NE(this->ask(again), nullptr);
    }
    // Repeated notes reuse that block instead of adding another.
    EXPECT_EQ(this->source.sampleBytesCached(), held);
}

TYPED_TEST(SourceBankFile, NoticesABankReplacedByAnother)
{
    this->writeBank(22050);
    SampleRequest before = noteRequest(6000);
    ASSERT_NE(this->ask(before), nullptr);

    const std::string other = this->dir.file(std::string("other") + TypeParam::kExtension);
    this->writeBank(11025, 200, other);
    // The rename puts a different bank under the same name the module already read.
    std::filesystem::rename(other, this->bank());
    SampleRequest after = noteRequest(6000);
    ASSERT_NE(this->ask(after), nullptr) << this->source.lastError();
    EXPECT_EQ(after.sampleRate, 11025u);
}

TYPED_TEST(SourceBankFile, ADeletedBankCannotBeOpenedUntilItComesBack)
{
    this->writeBank(22050);
    SampleRequest first = noteRequest(6000);
    ASSERT_NE(this->ask(first), nullptr);

    std::filesystem::remove(this->bank());
    SampleRequest gone = noteRequest(6000);
    EXPECT_EQ(this->ask(gone), nullptr);
    EXPECT_EQ(this->source.lastErrorNumber(), TypeParam::kCantOpenError);

    this->writeBank(44100);
    SampleRequest back = noteRequest(6000);
    ASSERT_NE(this->ask(back), nullptr);
    EXPECT_EQ(back.sampleRate, 44100u);
}

TYPED_TEST(SourceBankFile, ABankChangedIntoAnotherKindOfFileGivesItsError)
{
    this->writeBank(22050);
    SampleRequest first = noteRequest(6000);
    ASSERT_NE(this->ask(first), nullptr);
    // A RIFF file of form WAVE with no chunks, which neither bank format accepts.
    writeFile(this->bank(), "RIFF\x04\x00\x00\x00WAVE");
    SampleRequest second = noteRequest(6000);
    EXPECT_EQ(this->ask(second), nullptr);
    EXPECT_EQ(this->source.lastErrorNumber(), TypeParam::kWrongFormError);
}

} // namespace
} // namespace orlim::testing
