// What the runs over many entries share: the worker threads and the jobs
// they decode, and the caller's ticks and cancel. Internal to the archive
// library; SprRun.cpp, SprTestRun.cpp and SprReadRun.cpp hold the runs.
#pragma once

#include "SprReader.h"
#include "SprRun.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace SprRunDetail {

// A packed entry smaller than this is decoded on the caller's thread: handing
// it to a worker would cost more than decoding it.
constexpr std::uint32_t HandOffSize = 64 * 1024;

// Thrown through a decoding when the run is cancelled.
struct ECutOff {};

using TClock = std::chrono::steady_clock;

// Threads beside the caller's in a run whose caller decodes as well: one
// fewer than the run's workers.
unsigned HelperThreads(unsigned Asked);
// Threads beside the caller's in a run whose caller only hands on what the
// workers decode: as many as the run's workers, none for a run on one.
unsigned ReadingThreads(unsigned Asked);

// Tells OnError, when set, of a job's error, which is a runtime error.
template <class TOnError>
void TellError(const std::exception_ptr& Error, int Index, const TOnError& OnError) {
    try {
        std::rethrow_exception(Error);
    } catch (const std::runtime_error& error) {
        if (OnError)
            OnError(Index, error);
    }
}

// A run's caller tells entries at most this far behind the one it starts.
constexpr std::size_t MostPending = 1024;

} // namespace SprRunDetail

using SprRunDetail::TClock;

// One entry of a run between its start on the caller's thread and the
// events that tell how it went.
struct TSprReader::TRunJob {
    int Index = 0;
    // Extraction: the file made for it and where, and its path's judgement.
    TFileStream Dest;
    TDiskName Relative;
    TSprEntryCheck PathDamage;
    TSprMethod Method;
    // Set by whoever did the work; Done last.
    std::optional<TSprSkipReason> Skip;
    TSprEntryResult Result;
    std::exception_ptr Error;
    bool CutOff = false;
    bool Done = false;
    // Reading: decoded by a worker ahead of the caller, and the content not
    // yet handed to the caller.
    bool Ahead = false;
    std::deque<std::vector<std::uint8_t>> Pieces;
    std::size_t Held = 0;
};

// The worker threads of one run and the caller's side of their work: jobs go
// out in entry order, come back in any order, and the caller waits for them
// with its ticks going on.
//
// Waking a thread costs more than many a small job, so nobody is woken for
// nothing: a few jobs per worker are queued, so that workers find the next
// one without waiting, and a caller sleeps only until the one job it waits
// for is done.
class TSprReader::TRunPool {
  public:
    // Depth 0: four jobs per worker.
    TRunPool(unsigned Workers, std::function<void(TRunJob&)> Work, std::size_t Depth = 0)
        : FWork(std::move(Work)),
          FDepth(Depth > 0 ? std::max<std::size_t>(Depth, Workers) : 4 * std::size_t(Workers)) {
        for (unsigned i = 0; i < Workers; ++i)
            FThreads.emplace_back([this](std::stop_token Stop) { Serve(Stop); });
    }
    ~TRunPool() {
        // Under the mutex, so that no worker misses the stop between looking
        // at the queue and waiting.
        {
            const std::lock_guard lock(FMutex);
            for (std::jthread& thread : FThreads)
                thread.request_stop();
        }
        FWorkReady.notify_all();
    }

