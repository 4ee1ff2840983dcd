#pragma once
// The plug-in's own effects on one note: a feedback echo and a small reverb after
// Schroeder and Moorer (eight damped feedback combs in parallel, then four allpasses
// in series). Both lengthen the note by a tail of at most two seconds, which fades
// out over its last 50 ms so that it ends in silence however much sound is left.
//
// The arithmetic is double precision in a fixed order and every delay line starts
// silent for each note, so the same note gives the same values on every run. Values
// are stored truncated toward zero and saturated at the output's full scale, as the
// mixer stores its sums.
//
// Render thread only. Buffers grow between notes when a longer note or a higher
// rate needs more room; the per-sample loops allocate nothing.

#include <cstdint>
#include <vector>

#include "plugin-api/SampleRequest.h"
#include "plugins/effect/EffectRecord.h"

namespace orlim::effect {

// The longest tail the effects add to a note.
inline constexpr std::uint32_t kMaxTailMs = 2000;

// Samples added to a note of these settings at `rate` Hz: 0 without echo or reverb.
std::uint32_t tailSamples(const EffectSettings& settings, std::uint32_t rate);

class NoteEffects {
public:
    // Treats the note in `buffer` (request.totalSamples values) with the echo and
    // reverb of `record`. Without either it returns `buffer` untouched. Otherwise it
    // returns its own buffer holding the note and its tail, valid until the next call,
    // and raises request.totalSamples to that length; null when the buffer cannot be
    // had.
    std::int32_t* treat(const void* record, SampleRequest& request, std::int32_t* buffer);

private:
    // Makes room for `samples` output values and `lineValues` delay-line values.
    bool reserve(std::size_t samples, std::size_t lineValues);

    std::vector<std::int32_t> output_;
    std::vector<double> lines_;
};

} // namespace orlim::effect
