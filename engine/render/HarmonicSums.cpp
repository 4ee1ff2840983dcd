#include "engine/render/HarmonicSums.h"

#include <cmath>
#include <cstdlib>

#include "engine/render/Interpolator.h"

#if defined(__x86_64__)
#include <immintrin.h>
#if !defined(__clang__)
// GCC 12 takes the undefined first operand inside some AVX-512 intrinsics for an
// uninitialized variable.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#endif

namespace orlim {
namespace {

std::uint64_t cosSinBaseline(HarmonicRun& run, std::uint32_t count)
{
    std::uint64_t deferred = 0;
    for (std::uint32_t j = 0; j < count; ++j)
        if (!seriesCosSin(run.thetas[j], run.cosines[j], run.sines[j]))
            deferred |= std::uint64_t{1} << j;
    return deferred;
}

void sumBaseline(const HarmonicRun& run, std::uint32_t count, const double* gains, bool unity, double* values)
{
    for (std::uint32_t j = 0; j < count; ++j)
        values[j] = harmonicSum(run.cosines[j], run.sines[j], &run.coefficients[0][run.windows[j]], HarmonicRun::kStride,
                                gains, unity);
}

#if defined(__x86_64__)
// The series of seriesCosSin, its constants written the same way, lane by lane in the
// compiler's vector arithmetic: every product and sum is the scalar one, so every lane
// holds the scalar's bits. Inlined into each path's function, built for its target.
template <class V>
[[gnu::always_inline]] inline void seriesLanes(const V& u, V& c, V& s)
{
    const V u2 = u * u;
    V sinU = u2 * (-1.0 / 39916800);
    sinU = u2 * ((1.0 / 362880) + sinU);
    sinU = u2 * ((-1.0 / 5040) + sinU);
    sinU = u2 * ((1.0 / 120) + sinU);
    sinU = u2 * ((-1.0 / 6) + sinU);
    sinU = u * (1.0 + sinU);
    V cosU = u2 * (-1.0 / 3628800);
    cosU = u2 * ((1.0 / 40320) + cosU);
    cosU = u2 * ((-1.0 / 720) + cosU);
    cosU = u2 * ((1.0 / 24) + cosU);
    cosU = u2 * (-0.5 + cosU);
    cosU = 1.0 + cosU;
    c = 32768.0 * -sinU;
    s = 32768.0 * cosU;
}

[[gnu::target("avx2")]] std::uint64_t cosSinAvx2(HarmonicRun& run, std::uint32_t count)
{
    const __m256d absMask = _mm256_castsi256_pd(_mm256_set1_epi64x(INT64_MAX));
    const __m256d margin = _mm256_set1_pd(kSeriesMargin);
    const __m256d upper = _mm256_set1_pd(1.0 - kSeriesMargin);
    std::uint64_t deferred = 0;
    std::uint32_t j = 0;
    for (; j + 4 <= count; j += 4) {
        const __m256d u = _mm256_sub_pd(_mm256_load_pd(run.thetas + j), _mm256_set1_pd(M_PI_2));
        __m256d c;
        __m256d s;
        seriesLanes(u, c, s);
        const __m128i cq = _mm256_cvttpd_epi32(c);
        const __m128i sq = _mm256_cvttpd_epi32(s);
        const __m256d cd = _mm256_cvtepi32_pd(cq);
        const __m256d fc = _mm256_and_pd(_mm256_sub_pd(c, cd), absMask);
        const __m256d fs = _mm256_and_pd(_mm256_sub_pd(s, _mm256_cvtepi32_pd(sq)), absMask);
        __m256d ok = _mm256_and_pd(_mm256_cmp_pd(u, _mm256_set1_pd(-0.01), _CMP_GT_OQ),
                                   _mm256_cmp_pd(u, _mm256_set1_pd(0.27), _CMP_LT_OQ));
        ok = _mm256_and_pd(ok, _mm256_or_pd(_mm256_cmp_pd(cd, _mm256_setzero_pd(), _CMP_EQ_OQ),
                                            _mm256_cmp_pd(fc, margin, _CMP_GE_OQ)));
        ok = _mm256_and_pd(ok, _mm256_cmp_pd(fc, upper, _CMP_LE_OQ));
        ok = _mm256_and_pd(ok, _mm256_cmp_pd(fs, margin, _CMP_GE_OQ));
        ok = _mm256_and_pd(ok, _mm256_cmp_pd(fs, upper, _CMP_LE_OQ));
        _mm_store_si128(reinterpret_cast<__m128i*>(run.cosines + j), cq);
        _mm_store_si128(reinterpret_cast<__m128i*>(run.sines + j), sq);
        deferred |= std::uint64_t{~static_cast<unsigned>(_mm256_movemask_pd(ok)) & 0xFu} << j;
    }
    for (; j < count; ++j)
        if (!seriesCosSin(run.thetas[j], run.cosines[j], run.sines[j]))
            deferred |= std::uint64_t{1} << j;
    return deferred;
}

[[gnu::target("avx512f")]] std::uint64_t cosSinAvx512(HarmonicRun& run, std::uint32_t count)
{
    const __m512d margin = _mm512_set1_pd(kSeriesMargin);
    const __m512d upper = _mm512_set1_pd(1.0 - kSeriesMargin);
    std::uint64_t deferred = 0;
    std::uint32_t j = 0;
    for (; j + 8 <= count; j += 8) {
        const __m512d u = _mm512_sub_pd(_mm512_load_pd(run.thetas + j), _mm512_set1_pd(M_PI_2));
        __m512d c;
        __m512d s;
        seriesLanes(u, c, s);
        const __m256i cq = _mm512_cvttpd_epi32(c);
        const __m256i sq = _mm512_cvttpd_epi32(s);
        const __m512d cd = _mm512_cvtepi32_pd(cq);
        const __m512d fc = _mm512_abs_pd(_mm512_sub_pd(c, cd));
        const __m512d fs = _mm512_abs_pd(_mm512_sub_pd(s, _mm512_cvtepi32_pd(sq)));
        __mmask8 ok = _mm512_cmp_pd_mask(u, _mm512_set1_pd(-0.01), _CMP_GT_OQ) &
                      _mm512_cmp_pd_mask(u, _mm512_set1_pd(0.27), _CMP_LT_OQ);
        ok &= _mm512_cmp_pd_mask(cd, _mm512_setzero_pd(), _CMP_EQ_OQ) | _mm512_cmp_pd_mask(fc, margin, _CMP_GE_OQ);
        ok &= _mm512_cmp_pd_mask(fc, upper, _CMP_LE_OQ);
        ok &= _mm512_cmp_pd_mask(fs, margin, _CMP_GE_OQ);
        ok &= _mm512_cmp_pd_mask(fs, upper, _CMP_LE_OQ);
        _mm256_store_si256(reinterpret_cast<__m256i*>(run.cosines + j), cq);
        _mm256_store_si256(reinterpret_cast<__m256i*>(run.sines + j), sq);
        deferred |= std::uint64_t{static_cast<std::uint8_t>(~ok)} << j;
    }
    for (; j < count; ++j)
        if (!seriesCosSin(run.thetas[j], run.cosines[j], run.sines[j]))
            deferred |= std::uint64_t{1} << j;
    return deferred;
}

// Four samples side by side: their cosines and sines, the permute that gives each
// lane its window's coefficient, the rotation and the sum so far. The lanes hold the
// 32-bit c and s of the scalar code in the low halves of 64-bit lanes: the signed
// 32 x 32 products and their sums are the scalar's 64-bit ones, and a logical shift
// by 15 leaves the low 32 bits that the scalar's truncating store keeps. The upper
// halves are never read as values.
struct FourSamples {
    __m256i cq, sq, halves, c, s;
    __m256d sum;
    int first;
};

[[gnu::target("avx2"), gnu::always_inline]] inline FourSamples fourSamplesAt(const HarmonicRun& run, std::uint32_t j)
{
    FourSamples l;
    l.cq = _mm256_cvtepi32_epi64(_mm_load_si128(reinterpret_cast<const __m128i*>(run.cosines + j)));
    l.sq = _mm256_cvtepi32_epi64(_mm_load_si128(reinterpret_cast<const __m128i*>(run.sines + j)));
    // The four samples' windows lie within four columns from the first one's: one
    // load and a permute of its 32-bit halves give each lane its own.
    l.first = run.windows[j];
    const __m256i column = _mm256_cvtepi32_epi64(
        _mm_sub_epi32(_mm_load_si128(reinterpret_cast<const __m128i*>(run.windows + j)), _mm_set1_epi32(l.first)));
    const __m256i twice = _mm256_add_epi64(column, column);
    l.halves = _mm256_or_si256(twice, _mm256_slli_epi64(_mm256_add_epi64(twice, _mm256_set1_epi64x(1)), 32));
    l.c = _mm256_set1_epi64x(32768);
    l.s = _mm256_setzero_si256();
    l.sum = _mm256_setzero_pd();
    return l;
}

// Harmonic m + 1 of the four samples.
template <bool Unity>
[[gnu::target("avx2"), gnu::always_inline]] inline void addHarmonic(FourSamples& l, const HarmonicRun& run, int m,
                                                                  const double* gains)
{
    const __m256i s2 = _mm256_srli_epi64(_mm256_add_epi64(_mm256_mul_epi32(l.c, l.sq), _mm256_mul_epi32(l.s, l.cq)), 15);
    l.c = _mm256_srli_epi64(_mm256_sub_epi64(_mm256_mul_epi32(l.c, l.cq), _mm256_mul_epi32(l.s, l.sq)), 15);
    l.s = s2;
    const __m128i s32 = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(s2, _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6)));
    const __m256d coefficient = _mm256_castps_pd(
        _mm256_permutevar8x32_ps(_mm256_castpd_ps(_mm256_loadu_pd(&run.coefficients[m][l.first])), l.halves));
    __m256d term = _mm256_mul_pd(_mm256_cvtepi32_pd(s32), coefficient);
    if constexpr (!Unity)
        term = _mm256_mul_pd(term, _mm256_set1_pd(gains[m]));
    l.sum = _mm256_add_pd(l.sum, term);
}

