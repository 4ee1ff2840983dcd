#pragma once
// Requests to source plug-ins, built the way the engine builds them.

#include <cstdint>
#include <vector>

#include "plugin-api/Entries.h"
#include "plugin-api/SampleRequest.h"

namespace orlim::testing {

inline SampleRequest noteRequest(int pitch, int loudness = 0, std::uint32_t totalSamples = 44100,
                                 std::uint32_t outRate = 44100)
{
    SampleRequest request{};
    request.pitch = static_cast<std::int16_t>(pitch);
    request.loudness = static_cast<std::int16_t>(loudness);
    request.outBytes = 2;
    request.outRate = outRate;
    request.totalSamples = totalSamples;
    return request;
}

// A test plug-in's answer: a block of 16-bit points at the output rate, sounding at the
// note's own pitch with no envelope, filter or modulation, looping over its first
// `loop` points; `length` points in all.
inline void answerPlainLoop(SampleRequest& request, std::uint32_t loop, std::uint32_t length)
{
    request.noteOff = request.totalSamples;
    request.delayEnd = 0;
    request.attackEnd = 0;
    request.holdEnd = 0;
    request.decayEnd = 0;
    request.levelStart = 0;
    request.levelAttack = 0;
    request.levelHold = 0;
    request.levelDecay = 0;
    request.levelNoteOff = 0;
    request.tremoloDelay = 0;
    request.vibratoDelay = 0;
    request.tremoloRate = 0;
    request.vibratoRate = 0;
    request.tremoloDepth = 0;
    request.vibratoDepth = 0;
    request.cutoff = 0;
    request.rootPitch = request.pitch;
    request.attenuation = 0;
    request.sampleBytes = 2;
    request.sampleRate = request.outRate;
    request.startOffset = 0;
    request.sampleLength = length;
    request.loopStart = 0;
    request.loopEnd = loop;
}

inline const SourceEntry* asEntry(const std::vector<std::uint8_t>& record)
{
    return reinterpret_cast<const SourceEntry*>(record.data());
}

} // namespace orlim::testing
