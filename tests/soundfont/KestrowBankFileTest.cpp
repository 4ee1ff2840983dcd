// A bank cut short while in use is noticed at the next note, whatever its length.
#include <filesystem>

#include "tests/soundfont/KestrowTestSupport.h"

namespace orlim::testing {
namespace {

SoundFontBuilder bankAtRate(std::uint32_t rate, std::size_t points = 200)
{
    SoundFontBuilder bank = simpleBank(points);
    bank.samples[0].sampleRate = rate;
    return bank;
}

// Cut the bank short in place, at every length, after it has been read once.
class KestrowCutBank : public KestrowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(KestrowCutBank, GivesAnErrorOrAValidSampleAtEveryLength)
{
    SoundFontBuilder bank = bankAtRate(22050, 120);
    bank.sdtaFirst = GetParam();
    const std::string file = bank.bytes();
    for (std::size_t length = file.size(); length-- > 0;) {
        SCOPED_TRACE(length);
        writeFile(dir.file("bank.sf2"), file);
        SampleRequest whole = noteRequest(6000);
        ASSERT_NE(ask(whole), nullptr) << source.lastError();

        std::filesystem::resize_file(dir.file("bank.sf2"), length);
        SampleRequest cut = noteRequest(6000);
        const auto* block = static_cast<const std::int16_t*>(ask(cut));
        if (block) {
            // Only the bytes after the sample's own points were cut.
            ASSERT_EQ(cut.sampleLength, 120u);
            for (std::size_t i = 0; i < 120; ++i)
                ASSERT_EQ(block[i], bank.samples[0].points[i]);
        } else {
            EXPECT_GE(source.lastErrorNumber(), 2);
            EXPECT_LE(source.lastErrorNumber(), 17);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, KestrowCutBank, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "SamplesFirst" : "SamplesLast"; });

} // namespace
} // namespace orlim::testing
