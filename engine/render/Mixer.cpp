#include "engine/render/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/render/SynthMath.h"

namespace orlim {
namespace {

template <unsigned Bytes>
std::int64_t readSample(const unsigned char* at)
{
    if constexpr (Bytes == 1) {
        return static_cast<std::int8_t>(at[0]);
    } else if constexpr (Bytes == 2) {
        std::int16_t value;
        std::memcpy(&value, at, 2);
        return value;
    } else if constexpr (Bytes == 3) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
                                         static_cast<std::uint32_t>(static_cast<std::int8_t>(at[2])) << 16);
    } else {
        std::int32_t value;
        std::memcpy(&value, at, 4);
        return value;
    }
}

template <unsigned Bytes>
void writeSample(unsigned char* at, std::int64_t value)
{
    if constexpr (Bytes == 1) {
        at[0] = static_cast<unsigned char>(value);
    } else if constexpr (Bytes == 2) {
        const auto v = static_cast<std::int16_t>(value);
        std::memcpy(at, &v, 2);
    } else if constexpr (Bytes == 3) {
        at[0] = static_cast<unsigned char>(value);
        at[1] = static_cast<unsigned char>(value >> 8);
        at[2] = static_cast<unsigned char>(value >> 16);
    } else {
        const auto v = static_cast<std::int32_t>(value);
        std::memcpy(at, &v, 4);
    }
}

// The value truncated toward zero, as the sum with a sample of `Bytes` bytes clamped
// to the full scale needs it: a value beyond twice the full scale and one more gives
// that sum the same limit whatever its size, so it is bounded first, which spares the
// saturating conversion its branches.
template <unsigned Bytes>
std::int64_t boundedAddend(double value)
{
    constexpr double bound = 2.0 * static_cast<double>(fullScale(Bytes)) + 2.0;
    if (value != value)
        return 0;
    return static_cast<std::int64_t>(std::clamp(value, -bound, bound));
}

// The note's value at each sample: the buffer, or its moving average over the
// smoothing width, blended in over the blend length.
class SmoothedValues {
public:
    explicit SmoothedValues(const NoteSignal& note)
        : buffer_(note.values), width_(note.smoothingWidth), w_(static_cast<double>(note.smoothingWidth)),
          blend_(note.blendLength), b_(static_cast<double>(note.blendLength))
    {
    }

    // Value k; called for k = 0, 1, 2, ... in turn.
    double next(std::uint32_t k)
    {
        if (width_ < 2)
            return buffer_[k];
        const auto sum = static_cast<double>(add(k));
        if (std::int64_t{k} < blend_) {
            const double kb = static_cast<double>(k) / b_;
            return kb * sum / w_ + static_cast<double>(buffer_[k]) * (1.0 - kb);
        }
        return sum / w_;
    }

    // Values first .. first + count - 1 into `out`, going on from the values before.
    void fill(std::uint32_t first, std::uint32_t count, double* out)
    {
        std::uint32_t j = 0;
        // The division is most of an average's cost. A width that is a power of two,
        // as at 44.1 kHz, is divided by multiplying by its reciprocal: that is exact,
        // so it gives the quotient's bits.
        if (width_ >= 2 && (width_ & (width_ - 1)) == 0) {
            for (; j < count && std::int64_t{first} + j < blend_; ++j)
                out[j] = next(first + j);
            const double reciprocal = 1.0 / w_;
            for (; j < count; ++j)
                out[j] = static_cast<double>(add(first + j)) * reciprocal;
            return;
        }
        for (; j < count; ++j)
            out[j] = next(first + j);
    }

private:
    // The running sum of the last `width` values up to value k.
    std::int64_t add(std::uint32_t k)
    {
        running_ += buffer_[k];
        if (k >= width_)
            running_ -= buffer_[k - width_];
        return running_;
    }

    const std::int32_t* buffer_;
    std::uint64_t width_;
    double w_;
    std::int64_t blend_;
    double b_;
    std::int64_t running_ = 0;
};

template <unsigned Bytes>
void mixInto(const NoteSignal& note, PanTable& pan, unsigned channels, unsigned align, unsigned char* frames)
{
    const std::int64_t full = fullScale(Bytes);
    const std::uint32_t total = note.totalSamples;

    pan.rewind();
    PanTriple current = pan.at(0.0);
    ChannelGains gains = ChannelGains::of(current);
    const bool steadyPan = pan.constant();

    SmoothedValues values(note);
    for (std::uint32_t k = 0; k < total; ++k) {
        if (!steadyPan) {
            const PanTriple now = pan.at(static_cast<double>(k) / static_cast<double>(total));
            if (!(now == current)) {
                current = now;
                gains = ChannelGains::of(current);
            }
        }
        const double v = values.next(k);
        unsigned char* frame = frames + std::size_t{k} * align;
        for (unsigned c = 0; c < channels; ++c) {
            unsigned char* at = frame + c * Bytes;
            const std::int64_t sum = readSample<Bytes>(at) + boundedAddend<Bytes>(v * gains.gain[c]);
            writeSample<Bytes>(at, std::clamp(sum, -full, full));
        }
    }
}

