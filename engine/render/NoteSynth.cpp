#include "engine/render/NoteSynth.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/render/Interpolator.h"
#include "engine/render/SynthMath.h"

namespace orlim {
namespace {

// How often the resampler looks at the stop word: a multiple of the run length.
constexpr std::uint32_t kStopCheckMask = 0xFFF;

// Span of a sample of `bytes` bytes, for the width factor between block and output.
double span(unsigned bytes)
{
    switch (bytes) {
    case 1:
        return 255.0;
    case 3:
        return 16777215.0;
    case 4:
        return 4294967295.0;
    default:
        return 65535.0;
    }
}

#if defined(__SSE2__)
// The two values at `at` times the two factors, stored as saturatedInt32 stores them:
// the same products, bounds and truncation (a product that is not a number becomes 0).
inline void scalePair(std::int32_t* at, __m128d factors)
{
    const __m128d x = _mm_mul_pd(_mm_cvtepi32_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at))), factors);
    const __m128d bounded = _mm_and_pd(_mm_min_pd(_mm_max_pd(x, _mm_set1_pd(-2147483648.0)), _mm_set1_pd(2147483647.0)),
                                       _mm_cmpord_pd(x, x));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(at), _mm_cvttpd_epi32(bounded));
}
#endif

// values[k] = saturatedInt32(values[k] x gain) for k < count.
void scaleValues(std::int32_t* values, std::uint32_t count, double gain)
{
    std::uint32_t k = 0;
#if defined(__SSE2__)
    for (; k + 2 <= count; k += 2)
        scalePair(values + k, _mm_set1_pd(gain));
#endif
    for (; k < count; ++k)
        values[k] = saturatedInt32(static_cast<double>(values[k]) * gain);
}

// The release fade over the last `release` of `total` values: the value j from the
// end is multiplied by j / release.
void fadeOut(std::int32_t* values, std::uint32_t total, std::uint32_t release)
{
    std::uint32_t j = 0;
#if defined(__SSE2__)
    // Two at a time, values j + 1 and j from the end side by side: the divisions are
    // most of the work and go two at a time too.
    const __m128d length = _mm_set1_pd(static_cast<double>(release));
    __m128d steps = _mm_set_pd(0.0, 1.0);
    for (; j + 2 <= release; j += 2, steps = _mm_add_pd(steps, _mm_set1_pd(2.0)))
        scalePair(values + (total - 2 - j), _mm_div_pd(steps, length));
#endif
    for (; j < release; ++j) {
        std::int32_t& value = values[total - 1 - j];
        value = saturatedInt32(static_cast<double>(value) * (static_cast<double>(j) / static_cast<double>(release)));
    }
}

// mB per sample of an envelope segment; 0 for an empty one, which is never used.
double slope(std::int64_t from, std::int64_t to, std::int64_t start, std::int64_t end)
{
    return end == start ? 0.0 : static_cast<double>(to - from) / static_cast<double>(end - start);
}

} // namespace

NoteShape normalizeRequest(SampleRequest& r)
{
    NoteShape shape;
    const std::uint32_t rate = r.outRate;

    r.noteOff = std::min(r.noteOff, r.totalSamples);
    const std::uint64_t longest = std::uint64_t{3} * r.noteOff / 2;
    if (r.totalSamples > longest)
        r.totalSamples = static_cast<std::uint32_t>(longest);
    std::uint64_t release = r.totalSamples - r.noteOff;
    if (release < rate / 10) {
        release = rate / 10;
        r.totalSamples = saturatedUint32(std::uint64_t{r.noteOff} + release);
        release = r.totalSamples - r.noteOff;
    }
    shape.release = static_cast<std::uint32_t>(release);

    shape.tremoloPeriod = oscillatorPeriod(rate, r.tremoloRate);
    if (r.tremoloRate == 0)
        r.tremoloDepth = 0;
    shape.vibratoPeriod = oscillatorPeriod(rate, r.vibratoRate);
    if (r.vibratoRate == 0)
        r.vibratoDepth = 0;

    if (r.attackEnd > r.noteOff)
        r.attackEnd = 0;
    if (r.holdEnd > r.noteOff)
        r.holdEnd = 0;
    if (r.decayEnd > r.noteOff)
        r.decayEnd = 0;
    if (r.attackEnd == 0)
        r.levelAttack = r.levelStart;
    if (r.holdEnd == 0)
        r.levelHold = r.levelAttack;
    if (r.decayEnd == 0)
        r.levelDecay = r.levelHold;

    if (r.attackEnd != 0)
        shape.slopeAttack = slope(r.levelStart, r.levelAttack, r.delayEnd, r.attackEnd);
    if (r.holdEnd != 0)
        shape.slopeHold = slope(r.levelAttack, r.levelHold, r.attackEnd, r.holdEnd);
    if (r.decayEnd != 0)
        shape.slopeDecay = slope(r.levelHold, r.levelDecay, r.holdEnd, r.decayEnd);
    shape.slopeRelease = slope(r.levelDecay, r.levelNoteOff, r.decayEnd, r.noteOff);

    if (r.cutoff != 0) {
        // The coefficient refers to 44.1 kHz whatever the output rate.
        const double x = 2.0 * M_PI * (static_cast<double>(r.cutoff) / 1000.0) / 44100.0;
        shape.lowPass = std::exp(-x) - 1.0 + x;
    }
    if (r.cutoff == 0 || shape.lowPass > 1.0)
        shape.lowPass = 1.0;

    shape.widthFactor = span(r.outBytes) / span(r.sampleBytes);
    shape.smoothingWidth = rate / 5000;
    shape.blendLength = 0;

    const bool knownWidth = r.sampleBytes >= 1 && r.sampleBytes <= 4;
    shape.silent = !knownWidth || r.startOffset >= r.sampleLength || rate == 0 || !(frequencyOfCents(r.rootPitch) > 0.0);
    return shape;
}

