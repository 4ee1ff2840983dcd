#pragma once
// The interpolator's steps for a run of output samples at once: the scaled cosine and
// sine of each sample's angle by the short series, then the sines of the 11 harmonics
// by fixed-point rotation and their weighted sum. Neighbouring samples do not depend
// on each other here, so the vector paths compute 4 or 8 samples side by side. Every path does the
// same integer products and the same double operations in the same order, so every
// path gives the same bits (floating-point contraction is off for the whole build).
//
// The path is picked once per NoteSynth: the best the processor has, unless the
// environment variable ORLIM_SIMD names another ("baseline", "avx2", "avx512"), which
// lets the tests compare the paths on one machine. Render thread, no allocation.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/render/Interpolator.h"

namespace orlim {

enum class SimdPath { Baseline, Avx2, Avx512 };

// The longest run the kernels take.
inline constexpr std::uint32_t kHarmonicRun = 64;

// One run: per harmonic m and window k the scaled coefficient of the run's k-th
// distinct window, per sample j the column of its window, its angle and the angle's
// scaled cosine and sine. Below one point per sample neighbouring samples read the
// same window, and its coefficients are computed once.
struct HarmonicRun {
    // Rows a little longer than a run: the vector paths read up to 8 columns from a
    // sample's window on, and the 11 coefficients of one window do not fall on
    // addresses 4096 bytes apart, which the processor mistakes for a store and a load
    // of the same place.
    static constexpr std::size_t kStride = kHarmonicRun + 8;
    alignas(64) double coefficients[11][kStride];
    // Sample j's window is column windows[j]: 0 for the first sample, and each the same
    // as the previous sample's or the next column.
    alignas(64) std::int32_t windows[kHarmonicRun];
    alignas(64) double thetas[kHarmonicRun];
    alignas(64) std::int32_t cosines[kHarmonicRun];
    alignas(64) std::int32_t sines[kHarmonicRun];
};

// Columns from .. count - 1 of `run`'s coefficients, one window at a time through
// `window`: column k for the window of points starts[k] .. starts[k] + 11 of a block of
// `Bytes`-byte points, 0 for a window before the block's start.
template <int Bytes>
void windowCoefficients(Interpolator& window, const unsigned char* block, const std::int64_t* starts,
                        std::uint32_t from, std::uint32_t count, HarmonicRun& run)
{
    for (std::uint32_t k = from; k < count; ++k) {
        if (starts[k] > 0) {
            window.moveTo<Bytes>(starts[k], block);
            const double* scaled = window.scaled();
            for (int m = 0; m < Interpolator::kHarmonics; ++m)
                run.coefficients[m][k] = scaled[m];
        } else {
            for (int m = 0; m < Interpolator::kHarmonics; ++m)
                run.coefficients[m][k] = 0.0;
        }
    }
}

// Writes the interpolated values of samples 0 .. count - 1 of `run` into `values`.
using HarmonicKernel = void (*)(const HarmonicRun& run, std::uint32_t count, const double* gains, bool unity,
                                double* values);

// Fills the cosines and sines of samples 0 .. count - 1 of `run` from their angles as
// seriesCosSin does; bit j of the result is set where the series leaves sample j to
// the library functions.
using CosSinKernel = std::uint64_t (*)(HarmonicRun& run, std::uint32_t count);

// Fills columns 0 .. count - 1 of the coefficients of `run` for windows of a block of
// 16-bit points: window k holds points starts[k] .. starts[k] + 11, and a window whose
// start is 0 or below gets coefficients of 0. The sums are the window's
// integer sums (any order gives the same integers) scaled as the window scales them.
using Coefficients16Kernel = void (*)(const unsigned char* block, const std::int64_t* starts, std::uint32_t count,
                                      HarmonicRun& run);

struct SimdKernels {
    CosSinKernel cosSin;
    HarmonicKernel sums;
    // Null on the baseline path, where the interpolator's window computes them.
    Coefficients16Kernel coefficients16;
};

SimdKernels simdKernels(SimdPath path);

// Whether this processor (and its operating system) runs the path.
bool simdPathAvailable(SimdPath path);
// Every path available here, baseline first.
std::vector<SimdPath> availableSimdPaths();
// The path ORLIM_SIMD asks for when it is available, else the best available one.
SimdPath simdPathInForce();

std::string_view simdPathName(SimdPath path);
std::optional<SimdPath> simdPathNamed(std::string_view name);

} // namespace orlim