// The rotations of one sample form a chain: two groups of four go side by side so
// that their chains overlap.
template <bool Unity>
[[gnu::target("avx2")]] void sumAvx2Lanes(const HarmonicRun& run, std::uint32_t count, const double* gains,
                                          double* values)
{
    const __m256d six = _mm256_set1_pd(6.0);
    std::uint32_t j = 0;
    for (; j + 8 <= count; j += 8) {
        FourSamples a = fourSamplesAt(run, j);
        FourSamples b = fourSamplesAt(run, j + 4);
#pragma GCC unroll 11
        for (int m = 0; m < 11; ++m) {
            addHarmonic<Unity>(a, run, m, gains);
            addHarmonic<Unity>(b, run, m, gains);
        }
        _mm256_storeu_pd(values + j, _mm256_div_pd(a.sum, six));
        _mm256_storeu_pd(values + j + 4, _mm256_div_pd(b.sum, six));
    }
    for (; j + 4 <= count; j += 4) {
        FourSamples a = fourSamplesAt(run, j);
#pragma GCC unroll 11
        for (int m = 0; m < 11; ++m)
            addHarmonic<Unity>(a, run, m, gains);
        _mm256_storeu_pd(values + j, _mm256_div_pd(a.sum, six));
    }
    for (; j < count; ++j)
        values[j] = harmonicSum(run.cosines[j], run.sines[j], &run.coefficients[0][run.windows[j]], HarmonicRun::kStride,
                                gains, Unity);
}