#if defined(__SSE2__)
// The common case of 16-bit stereo frames under a steady pan, four frames at a time:
// the same products, the same bounded truncation and the same clamped sums as
// mixInto<2>, in vector registers.
void mixStereo16(const NoteSignal& note, const ChannelGains& gains, unsigned char* frames)
{
    constexpr std::uint32_t kChunk = 256;
    constexpr double bound = 2.0 * 32767.0 + 2.0;
    const __m128d left = _mm_set1_pd(gains.gain[0]);
    const __m128d right = _mm_set1_pd(gains.gain[1]);
    const __m128d low = _mm_set1_pd(-bound);
    const __m128d high = _mm_set1_pd(bound);
    const __m128i lowest = _mm_set1_epi16(-32767);
    // A value that is not a number adds 0, as boundedAddend has it.
    const auto addends = [&](__m128d v, __m128d gain) {
        const __m128d x = _mm_mul_pd(v, gain);
        return _mm_cvttpd_epi32(_mm_and_pd(_mm_min_pd(_mm_max_pd(x, low), high), _mm_cmpord_pd(x, x)));
    };
    SmoothedValues values(note);
    alignas(16) double v[kChunk];
    for (std::uint32_t first = 0; first < note.totalSamples; first += kChunk) {
        const std::uint32_t count = std::min(kChunk, note.totalSamples - first);
        values.fill(first, count, v);
        unsigned char* frame = frames + std::size_t{first} * 4;
        std::uint32_t j = 0;
        for (; j + 4 <= count; j += 4, frame += 16) {
            const __m128d v01 = _mm_load_pd(v + j);
            const __m128d v23 = _mm_load_pd(v + j + 2);
            // Addends of frames 0 and 1, then 2 and 3, each left then right.
            const __m128i add01 = _mm_unpacklo_epi32(addends(v01, left), addends(v01, right));
            const __m128i add23 = _mm_unpacklo_epi32(addends(v23, left), addends(v23, right));
            const __m128i samples = _mm_loadu_si128(reinterpret_cast<const __m128i*>(frame));
            const __m128i sum01 = _mm_add_epi32(_mm_srai_epi32(_mm_unpacklo_epi16(samples, samples), 16), add01);
            const __m128i sum23 = _mm_add_epi32(_mm_srai_epi32(_mm_unpackhi_epi16(samples, samples), 16), add23);
            // Packing saturates at -32768 and 32767; the full scale is -32767 and 32767.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(frame), _mm_max_epi16(_mm_packs_epi32(sum01, sum23), lowest));
        }
        for (; j < count; ++j, frame += 4) {
            for (unsigned c = 0; c < 2; ++c) {
                unsigned char* at = frame + 2 * c;
                const std::int64_t sum = readSample<2>(at) + boundedAddend<2>(v[j] * gains.gain[c]);
                writeSample<2>(at, std::clamp<std::int64_t>(sum, -32767, 32767));
            }
        }
    }
}
#endif

} // namespace

ChannelGains ChannelGains::of(const PanTriple& pan)
{
    const double ax = (32768.0 - pan.x) / 65536.0;
    const double ay = (32768.0 - pan.y) / 65536.0;
    const double az = (32768.0 - pan.z) / 65536.0;
    return {{std::sqrt(ax), std::sqrt(1.0 - ax), std::sqrt(ay), std::sqrt(1.0 - ay), std::sqrt(az),
             std::sqrt(1.0 - az)}};
}

bool mixNote(const NoteSignal& note, PanTable& pan, const OutputLayout& layout, MixBuffer& mix, std::uint64_t offset)
{
    const std::uint64_t need = offset + std::uint64_t{layout.align} * note.totalSamples;
    if (!mix.fillTo(need))
        return false;
    if (note.totalSamples == 0)
        return true;
    const unsigned channels = std::min<unsigned>(layout.channels, ChannelGains::kChannels);
    unsigned char* frames = mix.data() + offset;
    switch (layout.outBytes) {
    case 1:
        mixInto<1>(note, pan, channels, layout.align, frames);
        break;
    case 3:
        mixInto<3>(note, pan, channels, layout.align, frames);
        break;
    case 4:
        mixInto<4>(note, pan, channels, layout.align, frames);
        break;
    default:
#if defined(__SSE2__)
        pan.rewind();
        if (channels == 2 && layout.align == 4 && pan.constant()) {
            mixStereo16(note, ChannelGains::of(pan.at(0.0)), frames);
            break;
        }
#endif
        mixInto<2>(note, pan, channels, layout.align, frames);
        break;
    }
    return true;
}

} // namespace orlim
