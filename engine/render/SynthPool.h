#pragma once
// Note synthesis on all cores: a few worker threads owned by one render pass that run
// only the synthesis proper (NoteSynth::render) of notes the render thread prepared.
// Everything that enters a plug-in or reads the document stays on the render thread;
// a job carries its own copy of the sample block, its prepared note and its own note
// buffer, so a worker touches nothing else. The render thread hands jobs out in note
// order and takes them back in the same order, so what it mixes is what one thread
// would have mixed; while it waits for one, it renders others itself.
//
// The workers and the render thread meet only through each job's atomic state and
// one atomic counter of handed-out jobs (waiting is the atomics' wait, no lock).

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "engine/render/NoteSynth.h"

namespace orlim {

struct NoteJob {
    enum State : int { Free, Ready, Taken, Done };
    // Atomic: Free and Ready are set by the render thread, Taken and Done by whoever
    // runs the job.
    std::atomic<int> state{Free};
    // Atomic: set by the render thread before Ready; workers take the lowest first.
    std::atomic<std::uint64_t> sequence{0};
    // Written by the render thread before Ready, read by the one that runs the job:
    PreparedNote note;
    NoteSynth synth;
    std::vector<unsigned char> block; // the copy of the plug-in's block a worker reads
    const void* points = nullptr;     // the block to render: the copy or the plug-in's
    // Written by the one that runs the job, read by the render thread after Done:
    NoteSynth::Result result = NoteSynth::Result::Skipped;
};

class SynthPool {
public:
    // `workers` threads besides the render thread (0: every job runs when handed out)
    // and `slots` jobs; `stop` is the pass's stop word.
    SynthPool(unsigned workers, unsigned slots, const std::atomic<std::int32_t>& stop);
    ~SynthPool();
    SynthPool(const SynthPool&) = delete;
    SynthPool& operator=(const SynthPool&) = delete;

    unsigned slots() const { return static_cast<unsigned>(jobs_.size()); }
    NoteJob& job(unsigned index) { return *jobs_[index]; }
    bool hasWorkers() const { return !workers_.empty(); }

    // Hands out a prepared job (its state Free): a worker renders it.
    void start(NoteJob& job);
    // Returns when `job` is rendered: runs it on the calling thread when no worker has
    // taken it yet, and other jobs no worker has taken while a worker renders it.
    void finish(NoteJob& job);

private:
    // Ready to Taken; false when someone else took the job first.
    static bool take(NoteJob& job);
    void work();
    void run(NoteJob& job);
    NoteJob* oldestReady();

    const std::atomic<std::int32_t>& stop_;
    std::vector<std::unique_ptr<NoteJob>> jobs_;
    std::vector<std::thread> workers_;
    std::uint64_t nextSequence_ = 0;   // render thread only
    std::atomic<std::uint32_t> started_{0}; // jobs handed out; workers wait on it
    std::atomic<bool> quit_{false};
};

} // namespace orlim
