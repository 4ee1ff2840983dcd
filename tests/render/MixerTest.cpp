// Mixing a note into the mix buffer: pan gains, smoothing, saturation, sample widths
// and channel counts.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/Mixer.h"
#include "engine/render/SynthMath.h"

namespace orlim {
namespace {

// A pan table with one point at time 0, so the gains stay the same along the whole note.
PanTable panAt(PanTriple pan)
{
    PanTable table;
    table.add(0, pan);
    return table;
}

// Reads a little-endian signed sample `bytes` wide. The xor with the sign bit followed by
// subtracting it sign-extends the value. For example, with bytes = 2 and raw 0xFFFF: 0xFFFF ^
// 0x8000 = 0x7FFF = 32767, and 32767 - 32768 = -1.
std::int64_t sampleAt(const MixBuffer& mix, std::size_t byte, unsigned bytes)
{
    std::uint64_t raw = 0;
    for (unsigned b = 0; b < bytes; ++b)
        raw |= std::uint64_t{mix.data()[byte + b]} << (8 * b);
    const std::uint64_t sign = std::uint64_t{1} << (8 * bytes - 1);
    return static_cast<std::int64_t>(raw ^ sign) - static_cast<std::int64_t>(sign);
}

// Points into the vector without copying, so the vector must outlive the signal. Width 0 and blend
// 0 mean no smoothing and no blend-in.
NoteSignal signalOf(const std::vector<std::int32_t>& values, std::uint64_t width = 0, std::int64_t blend = 0)
{
    return {values.data(), static_cast<std::uint32_t>(values.size()), width, blend};
}

TEST(Mixer, ACentredPanGivesBothChannelsTheSquareRootOfAHalf)
{
    const std::vector<std::int32_t> values(10, 10000);
    PanTable pan = panAt({0, 0, 0});
    MixBuffer mix;
    // The layout reads as channel count, bytes per sample and bytes per frame, as the offsets
    // below show: frame k starts at byte 4 k, and channel 1 sits 2 bytes further on.
    ASSERT_TRUE(mixNote(signalOf(values), pan, {2, 2, 4}, mix, 0));
    // At x = 0 the share is 32768 / 65536 = 0.5, so each side gets 10000 × sqrt(0.5) = 7071.07,
    // truncated to 7071.
    const auto expected = static_cast<std::int64_t>(10000 * std::sqrt(0.5));
    for (std::size_t k = 0; k < values.size(); ++k) {
        EXPECT_EQ(sampleAt(mix, 4 * k, 2), expected);
        EXPECT_EQ(sampleAt(mix, 4 * k + 2, 2), expected);
    }
}

TEST(Mixer, PanFullyToOneSideLeavesTheOtherChannelSilent)
{
    const std::vector<std::int32_t> values(4, -12345);
    // At x = -32768 the left share is (32768 + 32768) / 65536 = 1 and the right share is 0. At x =
    // 32767 the left share is 1/65536, giving 12345 / 256 = 48.2, truncated to -48 for the
    // negative sample.
    const struct {
        std::int16_t x;
        std::int64_t left;
        std::int64_t right;
    } cases[] = {{-32768, -12345, 0}, {32767, -static_cast<std::int64_t>(12345 * std::sqrt(1.0 / 65536.0)),
                                       -static_cast<std::int64_t>(12345 * std::sqrt(65535.0 / 65536.0))}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        PanTable pan = panAt({c.x, 0, 0});
        MixBuffer mix;
        ASSERT_TRUE(mixNote(signalOf(values), pan, {2, 2, 4}, mix, 0));
        EXPECT_EQ(sampleAt(mix, 0, 2), c.left);
        EXPECT_EQ(sampleAt(mix, 2, 2), c.right);
    }
}

TEST(Mixer, SixChannelsFollowXYAndZAndFurtherChannelsStaySilent)
{
    const std::vector<std::int32_t> values(3, 30000);
    PanTable pan = panAt({-32768, 0, 16384});
    MixBuffer mix;
    const OutputLayout layout{8, 2, 16};
    ASSERT_TRUE(mixNote(signalOf(values), pan, layout, mix, 0));
    const double ay = 0.5;
    // Channels pair up in order x, y, z. The y of 0 splits evenly. The z of 16384 gives a share of
    // 0.25, so channel 4 gets 15000 and channel 5 gets 30000 × sqrt(0.75) = 25980.
    const double az = (32768.0 - 16384) / 65536.0;
    const std::int64_t expected[8] = {30000, 0, static_cast<std::int64_t>(30000 * std::sqrt(ay)),
                                      static_cast<std::int64_t>(30000 * std::sqrt(1 - ay)),
                                      static_cast<std::int64_t>(30000 * std::sqrt(az)),
                                      static_cast<std::int64_t>(30000 * std::sqrt(1 - az)), 0, 0};
    // The byte offset 16 × 2 reads frame 2, with 16-byte frames of eight 2-byte channels.
    for (unsigned c = 0; c < 8; ++c)
        EXPECT_EQ(sampleAt(mix, 16 * 2 + 2 * c, 2), expected[c]) << "channel " << c;
}

TEST(Mixer, OneChannelTakesTheGainOfChannelZero)
{
    const std::vector<std::int32_t> values(2, 1000);
    PanTable pan = panAt({-16384, 0, 0});
    MixBuffer mix;
    ASSERT_TRUE(mixNote(signalOf(values), pan, {1, 2, 2}, mix, 0));
    // x = -16384 gives (32768 + 16384) / 65536 = 0.75 = 49152/65536, so the one channel gets 1000
    // × sqrt(0.75) = 866.
    EXPECT_EQ(sampleAt(mix, 0, 2), static_cast<std::int64_t>(1000 * std::sqrt(49152.0 / 65536.0)));
}

TEST(Mixer, SumsBeyondFullScaleAreClampedPerSampleAndNeverWrap)
{
    for (const unsigned bytes : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(bytes);
        const std::int64_t full = fullScale(bytes);
        // Capped so that the value fits an int32 for the 4-byte width. At 1 to 3 bytes the full
        // scale itself fits.
        const auto big = static_cast<std::int32_t>(std::min<std::int64_t>(full, 2000000000));
        const std::vector<std::int32_t> up(4, big);
        const std::vector<std::int32_t> down(4, -big);
        PanTable pan = panAt({-32768, 0, 0});
        MixBuffer mix;
        const OutputLayout layout{1, bytes, bytes};
        ASSERT_TRUE(mixNote(signalOf(up), pan, layout, mix, 0));
        // Two full-scale notes on the same samples would sum to twice full scale, and the sum must
        // stop at full scale.
        ASSERT_TRUE(mixNote(signalOf(up), pan, layout, mix, 0));
        EXPECT_EQ(sampleAt(mix, 0, bytes), full);
        // These notes start one sample later. Sample 1 already holds +full, and three negative
        // notes push it to -full. Sample 4 is reached only by these notes.
        ASSERT_TRUE(mixNote(signalOf(down), pan, layout, mix, bytes));
        ASSERT_TRUE(mixNote(signalOf(down), pan, layout, mix, bytes));
        ASSERT_TRUE(mixNote(signalOf(down), pan, layout, mix, bytes));
        // The lower limit is minus the full scale, not one below it.
        EXPECT_EQ(sampleAt(mix, bytes, bytes), -full);
        EXPECT_EQ(sampleAt(mix, 4 * bytes, bytes), -full);
    }
}

TEST(Mixer, EightBitOutputIsSigned)
{
    const std::vector<std::int32_t> values = {-100, 50};
    PanTable pan = panAt({-32768, 0, 0});
    MixBuffer mix;
    ASSERT_TRUE(mixNote(signalOf(values), pan, {1, 1, 1}, mix, 0));
    // The bytes read directly as two's complement, with no offset of 128 as unsigned 8-bit audio
    // would have.
    EXPECT_EQ(static_cast<std::int8_t>(mix.data()[0]), -100);
    EXPECT_EQ(static_cast<std::int8_t>(mix.data()[1]), 50);
}

TEST(Mixer, SmoothingAveragesTheLastWSamplesAndBlendsIn)
{
    std::vector<std::int32_t> values(40);
    for (std::size_t k = 0; k < values.size(); ++k)
        values[k] = static_cast<std::int32_t>((k * 7919) % 2001) - 1000;
    const struct {
        const char* name;
        std::uint64_t width;
        std::int64_t blend;
    } cases[] = {{"no smoothing below a width of 2", 1, 0}, {"a width of 8", 8, 0}, {"a width of 5 blending in over 12", 5, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PanTable pan = panAt({-32768, 0, 0});
        MixBuffer mix;
        ASSERT_TRUE(mixNote(signalOf(values, c.width, c.blend), pan, {1, 4, 4}, mix, 0));
        // Models the expected output. Sample k averages the last `width` values, always dividing
        // by `width`, even while fewer than `width` values have arrived. While k < blend it
        // cross-fades linearly from the raw value to that average. For example, with width 5 and
        // blend 12, k = 3 is 0.25 of the average plus 0.75 of the raw value. Every result is
        // truncated toward zero.
        std::int64_t running = 0;
        for (std::size_t k = 0; k < values.size(); ++k) {
            double v = values[k];
            if (c.width >= 2) {
                running += values[k];
                if (k >= c.width)
                    running -= values[k - c.width];
                const double w = static_cast<double>(c.width);
                v = static_cast<std::int64_t>(k) < c.blend
                        ? (double(k) / double(c.blend)) * double(running) / w + values[k] * (1 - double(k) / double(c.blend))
                        : double(running) / w;
            }
            EXPECT_EQ(sampleAt(mix, 4 * k, 4), static_cast<std::int64_t>(v)) << k;
        }
    }
}

TEST(Mixer, TheGainsFollowThePanCurveAlongTheNote)
{
    PanTable pan;
    pan.add(0, {-32768, 0, 0});
    pan.add(5000, {32767, 0, 0});
    const std::vector<std::int32_t> values(100, 20000);
    MixBuffer mix;
    ASSERT_TRUE(mixNote(signalOf(values), pan, {2, 2, 4}, mix, 0));
    for (std::size_t k = 0; k < values.size(); ++k) {
        // The model maps the note's 100 samples onto the time range 0..10000 of the pan table. The
        // pan ramps from -32768 at time 0 to 32767 at 5000 and holds after that. For example, k =
        // 25 gives t = 2500, and x = -32768 + floor(2500 × 65535 / 5000) = -1.
        const std::int64_t t = static_cast<std::int64_t>(10000.0 * (double(k) / 100.0));
        const std::int64_t x = t >= 5000 ? 32767 : -32768 + floorDivide(t * 65535, 5000);
        const double ax = (32768.0 - double(x)) / 65536.0;
        EXPECT_EQ(sampleAt(mix, 4 * k, 2), static_cast<std::int64_t>(20000 * std::sqrt(ax))) << k;
        EXPECT_EQ(sampleAt(mix, 4 * k + 2, 2), static_cast<std::int64_t>(20000 * std::sqrt(1 - ax))) << k;
    }
}

TEST(Mixer, TheFillCountRisesToTheNotesEndAndTheBytesBeforeAreKept)
{
    MixBuffer mix;
    ASSERT_TRUE(mix.fillTo(8));
    mix.data()[0] = 7;
    const std::vector<std::int32_t> values(3, 100);
    PanTable pan = panAt({0, 0, 0});
    // A note of 3 frames of 4 bytes starting at byte 20 ends at byte 32. The bytes from 8 to 19,
    // past the old fill, come back as zero.
    ASSERT_TRUE(mixNote(signalOf(values), pan, {2, 2, 4}, mix, 20));
    EXPECT_EQ(mix.fill(), 32u);
    EXPECT_EQ(mix.data()[0], 7);
    EXPECT_EQ(sampleAt(mix, 8, 2), 0);
    // A note beyond what any buffer may hold is left out.
    EXPECT_FALSE(mixNote(signalOf(values), pan, {2, 2, 4}, mix, MixBuffer::kMaxBytes));
    EXPECT_EQ(mix.fill(), 32u);
}

TEST(Mixer, StereoFramesOfSixteenBitsGetWhatEveryOtherLayoutGivesItsFirstTwoChannels)
{
    // Stereo 16-bit under a steady pan takes a path of its own: it must give channels
    // 0 and 1 what three channels get there, over loud and quiet notes, smoothing and
    // blending, odd lengths and a mix that already holds loud samples.
    std::mt19937 random(7);
    for (const std::uint64_t width : {0u, 5u, 8u}) {
        for (const std::uint32_t length : {1u, 3u, 4u, 255u, 257u, 1001u}) {
            SCOPED_TRACE(std::to_string(width) + " " + std::to_string(length));
            std::vector<std::int32_t> values(length);
            for (std::int32_t& value : values)
                value = random() % 5 == 0 ? static_cast<std::int32_t>(random()) : static_cast<std::int32_t>(random() % 80001) - 40000;
            const NoteSignal note = signalOf(values, width, width ? 20 : 0);
            MixBuffer stereo;
            MixBuffer three;
            ASSERT_TRUE(stereo.fillTo(4 * std::uint64_t{length}));
            ASSERT_TRUE(three.fillTo(6 * std::uint64_t{length}));
            for (std::uint32_t k = 0; k < length; ++k) {
                for (unsigned c = 0; c < 2; ++c) {
                    // One stored sample in four sits at 32765..32767, just below the ceiling, so
                    // that adding to it clamps. The rest are random values cut to 16 bits. The
                    // three-channel buffer's channel 2 stays zero from fillTo.
                    const auto sample = static_cast<std::int16_t>(random() % 4 == 0 ? 32767 - random() % 3 : random());
                    std::memcpy(stereo.data() + 4 * k + 2 * c, &sample, 2);
                    std::memcpy(three.data() + 6 * k + 2 * c, &sample, 2);
                }
            }
            PanTable pan = panAt({-9000, 0, 0});
            ASSERT_TRUE(mixNote(note, pan, {2, 2, 4}, stereo, 0));
            ASSERT_TRUE(mixNote(note, pan, {3, 2, 6}, three, 0));
            for (std::uint32_t k = 0; k < length; ++k)
                for (unsigned c = 0; c < 2; ++c)
                    ASSERT_EQ(sampleAt(stereo, 4 * k + 2 * c, 2), sampleAt(three, 6 * k + 2 * c, 2))
                        << "frame " << k << " channel " << c;
        }
    }
}

TEST(MixBuffer, KeepsItsBytesAcrossConsumesAndGrowthsAsAPlainQueueDoes)
{
    // Steps of the render pass: a note raises the fill and writes into it, a flush
    // consumes from the front; the buffer must read as a plain vector treated so.
    std::mt19937 random(3);
    MixBuffer mix;
    std::vector<unsigned char> plain;
    for (int step = 0; step < 3000; ++step) {
        if (random() % 3 == 0) {
            // The count can exceed the fill by up to 49, so consuming more than is held must empty
            // the buffer. The reference vector clamps to its size in the same way.
            const std::size_t count = random() % (plain.size() + 50);
            mix.consume(count);
            plain.erase(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(std::min(count, plain.size())));
        } else {
            // Mostly short notes, now and then a long one.
            const std::size_t offset = random() % (plain.size() + 100);
            const std::size_t length = random() % 10 == 0 ? random() % 20000 : random() % 500;
            ASSERT_TRUE(mix.fillTo(offset + length));
            plain.resize(std::max(plain.size(), offset + length), 0);
            for (std::size_t k = offset; k < offset + length; ++k) {
                const auto value = static_cast<unsigned char>(random());
                mix.data()[k] += value;
                plain[k] += value;
            }
        }
        ASSERT_EQ(mix.fill(), plain.size()) << "step " << step;
        ASSERT_TRUE(std::equal(plain.begin(), plain.end(), mix.data())) << "step " << step;
        // Bounds the growth: whatever the history of consumes, the capacity stays within four
        // times the larger of the content and 20000, plus four spares.
        ASSERT_LE(mix.capacity(), 4 * std::max<std::size_t>(plain.size(), 20000) + 4 * MixBuffer::kSpare);
    }
}

} // namespace
} // namespace orlim