void sumAvx2(const HarmonicRun& run, std::uint32_t count, const double* gains, bool unity, double* values)
{
    if (unity)
        sumAvx2Lanes<true>(run, count, gains, values);
    else
        sumAvx2Lanes<false>(run, count, gains, values);
}

// Eight samples side by side, as FourSamples.
struct EightSamples {
    __m512i cq, sq, column, c, s;
    __m512d sum;
    int first;
};

[[gnu::target("avx512f,avx512dq"), gnu::always_inline]] inline EightSamples eightSamplesAt(const HarmonicRun& run,
                                                                                         std::uint32_t j)
{
    EightSamples l;
    l.cq = _mm512_cvtepi32_epi64(_mm256_load_si256(reinterpret_cast<const __m256i*>(run.cosines + j)));
    l.sq = _mm512_cvtepi32_epi64(_mm256_load_si256(reinterpret_cast<const __m256i*>(run.sines + j)));
    // The eight samples' windows lie within eight columns from the first one's: one
    // load and a permute give each lane its own.
    l.first = run.windows[j];
    l.column = _mm512_cvtepi32_epi64(
        _mm256_sub_epi32(_mm256_load_si256(reinterpret_cast<const __m256i*>(run.windows + j)), _mm256_set1_epi32(l.first)));
    l.c = _mm512_set1_epi64(32768);
    l.s = _mm512_setzero_si512();
    l.sum = _mm512_setzero_pd();
    return l;
}

