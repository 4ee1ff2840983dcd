/*
 * Renders prepared note jobs on worker threads and on the calling thread. A job goes Free, Ready,
 * Taken, Done. Whoever wins the compare-exchange from Ready to Taken renders it; workers and
 * finish pick the lowest sequence first. Workers sleep on the started_ counter, and the destructor
 * wakes and joins them.
 */
#include "engine/render/SynthPool.h"

namespace orlim {

SynthPool::SynthPool(unsigned workers, unsigned slots, const std::atomic<std::int32_t>& stop) : stop_(stop)
{
    for (unsigned i = 0; i < slots; ++i)
        jobs_.push_back(std::make_unique<NoteJob>());
    for (unsigned i = 0; i < workers; ++i)
        workers_.emplace_back([this] { work(); });
}

SynthPool::~SynthPool()
{
    quit_.store(true);
    // Changing the counter makes each sleeping worker's wait return, so it sees quit_ and leaves
    // its loop.
    started_.fetch_add(1);
    started_.notify_all();
    for (std::thread& worker : workers_)
        worker.join();
}

void SynthPool::start(NoteJob& job)
{
    job.sequence.store(nextSequence_++, std::memory_order_relaxed);
    if (workers_.empty()) {
        run(job);
        return;
    }
    // Release order makes note, points and sequence visible to whichever thread takes the job
    // after reading Ready.
    job.state.store(NoteJob::Ready, std::memory_order_release);
    started_.fetch_add(1, std::memory_order_release);
    started_.notify_one();
}

bool SynthPool::take(NoteJob& job)
{
    int expected = NoteJob::Ready;
    return job.state.compare_exchange_strong(expected, NoteJob::Taken, std::memory_order_acquire);
}

void SynthPool::finish(NoteJob& job)
{
    if (take(job))
        run(job);
    // While a worker renders this note, the calling thread renders the next ones
    // instead of waiting: otherwise it only mixes, and the cores take turns.
    while (job.state.load(std::memory_order_acquire) != NoteJob::Done) {
        if (NoteJob* next = oldestReady(); next && take(*next)) {
            run(*next);
            continue;
        }
        // Reloaded before waiting: the wait returns only once the state differs from the value
        // passed, so an old value would not block.
        const int state = job.state.load(std::memory_order_acquire);
        if (state != NoteJob::Done)
            job.state.wait(state, std::memory_order_acquire);
    }
}

void SynthPool::run(NoteJob& job)
{
    job.result = job.synth.render(job.note, job.points, stop_);
    job.state.store(NoteJob::Done, std::memory_order_release);
    job.state.notify_all();
}

NoteJob* SynthPool::oldestReady()
{
    NoteJob* oldest = nullptr;
    for (const auto& job : jobs_)
        if (job->state.load(std::memory_order_acquire) == NoteJob::Ready &&
            (!oldest || job->sequence.load(std::memory_order_relaxed) < oldest->sequence.load(std::memory_order_relaxed)))
            oldest = job.get();
    return oldest;
}

void SynthPool::work()
{
    std::uint32_t seen = started_.load(std::memory_order_acquire);
    while (!quit_.load(std::memory_order_acquire)) {
        NoteJob* job = oldestReady();
        if (job && take(*job)) {
            run(*job);
            continue;
        }
        // A Ready job that another thread took first means others may remain, so the search
        // repeats at once.
        if (!job) {
            started_.wait(seen, std::memory_order_acquire);
            seen = started_.load(std::memory_order_acquire);
        }
    }
}

} // namespace orlim
