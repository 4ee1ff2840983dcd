#pragma once
// The render pass: turns a range of a Durad into one continuous stream of PCM bytes
// in the request's wave format. It walks the range tick by tick; for every note that
// starts on an audible track it asks the track's source plug-in for a sample, has the
// note synthesized, passes it through the track's effects and mixes it into the mix
// buffer, and writes finished stretches into the stream every 80 ms of music.
//
// With more than one thread the heavy half of each note's synthesis runs on the
// pass's worker pool while the pass prepares the next notes; notes and flushes wait in
// a queue of actions that the pass carries out in the order it planned them, so the
// mix, the stream and the plug-ins' calls per plug-in are what one thread gives.
//
// Threads: the pass runs on the thread that calls it (playback and wave saving start
// one of their own). It reads the Durad without a lock, so nobody may change it
// meanwhile, and moves the tracks' note cursors. It talks to its starter and to the
// consumer of the stream only through the context's atomic words. One pass at a time
// per process: passes share the effect plug-ins and the jitter sequence.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "engine/model/Durad.h"
#include "engine/render/MixBuffer.h"
#include "engine/render/Mixer.h"
#include "engine/render/NoteSynth.h"
#include "engine/render/PluginCache.h"
#include "engine/render/RenderContext.h"
#include "engine/render/SynthPool.h"
#include "plugin-api/SampleRequest.h"

namespace orlim {

class RenderPass {
public:
    // The context must carry its request, with a Durad, and its stream.
    explicit RenderPass(RenderContext& context);
    RenderPass(const RenderPass&) = delete;
    RenderPass& operator=(const RenderPass&) = delete;

    // Renders the whole range, or until `stop` is set or an error ends the pass, and
    // writes the final flush. Clears `running` as its very last action.
    void run();

    // The largest capacity the mix buffer reached, in bytes.
    std::size_t peakMixCapacity() const { return peakMixCapacity_; }

private:
    // A step the pass planned and carries out in order: mixing a note (its job) or
    // writing a stretch of the mix into the stream.
    struct Action {
        NoteJob* job = nullptr;     // the note's, or null for a flush
        std::uint64_t bytes = 0;    // a flush's bytes; a note's samples as its source answered
        std::int64_t time = 0;      // a flush's time or a note's start, ms
        std::uint64_t tick = 0;     // the position it was planned at
        std::uint64_t offset = 0;   // a note's first frame in the mix buffer
        const Note* note = nullptr; // a note's
        Track* track = nullptr;
        std::size_t capacity = 0;   // values one reused note buffer would hold by now
    };

    bool stopped() const;
    void renderTrackNotes(Track& track, int index, std::uint32_t position);
    void renderNote(const Note& note, Track& track, int index, const SourceNode& source);
    // The effect chain; the buffer to mix, or null when the pass is to stop.
    const std::int32_t* treatNote(const Note& note, Track& track, NoteJob& job);
    // Writes `bytes` bytes from the front of the mix buffer (zeros beyond its fill).
    void emit(std::uint64_t bytes);
    // Plans writing the mix up to `time`.
    void flushTo(std::int64_t time);
    // Writes `bytes` bytes of the mix, which reach up to `time`.
    void flushTo(std::int64_t time, std::uint64_t bytes);
    void finalFlush(std::int64_t time);
    std::int64_t timeOfTick(std::uint64_t position);
    void report(const std::string& text, bool fromEffect);
    void noteMixCapacity();
    // The queue of planned actions.
    void plan(const Action& action);
    void carryOutFirst();
    void carryOutAll();
    void carryOut(const Action& action);
    void mixJob(const Action& action);
    NoteJob& freeJob();
    // Points the job at the block it is to render, a copy when a worker renders it;
    // false when the copy cannot be made.
    bool keepBlock(NoteJob& job, const void* block);

    static constexpr unsigned kActions = 256;

    RenderContext& context_;
    PlayRequest& request_;
    Durad& music_;
    OutputLayout layout_;
    std::uint32_t rate_ = 0;
    bool usable_ = false;
    std::int64_t plannedMs_ = 0; // time up to which flushes are planned
    std::int64_t flushedMs_ = 0; // time up to which the stream is written
    std::uint64_t tick_ = 0;     // the position being planned
    std::uint64_t endTick_ = std::numeric_limits<std::uint64_t>::max(); // after an action stopped the pass
    bool ended_ = false; // an error under StopOnError ends the pass
    MixBuffer mix_;
    std::optional<SynthPool> pool_;
    // The most values any note buffer was made to hold: an effect may lengthen a note
    // into the whole buffer, so each job's buffer is made as large before its effects.
    std::size_t synthCapacity_ = 0;
    unsigned nextJob_ = 0;
    Action actions_[kActions];
    unsigned firstAction_ = 0;
    unsigned actionCount_ = 0;
    std::optional<PluginCache> sources_; // made by the first note, freed at the end
    SampleRequest sample_{};
    std::size_t peakMixCapacity_ = 0;
};

// Threads a pass synthesizes notes on when its context names none: the settings value
// "PLAYER"/"THREADS" of the editor, 0 or absent meaning every core.
unsigned renderThreads();

// The pass for context.request into context.stream on the calling thread: the
// thread procedure of playback and wave saving. Without a request, a Durad or a
// stream it only clears `running`.
void runRenderPass(RenderContext& context);

// Prepares `context` for a pass over `request` (a new stream, the counters at 0,
// startMs, stop clear, running set) and runs the pass on the calling thread. False,
// rendering nothing, without a Durad or when the stream cannot be made.
bool renderSynchronously(RenderContext& context, PlayRequest& request);

} // namespace orlim