// Harmonic m + 1 of the eight samples. As for four, but the shift is arithmetic: the
// rotation's values stay within 32784 of 0 (a radius of 32768 that grows by at most
// one unit of rounding a step), so each lane holds the scalar's 32-bit value
// sign-extended, and one conversion of the 64-bit lanes gives its double.
template <bool Unity>
[[gnu::target("avx512f,avx512dq"), gnu::always_inline]] inline void addHarmonic(EightSamples& l,
                                                                              const HarmonicRun& run, int m,
                                                                              const double* gains)
{
    const __m512i s2 = _mm512_srai_epi64(_mm512_add_epi64(_mm512_mul_epi32(l.c, l.sq), _mm512_mul_epi32(l.s, l.cq)), 15);
    l.c = _mm512_srai_epi64(_mm512_sub_epi64(_mm512_mul_epi32(l.c, l.cq), _mm512_mul_epi32(l.s, l.sq)), 15);
    l.s = s2;
    __m512d term = _mm512_mul_pd(_mm512_cvtepi64_pd(s2),
                                 _mm512_permutexvar_pd(l.column, _mm512_loadu_pd(&run.coefficients[m][l.first])));
    if constexpr (!Unity)
        term = _mm512_mul_pd(term, _mm512_set1_pd(gains[m]));
    l.sum = _mm512_add_pd(l.sum, term);
}

// Two groups of eight side by side, as in sumAvx2Lanes.
template <bool Unity>
[[gnu::target("avx512f,avx512dq")]] void sumAvx512Lanes(const HarmonicRun& run, std::uint32_t count,
                                                        const double* gains, double* values)
{
    const __m512d six = _mm512_set1_pd(6.0);
    std::uint32_t j = 0;
    for (; j + 16 <= count; j += 16) {
        EightSamples a = eightSamplesAt(run, j);
        EightSamples b = eightSamplesAt(run, j + 8);
#pragma GCC unroll 11
        for (int m = 0; m < 11; ++m) {
            addHarmonic<Unity>(a, run, m, gains);
            addHarmonic<Unity>(b, run, m, gains);
        }
        _mm512_storeu_pd(values + j, _mm512_div_pd(a.sum, six));
        _mm512_storeu_pd(values + j + 8, _mm512_div_pd(b.sum, six));
    }
    for (; j + 8 <= count; j += 8) {
        EightSamples a = eightSamplesAt(run, j);
#pragma GCC unroll 11
        for (int m = 0; m < 11; ++m)
            addHarmonic<Unity>(a, run, m, gains);
        _mm512_storeu_pd(values + j, _mm512_div_pd(a.sum, six));
    }
    for (; j < count; ++j)
        values[j] = harmonicSum(run.cosines[j], run.sines[j], &run.coefficients[0][run.windows[j]], HarmonicRun::kStride,
                                gains, Unity);
}

