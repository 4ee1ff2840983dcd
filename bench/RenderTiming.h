#pragma once
// Times whole renders of a request in one thread's pass, and reports how many times
// faster than real time they ran and how many megabytes they made.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "engine/render/RenderPass.h"
#include "engine/render/RenderState.h"

namespace orlim::bench {

// `seconds`: how long the requested music plays. The pass writes the clamped end back.
inline void timeRenders(benchmark::State& state, PlayRequest& request, double seconds)
{
    double rendering = 0.0;
    std::int64_t bytes = 0;
    for (auto _ : state) {
        resetRenderState();
        RenderContext context;
        const auto begun = std::chrono::steady_clock::now();
        renderSynchronously(context, request);
        rendering += std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
        bytes = context.renderedBytes;
    }
    state.counters["realtime"] = seconds * static_cast<double>(state.iterations()) / rendering;
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

} // namespace orlim::bench