bool NoteSynth::grow(std::uint64_t values)
{
    if (values > kMaxNoteSamples + 2)
        return false;
    if (values <= buffer_.size())
        return true;
    try {
        buffer_.resize(static_cast<std::size_t>(values));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

NoteSynth::Result NoteSynth::reserve(const PreparedNote& note)
{
    return grow(std::uint64_t{note.request.totalSamples} + 2) ? Result::Rendered : Result::Skipped;
}

NoteSynth::Result NoteSynth::synthesize(PreparedNote& note, const void* block, const std::atomic<std::int32_t>& stop)
{
    const Result reserved = reserve(note);
    return reserved == Result::Rendered ? render(note, block, stop) : reserved;
}

NoteSynth::Result NoteSynth::render(PreparedNote& note, const void* block, const std::atomic<std::int32_t>& stop)
{
    const SampleRequest& request = note.request;
    if (note.shape.silent) {
        std::fill_n(buffer_.begin(), request.totalSamples, 0);
        return Result::Rendered;
    }
    const auto* points = static_cast<const unsigned char*>(block);
    PitchTable& pitch = note.curves.pitch;
    bool done = false;
    switch (request.sampleBytes) {
    case 1:
        done = resample<1>(request, note.shape, pitch, points, stop);
        break;
    case 2:
        done = resample<2>(request, note.shape, pitch, points, stop);
        break;
    case 3:
        done = resample<3>(request, note.shape, pitch, points, stop);
        break;
    default:
        done = resample<4>(request, note.shape, pitch, points, stop);
        break;
    }
    if (!done || stop.load(std::memory_order_relaxed))
        return Result::Stopped;
    shapeEnvelope(request, note.shape, note.curves.level);
    return Result::Rendered;
}

std::uint64_t blockBytesRead(const PreparedNote& note)
{
    if (note.shape.silent)
        return 0;
    const SampleRequest& r = note.request;
    // The window reaches 5 points past the read position, which stays below the loop's
    // end in a loop and 6 points before the block's end otherwise.
    const bool loops = r.loopStart < r.loopEnd && r.loopEnd <= r.sampleLength;
    const std::uint64_t points = loops ? std::max<std::uint64_t>(r.sampleLength, std::uint64_t{r.loopEnd} + 5)
                                       : r.sampleLength;
    return points * r.sampleBytes;
}

template <int Bytes>
void NoteSynth::runCoefficients(Interpolator& window, const unsigned char* block, std::uint32_t windows)
{
    if (windows == 0)
        return;
    if (Bytes == 2 && kernels_.coefficients16) {
        // The kernels take windows eight at a time: the last group is filled up with
        // the last window rather than left to the scalar code.
        const std::uint32_t padded = std::min(kRun, (windows + 7) & ~7u);
        std::fill(windowStarts_ + windows, windowStarts_ + padded, windowStarts_[windows - 1]);
        kernels_.coefficients16(block, windowStarts_, padded, run_);
    } else {
        windowCoefficients<Bytes>(window, block, windowStarts_, 0, windows, run_);
    }
}

template <int Bytes>
bool NoteSynth::resample(const SampleRequest& r, const NoteShape& shape, PitchTable& pitch,
                         const unsigned char* block, const std::atomic<std::int32_t>& stop)
{
    const std::uint32_t total = r.totalSamples;
    std::int32_t* out = buffer_.data();
    const double ratio = static_cast<double>(r.sampleRate) / frequencyOfCents(r.rootPitch) / static_cast<double>(r.outRate);
    const double step = r.noteOff != 0 ? 1.0 / static_cast<double>(r.noteOff) : 0.0;
    double fraction = r.noteOff != 0 ? 0.0 : 1.0;

    // A block loops only with its loop inside it; any other block ends 6 points
    // before its last point, where the window would run out of points.
    const bool loops = r.loopStart < r.loopEnd && r.loopEnd <= r.sampleLength;
    const double loopStart = r.loopStart;
    const double loopEnd = r.loopEnd;
    const double loopLength = loopEnd - loopStart;
    const double endAt = static_cast<double>(r.sampleLength) - 6.0;

    const bool vibrato = r.vibratoDepth != 0;
    const std::uint64_t vibratoDelay = r.vibratoDelay;
    const double vibratoDepth = r.vibratoDepth;
    const std::int64_t vibratoPeriod = shape.vibratoPeriod;
    const double lowPass = shape.lowPass;
    const double* gains = shape.harmonicGains;
    const bool unityGains = std::all_of(gains, gains + 11, [](double g) { return g == 1.0; });

    pitch.rewind();
    const bool steadyPitch = pitch.constant();
    const int steady = pitch.at(0.0);

    // Samples go in runs: first the read positions and the angles of a run, then its
    // interpolated values, then the low-pass, so the long computations of neighbouring
    // samples overlap instead of waiting for each other.
    Interpolator window;
    double p = r.startOffset;
    double s1 = 0.0;
    double s2 = 0.0;
    std::int32_t lastCents = steady;
    double lastFrequency = frequencyOfCents(steady);
    for (std::uint32_t first = 0; first < total; first += kRun) {
        if ((first & kStopCheckMask) == 0 && stop.load(std::memory_order_relaxed))
            return false;
        const std::uint32_t run = std::min(kRun, total - first);
        std::uint32_t count = run;
        std::int32_t column = -1;
        // Without a pitch curve or vibrato every step is the same product: only the
        // read position needs to be carried from sample to sample.
        const auto place = [&](auto varying) {
            std::int64_t previousStart = std::numeric_limits<std::int64_t>::min();
            for (std::uint32_t j = 0; j < run; ++j) {
                if constexpr (decltype(varying)::value) {
                    const std::uint32_t k = first + j;
                    std::int32_t c = steadyPitch ? steady : pitch.at(fraction);
                    if (vibrato && k > vibratoDelay)
                        c += static_cast<std::int32_t>(
                            truncToInt64(triangle(vibratoPeriod, k - vibratoDelay) * vibratoDepth));
                    if (c != lastCents) {
                        lastCents = c;
                        lastFrequency = frequencyOfCents(c);
                    }
                    fraction += step;
                }
                p += lastFrequency * ratio;
                if (loops) {
                    if (p >= loopEnd) {
                        // A step over many loop lengths at once is taken in one go;
                        // otherwise the loop is wrapped as often as it takes.
                        if (p - loopEnd >= 64.0 * loopLength)
                            p = loopStart + std::fmod(p - loopStart, loopLength);
                        while (p >= loopEnd)
                            p = p - loopEnd + loopStart;
                    }
                } else if (p >= endAt) {
                    count = j;
                    return;
                }
                const std::int64_t start = static_cast<std::int64_t>(p) - 6;
                starts_[j] = start;
                // A sample that reads the window of the one before it shares its column.
                column += start != previousStart;
                previousStart = start;
                windowStarts_[column] = start;
                run_.windows[j] = column;
                run_.thetas[j] = Interpolator::angle(p, start);
            }
        };
        if (steadyPitch && !vibrato)
            place(std::false_type{});
        else
            place(std::true_type{});
        for (std::uint64_t deferred = kernels_.cosSin(run_, count); deferred != 0; deferred &= deferred - 1) {
            const auto j = static_cast<std::uint32_t>(__builtin_ctzll(deferred));
            if (starts_[j] > 0)
                window.fallbackCosSin(run_.thetas[j], run_.cosines[j], run_.sines[j]);
        }
        // A window before the block's start sounds as silence: nothing rotates and
        // every coefficient is 0, so the sum is exactly 0.
        const auto windows = static_cast<std::uint32_t>(column + 1);
        const bool beforeBlock = windows > 0 && *std::min_element(windowStarts_, windowStarts_ + windows) <= 0;
        for (std::uint32_t j = 0; beforeBlock && j < count; ++j) {
            if (starts_[j] <= 0) {
                run_.cosines[j] = 0;
                run_.sines[j] = 0;
            }
        }
        runCoefficients<Bytes>(window, block, windows);
        kernels_.sums(run_, count, gains, unityGains, values_);
        // The low-pass is a chain from sample to sample; without a filter its factor
        // is 1, and leaving out that multiplication changes no bit but shortens it.
        const auto smooth = [&](auto unityFactor) {
            for (std::uint32_t j = 0; j < count; ++j) {
                s1 += values_[j];
                double y = s1 - s2;
                if constexpr (!decltype(unityFactor)::value)
                    y = lowPass * y;
                s2 += y;
                out[first + j] = saturatedInt32(y);
            }
        };
        if (lowPass == 1.0)
            smooth(std::true_type{});
        else
            smooth(std::false_type{});
        if (count < run) {
            std::fill(out + first + count, out + total, 0);
            return true;
        }
    }
    return true;
}

void NoteSynth::shapeEnvelope(const SampleRequest& r, const NoteShape& shape, LevelTable& level)
{
    std::int32_t* buffer = buffer_.data();
    const std::uint32_t total = r.totalSamples;
    const double widthFactor = shape.widthFactor;
    const std::uint32_t noteOff = r.noteOff;
    const double step = noteOff != 0 ? 1.0 / static_cast<double>(noteOff) : 0.0;

    level.rewind();
    std::int64_t l = std::int64_t{level.at(0.0)} + r.levelStart;
    std::uint32_t i = 0;
    // A linear rise over the delay.
    {
        const std::uint32_t end = std::min(r.delayEnd, total);
        const double gain = levelGain(l);
        const double delay = r.delayEnd;
        for (; i < end; ++i)
            buffer[i] = saturatedInt32(static_cast<double>(i) * gain * widthFactor / delay * static_cast<double>(buffer[i]));
    }
    double fraction = noteOff != 0 ? static_cast<double>(i) / static_cast<double>(noteOff) : 1.0;
    // The level stays the same over many samples: its gain is looked up when it changes.
    std::int64_t gainLevel = l;
    double gain = levelGain(l) * widthFactor;
    const auto shapeSample = [&](std::uint32_t at) {
        if (l != gainLevel) {
            gainLevel = l;
            gain = levelGain(l) * widthFactor;
        }
        buffer[at] = saturatedInt32(static_cast<double>(buffer[at]) * gain);
    };
    // Most notes have no loudness change under them: then the curve's level is one
    // number, and over a flat envelope segment the gain is too.
    const bool steadyCurve = level.constant();
    const std::int64_t steadyLevel = level.at(0.0);
    const auto segment = [&](std::uint32_t segmentEnd, std::int64_t base, std::uint32_t start, double slope) {
        const std::uint32_t end = std::min(segmentEnd, total);
        const auto envelope = [&] { return floorToInt64(static_cast<double>(std::int64_t{i} - start) * slope); };
        if (!steadyCurve) {
            for (; i < end; ++i, fraction += step) {
                l = std::int64_t{level.at(fraction)} + base + envelope();
                shapeSample(i);
            }
        } else if (slope != 0.0) {
            for (; i < end; ++i) {
                l = steadyLevel + base + envelope();
                shapeSample(i);
            }
        } else if (i < end) {
            l = steadyLevel + base;
            shapeSample(i);
            scaleValues(buffer + i + 1, end - i - 1, gain);
            i = end;
        }
    };
    segment(r.attackEnd, r.levelStart, r.delayEnd, shape.slopeAttack);
    segment(r.holdEnd, r.levelAttack, r.attackEnd, shape.slopeHold);
    segment(r.decayEnd, r.levelHold, r.holdEnd, shape.slopeDecay);
    segment(noteOff, r.levelDecay, r.decayEnd, shape.slopeRelease);
    {
        if (i < total)
            scaleValues(buffer + i, total - i, levelGain(l) * widthFactor);
    }

    if (r.tremoloDepth != 0) {
        const std::int64_t period = shape.tremoloPeriod;
        const double depth = r.tremoloDepth;
        std::int64_t tremoloLevel = 0;
        double tremoloGain = levelGain(0);
        for (std::uint64_t j = 0, at = r.tremoloDelay; at < total; ++j, ++at) {
            const std::int64_t tremolo = floorToInt64(triangle(period, j) * depth);
            if (tremolo != tremoloLevel) {
                tremoloLevel = tremolo;
                tremoloGain = levelGain(tremolo);
            }
            buffer[at] = saturatedInt32(static_cast<double>(buffer[at]) * tremoloGain);
        }
    }

    fadeOut(buffer, total, shape.release);
}

} // namespace orlim