void sumAvx512(const HarmonicRun& run, std::uint32_t count, const double* gains, bool unity, double* values)
{
    if (unity)
        sumAvx512Lanes<true>(run, count, gains, values);
    else
        sumAvx512Lanes<false>(run, count, gains, values);
}

// The sines of window points 2p and 2p + 1 for harmonic m + 1, side by side as the
// two 16-bit halves of a 32-bit lane, repeated over 8 lanes so that each is one load.
struct PointPairSines {
    alignas(32) std::int32_t q[11][6][8];
    constexpr PointPairSines() : q{}
    {
        for (int m = 0; m < 11; ++m)
            for (int p = 0; p < 6; ++p)
                for (int lane = 0; lane < 8; ++lane)
                    q[m][p][lane] = static_cast<std::int32_t>(
                        static_cast<std::uint16_t>(kHarmonicSines.q[2 * p][m]) |
                        static_cast<std::uint32_t>(static_cast<std::uint16_t>(kHarmonicSines.q[2 * p + 1][m])) << 16);
    }
};
constexpr PointPairSines kPointPairSines{};

// Eight samples' coefficients from the pairs of points of their windows, gathered:
// pairs[p] holds points 2p and 2p + 1 of each lane's window.
[[gnu::target("avx2"), gnu::always_inline]] inline void coefficientsOfPairs(const __m256i* pairs, HarmonicRun& run,
                                                                          std::uint32_t j)
{
    const __m256d scale = _mm256_set1_pd(0x1p-27);
#pragma GCC unroll 11
    for (int m = 0; m < 11; ++m) {
        const auto* sines = reinterpret_cast<const __m256i*>(kPointPairSines.q[m]);
        __m256i sum = _mm256_madd_epi16(pairs[0], _mm256_load_si256(sines));
#pragma GCC unroll 5
        for (int p = 1; p < 6; ++p)
            sum = _mm256_add_epi32(sum, _mm256_madd_epi16(pairs[p], _mm256_load_si256(sines + p)));
        _mm256_store_pd(&run.coefficients[m][j], _mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(sum)), scale));
        _mm256_store_pd(&run.coefficients[m][j + 4],
                        _mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(sum, 1)), scale));
    }
}