    // No room for another job.
    bool Full() {
        const std::lock_guard lock(FMutex);
        return FBusy >= FDepth;
    }
    void Give(TRunJob* Job) {
        std::unique_lock lock(FMutex);
        GiveLocked(*Job, lock);
    }
    // Gives Job to the workers, not done from then on, if they have room for
    // it; false leaves it to the caller.
    bool Take(TRunJob& Job) {
        std::unique_lock lock(FMutex);
        if (FBusy >= FDepth)
            return false;
        Job.Done = false;
        GiveLocked(Job, lock);
        return true;
    }
    // Waits until a tick is due or Job is done.
    void Wait(TClock::time_point Until, const TRunJob& Job) {
        std::unique_lock lock(FMutex);
        if (Job.Done)
            return;
        FAwaited = &Job;
        FChanged.wait_until(lock, Until, [&] { return Job.Done; });
        FAwaited = nullptr;
    }
    // Waits, the pool's mutex held by Lock, until Ready holds.
    template <class TReady> void Wait(std::unique_lock<std::mutex>& Lock, TReady Ready) {
        ++FOthersWaiting;
        FChanged.wait(Lock, Ready);
        --FOthersWaiting;
    }
    // Wakes whoever waits on a job's state after it changed.
    void Notify() { FChanged.notify_all(); }
    std::mutex& Mutex() { return FMutex; }

  private:
    // Queues Job and lets go of the lock, waking a worker that sleeps.
    void GiveLocked(TRunJob& Job, std::unique_lock<std::mutex>& Lock) {
        FQueue.push_back(&Job);
        ++FBusy;
        const bool wake = FSleeping > 0;
        Lock.unlock();
        if (wake)
            FWorkReady.notify_one();
    }

    void Serve(std::stop_token Stop) {
        std::unique_lock lock(FMutex);
        while (true) {
            ++FSleeping;
            FWorkReady.wait(lock, [&] { return Stop.stop_requested() || !FQueue.empty(); });
            --FSleeping;
            if (FQueue.empty())
                return;
            TRunJob* job = FQueue.front();
            FQueue.pop_front();
            lock.unlock();
            FWork(*job);
            lock.lock();
            job->Done = true;
            --FBusy;
            if (job == FAwaited || FOthersWaiting > 0)
                FChanged.notify_all();
        }
    }

    std::function<void(TRunJob&)> FWork;
    const std::size_t FDepth;
    std::mutex FMutex;
    std::condition_variable_any FWorkReady;
    std::condition_variable_any FChanged;
    std::deque<TRunJob*> FQueue;
    std::size_t FBusy = 0;
    std::size_t FSleeping = 0;
    // The job the caller sleeps for, and how many others wait for any change.
    const TRunJob* FAwaited = nullptr;
    std::size_t FOthersWaiting = 0;
    std::vector<std::jthread> FThreads;
};

// What the caller's thread keeps of a run: the ticks and the cancel that
// they may bring, and the bytes done so far by every thread.
struct TSprReader::TRunControl {
    const TSprRunEvents& Events;
    std::atomic<bool> Cancel{false};
    std::atomic<std::uint64_t> Bytes{0};
    TClock::time_point NextTick = TClock::now() + SprTickInterval;

    explicit TRunControl(const TSprRunEvents& RunEvents) : Events(RunEvents) {}

    // Cancels the run when the caller's side leaves it early (an exception
    // from an event), so that the workers stop before their jobs go.
    struct TLeaving {
        TRunControl& Control;
        TRunPool& Pool;
        ~TLeaving() {
            {
                const std::lock_guard lock(Pool.Mutex());
                Control.Cancel = true;
            }
            Pool.Notify();
        }
    };

    // Tells what is finished and ticks until at most Most jobs are untold.
    template <class TTell>
    void WaitFor(TRunPool& Pool, const std::deque<std::unique_ptr<TRunJob>>& Pending,
                 std::size_t Most, TTell TellFinished) {
        while (true) {
            TellFinished();
            Tick();
            if (Pending.size() <= Most)
                return;
            Pool.Wait(NextTick, *Pending.front());
        }
    }

    // On the caller's thread: tells the bytes once a tick is due, until the
    // run is cancelled; the workers then stop within a piece, and the caller
    // is not asked again while it waits for them.
    void Tick() {
        if (!Events.OnTick || Cancel || TClock::now() < NextTick)
            return;
        if (Events.OnTick(Bytes.load()))
            Cancel = true;
        NextTick = TClock::now() + SprTickInterval;
    }
};
