// What the runs over many entries share: the worker threads and the jobs
// they decode, and the caller's ticks and cancel. Internal to the archive
// library; SprRun.cpp, SprTestRun.cpp and SprReadRun.cpp hold the runs.
#pragma once

#include "SprReader.h"
#include "SprRun.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace SprRunDetail {

// A packed entry smaller than this is decoded on the caller's thread: handing
// it to a worker would cost more than decoding it.
constexpr std::uint32_t HandOffSize = 64 * 1024;

// Thrown through a decoding when the run is cancelled.
struct ECutOff {};

using TClock = std::chrono::steady_clock;

// Threads beside the caller's: none for a run on one thread.
// Threads beside the caller's: none for a run on one thread.
unsigned HelperThreads(unsigned Asked);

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
class TSprReader::TRunPool {
  public:
    TRunPool(unsigned Workers, std::function<void(TRunJob&)> Work) : FWork(std::move(Work)) {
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
        FChanged.notify_all();
    }

    bool Idle() const { return FThreads.empty(); }
    // Room for another job: one per worker.
    bool Full() {
        const std::lock_guard lock(FMutex);
        return FullLocked();
    }
    void Give(TRunJob* Job) {
        {
            const std::lock_guard lock(FMutex);
            FQueue.push_back(Job);
            ++FBusy;
        }
        FChanged.notify_all();
    }
    // Waits until a tick is due, or All ? the front job is done : there is
    // room for another.
    void Wait(TClock::time_point Until, bool All,
              const std::deque<std::unique_ptr<TRunJob>>& Pending) {
        std::unique_lock lock(FMutex);
        FChanged.wait_until(lock, Until, [&] {
            return All ? Pending.empty() || Pending.front()->Done : !FullLocked();
        });
    }
    // Waits, the pool's mutex held by Lock, until Ready holds.
    template <class TReady> void Wait(std::unique_lock<std::mutex>& Lock, TReady Ready) {
        FChanged.wait(Lock, Ready);
    }
    // Wakes whoever waits on a job's state after it changed.
    void Notify() { FChanged.notify_all(); }
    std::mutex& Mutex() { return FMutex; }

  private:
    bool FullLocked() const { return FBusy >= FThreads.size(); }

    void Serve(std::stop_token Stop) {
        while (true) {
            TRunJob* job;
            {
                std::unique_lock lock(FMutex);
                FChanged.wait(lock, [&] { return Stop.stop_requested() || !FQueue.empty(); });
                if (FQueue.empty())
                    return;
                job = FQueue.front();
                FQueue.pop_front();
            }
            FWork(*job);
            {
                const std::lock_guard lock(FMutex);
                job->Done = true;
                --FBusy;
            }
            FChanged.notify_all();
        }
    }

    std::function<void(TRunJob&)> FWork;
    std::mutex FMutex;
    std::condition_variable_any FChanged;
    std::deque<TRunJob*> FQueue;
    std::size_t FBusy = 0;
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

    // Tells what is finished and ticks, until the pool has room for another
    // job or, with All, until every job is told.
    template <class TTell>
    void WaitFor(TRunPool& Pool, const std::deque<std::unique_ptr<TRunJob>>& Pending, bool All,
                 TTell TellFinished) {
        while (true) {
            TellFinished();
            Tick();
            if (All ? Pending.empty() : !Pool.Full())
                return;
            Pool.Wait(NextTick, All, Pending);
        }
    }

    // On the caller's thread: tells the bytes once a tick is due.
    void Tick() {
        if (!Events.OnTick || TClock::now() < NextTick)
            return;
        if (Events.OnTick(Bytes.load()))
            Cancel = true;
        NextTick = TClock::now() + SprTickInterval;
    }
};