// pairs[p] gets points 2p and 2p + 1 of each of the windows that start at starts[j] ..
// starts[j + 7], the two 16-bit halves of a 32-bit lane; 0 for a window before the
// block's start.
[[gnu::target("avx2"), gnu::always_inline]] inline void gatherPointPairs(const unsigned char* block,
                                                                       const std::int64_t* starts, std::uint32_t j,
                                                                       __m256i* pairs)
{
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(starts + j));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(starts + j + 4));
    const std::int64_t first = starts[j];
    const __m256i firstAll = _mm256_set1_epi64x(first);
    const bool consecutive =
        first > 0 &&
        _mm256_movemask_epi8(_mm256_and_si256(
            _mm256_cmpeq_epi64(low, _mm256_add_epi64(firstAll, _mm256_setr_epi64x(0, 1, 2, 3))),
            _mm256_cmpeq_epi64(high, _mm256_add_epi64(firstAll, _mm256_setr_epi64x(4, 5, 6, 7))))) == -1;
    if (consecutive) {
        // Windows one point apart, as below one point per sample they are: the pairs
        // of window k lie 2k bytes on, so two loads a point apart hold all eight, the
        // even windows' pairs in one and the odd windows' in the other.
        const unsigned char* at = block + 2 * first;
        for (int p = 0; p < 6; ++p) {
            const __m128i even = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 4 * p));
            const __m128i odd = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 4 * p + 2));
            pairs[p] = _mm256_setr_m128i(_mm_unpacklo_epi32(even, odd), _mm_unpackhi_epi32(even, odd));
        }
        return;
    }
    // Windows before the block's start read nothing and sum to 0.
    const __m128i lowMask = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(
        _mm256_cmpgt_epi64(low, _mm256_setzero_si256()), _mm256_setr_epi32(0, 2, 4, 6, 0, 0, 0, 0)));
    const __m128i highMask = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(
        _mm256_cmpgt_epi64(high, _mm256_setzero_si256()), _mm256_setr_epi32(0, 2, 4, 6, 0, 0, 0, 0)));
    for (int p = 0; p < 6; ++p) {
        const __m256i step = _mm256_set1_epi64x(2 * p);
        const __m128i a = _mm256_mask_i64gather_epi32(_mm_setzero_si128(), reinterpret_cast<const int*>(block),
                                                      _mm256_add_epi64(low, step), lowMask, 2);
        const __m128i b = _mm256_mask_i64gather_epi32(_mm_setzero_si128(), reinterpret_cast<const int*>(block),
                                                      _mm256_add_epi64(high, step), highMask, 2);
        pairs[p] = _mm256_inserti128_si256(_mm256_castsi128_si256(a), b, 1);
    }
}

[[gnu::target("avx2")]] void coefficients16Avx2(const unsigned char* block, const std::int64_t* starts,
                                                std::uint32_t count, HarmonicRun& run)
{
    std::uint32_t j = 0;
    for (; j + 8 <= count; j += 8) {
        __m256i pairs[6];
        gatherPointPairs(block, starts, j, pairs);
        coefficientsOfPairs(pairs, run, j);
    }
    Interpolator window;
    windowCoefficients<2>(window, block, starts, j, count, run);
}
#endif

} // namespace

SimdKernels simdKernels(SimdPath path)
{
#if defined(__x86_64__)
    switch (path) {
    case SimdPath::Avx512:
        // The window coefficients of eight lanes of 16-bit pairs are as fast as any
        // wider kind tried.
        return {cosSinAvx512, sumAvx512, coefficients16Avx2};
    case SimdPath::Avx2:
        return {cosSinAvx2, sumAvx2, coefficients16Avx2};
    case SimdPath::Baseline:
        break;
    }
#endif
    (void)path;
    return {cosSinBaseline, sumBaseline, nullptr};
}

bool simdPathAvailable(SimdPath path)
{
    switch (path) {
    case SimdPath::Baseline:
        return true;
#if defined(__x86_64__)
    case SimdPath::Avx2:
        return __builtin_cpu_supports("avx2");
    case SimdPath::Avx512:
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq");
#endif
    default:
        return false;
    }
}

std::vector<SimdPath> availableSimdPaths()
{
    std::vector<SimdPath> paths;
    for (const SimdPath path : {SimdPath::Baseline, SimdPath::Avx2, SimdPath::Avx512})
        if (simdPathAvailable(path))
            paths.push_back(path);
    return paths;
}

SimdPath simdPathInForce()
{
    if (const char* name = std::getenv("ORLIM_SIMD")) {
        if (const auto path = simdPathNamed(name); path && simdPathAvailable(*path))
            return *path;
    }
    return availableSimdPaths().back();
}

std::string_view simdPathName(SimdPath path)
{
    switch (path) {
    case SimdPath::Avx2:
        return "avx2";
    case SimdPath::Avx512:
        return "avx512";
    default:
        return "baseline";
    }
}

std::optional<SimdPath> simdPathNamed(std::string_view name)
{
    for (const SimdPath path : {SimdPath::Baseline, SimdPath::Avx2, SimdPath::Avx512})
        if (simdPathName(path) == name)
            return path;
    return std::nullopt;
}

} // namespace orlim
