// Runs over many entries, extracting or testing them: the caller's thread
// walks the entries in order, creates every file and tells every event, and
// large packed entries are decoded by a pool of worker threads meanwhile.
#include "SprRun.h"

#include "DestinationFolder.h"
#include "SprReader.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <numeric>
#include <thread>
#ifdef __linux__
#include <sched.h>
#endif

namespace {

// A packed entry smaller than this is decoded on the caller's thread: handing
// it to a worker would cost more than decoding it.
constexpr std::uint32_t HandOffSize = 64 * 1024;

// Thrown through a decoding when the run is cancelled.
struct ECutOff {};

using TClock = std::chrono::steady_clock;

// Threads beside the caller's: none for a run on one thread.
unsigned HelperThreads(unsigned Asked) {
    const unsigned workers = SprRunWorkers(Asked);
    return workers > 1 ? workers : 0;
}

TExisting ExistingOf(TSprExisting Existing) {
    switch (Existing) {
    case TSprExisting::Keep:
        return TExisting::Keep;
    case TSprExisting::Ask:
        return TExisting::Ask;
    case TSprExisting::Replace:
        break;
    }
    return TExisting::Replace;
}

} // namespace

unsigned SprRunWorkers(unsigned Asked) {
    if (Asked > 0)
        return Asked;
#ifdef __linux__
    // The cores this process may run on, which taskset may have narrowed.
    cpu_set_t cores;
    if (::sched_getaffinity(0, sizeof cores, &cores) == 0)
        return unsigned(std::max(1, CPU_COUNT(&cores)));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

// One entry of a run between its start on the caller's thread and the
// events that tell how it went.
struct TSprReader::TRunJob {
    int Index = 0;
    // Extraction: the file made for it and where, and its path's judgement.
    TFileStream Dest;
    std::filesystem::path Relative;
    TSprEntryCheck PathDamage;
    TSprMethod Method;
    // Set by whoever did the work; Done last.
    std::optional<TSprSkipReason> Skip;
    TSprEntryResult Result;
    std::exception_ptr Error;
    bool CutOff = false;
    bool Done = false;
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
        for (std::jthread& thread : FThreads)
            thread.request_stop();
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

    // On the caller's thread: tells the bytes once a tick is due.
    void Tick() {
        if (!Events.OnTick || TClock::now() < NextTick)
            return;
        if (Events.OnTick(Bytes.load()))
            Cancel = true;
        NextTick = TClock::now() + SprTickInterval;
    }
};

TSprEntryResult TSprReader::DecodeJob(TRunJob& Job, TRunControl& Control, bool Caller,
                                      TFileStream* Dest) const {
    // On the caller's thread the stream's read-ahead serves the small entries
    // that follow each other; workers read at positions of their own.
    const TPositionedRead read = [this, Caller](std::uint64_t Position, std::uint8_t* Buffer,
                                                std::size_t Count) {
        if (!Caller)
            return FStream->ReadAt(Position, Buffer, Count);
        FStream->Seek(Position);
        return FStream->Read(Buffer, Count);
    };
    return ReadContent(
        Job.Index, Job.Method, read,
        [&](const std::uint8_t* Data, std::size_t Count) {
            if (Control.Cancel)
                throw ECutOff();
            if (Dest)
                Dest->WriteBuffer(Data, Count);
            Control.Bytes += Count;
            if (Caller)
                Control.Tick();
        },
        UINT32_MAX);
}

TSprExtractSummary TSprReader::ExtractEntries(const std::vector<int>& Indices,
                                              const TDiskName& DestDir,
                                              const TSprExtractOptions& Options) {
    const TSprRunEvents& events = Options.Events;
    TDestinationFolder folder(DestDir.Utf8(), FArchiveIdentity);
    TExisting existing = ExistingOf(Options.Existing);
    TRunControl control(events);
    TSprExtractSummary summary;
    summary.Total = int(Indices.size());

    // Writes the job's content and closes its file; a cut-off file goes.
    const auto write = [&](TRunJob& Job, bool Caller) {
        try {
            Job.Result = DecodeJob(Job, control, Caller, &Job.Dest);
            Job.Dest.Close();
        } catch (const ECutOff&) {
            Job.CutOff = true;
        } catch (...) {
            Job.Error = std::current_exception();
        }
        if (Job.CutOff || Job.Error)
            Job.Dest = TFileStream();
    };
    TRunPool pool(HelperThreads(Options.Workers), [&](TRunJob& Job) { write(Job, false); });

    // Tells the results of the finished entries at the front, in order.
    std::deque<std::unique_ptr<TRunJob>> pending;
    std::exception_ptr ending;
    const auto tellFinished = [&] {
        while (!pending.empty()) {
            TRunJob& job = *pending.front();
            {
                const std::lock_guard lock(pool.Mutex());
                if (!job.Done)
                    return;
            }
            const int i = job.Index;
            if (ending) {
                // After the error that ends the run nothing counts: what was
                // made meanwhile goes again.
                if (!job.Skip && !job.Relative.empty() && !job.Error)
                    folder.RemoveFile(job.Relative);
            } else if (job.CutOff) {
                folder.RemoveFile(job.Relative);
                summary.CutOff.push_back(i);
            } else if (job.Skip) {
                ++summary.Skipped;
                summary.Kept += *job.Skip == TSprSkipReason::Kept;
                if (events.OnSkip)
                    events.OnSkip(i, *job.Skip);
            } else if (job.Error) {
                if (!events.OnError) {
                    // The error ends the run: what was started after the
                    // entry is cut off, as though never begun.
                    ending = job.Error;
                    control.Cancel = true;
                } else {
                    ++summary.Failed;
                    try {
                        std::rethrow_exception(job.Error);
                    } catch (const std::runtime_error& error) {
                        events.OnError(i, error);
                    }
                }
            } else {
                if (job.Result.UnknownMethod() && events.OnNotice)
                    events.OnNotice(i, job.Result.Damage.Reason);
                const TSprEntryCheck& damage =
                    job.Result.Damage.Damaged() ? job.Result.Damage : job.PathDamage;
                ++summary.Written;
                summary.Bytes += job.Result.Produced;
                if (damage.Damaged()) {
                    ++summary.Damaged;
                    if (events.OnDamage)
                        events.OnDamage(i, damage);
                }
            }
            pending.pop_front();
        }
    };
    // Waits, ticking, until the pool has room or the jobs are all told.
    const auto waitFor = [&](bool All) {
        while (true) {
            tellFinished();
            control.Tick();
            if (All ? pending.empty() : !pool.Full())
                return;
            pool.Wait(control.NextTick, All, pending);
        }
    };

    for (const int i : Indices) {
        tellFinished();
        control.Tick();
        if (control.Cancel || ending)
            break;
        // A path too long, or one of a record that names nothing real, is
        // never composed whole: the run gets its shortened form.
        if (events.OnProgress && events.OnProgress(this, i, DisplayPath(i))) {
            control.Cancel = true;
            break;
        }
        auto job = std::make_unique<TRunJob>();
        job->Index = i;
        TRunJob& j = *job;
        pending.push_back(std::move(job));
        const TSprLanding landing = Landing(i, Options.StripPrefix);
        j.Done = true; // until handed to a worker
        if (landing.Skip) {
            j.Skip = landing.Skip;
            continue;
        }
        j.Relative = landing.Relative;
        try {
            TCreateRefusal refusal = folder.MakeFile(j.Relative, existing, j.Dest);
            if (refusal == TCreateRefusal::Exists) {
                const TSprReplaceAnswer answer =
                    events.OnReplace ? events.OnReplace(i, TDiskName(folder.FullName(j.Relative)))
                                     : TSprReplaceAnswer::Replace;
                if (answer == TSprReplaceAnswer::Cancel) {
                    pending.pop_back();
                    control.Cancel = true;
                    break;
                }
                const bool replace =
                    answer == TSprReplaceAnswer::Replace || answer == TSprReplaceAnswer::ReplaceAll;
                if (answer == TSprReplaceAnswer::ReplaceAll || answer == TSprReplaceAnswer::KeepAll)
                    existing = replace ? TExisting::Replace : TExisting::Keep;
                refusal = folder.MakeFile(j.Relative,
                                          replace ? TExisting::Replace : TExisting::Keep, j.Dest);
            }
            switch (refusal) {
            case TCreateRefusal::None:
                break;
            case TCreateRefusal::NotAFolder:
                j.Skip = TSprSkipReason::NotAFolder;
                continue;
            case TCreateRefusal::Protected:
                j.Skip = TSprSkipReason::OpenArchive;
                continue;
            case TCreateRefusal::Kept:
            case TCreateRefusal::Exists:
                j.Skip = TSprSkipReason::Kept;
                continue;
            case TCreateRefusal::NameTooLong:
                j.Skip = TSprSkipReason::NameTooLong;
                continue;
            case TCreateRefusal::NameInvalid:
                j.Skip = TSprSkipReason::NameInvalid;
                continue;
            }
            j.PathDamage = CheckPath(i);
            j.Method = GetMethod(i);
        } catch (const std::runtime_error&) {
            j.Error = std::current_exception();
            continue;
        }
        const TSprFileRecord& record = Record(i);
        if (pool.Idle() || j.Method.Kind != TSprMethodKind::Slzx ||
            record.PackedSize() < HandOffSize) {
            write(j, true);
            continue;
        }
        // Not done while it waits for room, or the wait would tell it, and
        // let it go, before it was even begun.
        j.Done = false;
        waitFor(false);
        pool.Give(&j);
    }
    waitFor(true);

    if (Options.EmptyFolders && !control.Cancel && !ending)
        for (const std::uint32_t dir : EmptyFolders())
            if (const TSprLanding landing = FolderLanding(dir, Options.StripPrefix); !landing.Skip)
                folder.MakeFolder(landing.Relative);
    summary.Cancelled = control.Cancel && !ending;
    if (ending)
        std::rethrow_exception(ending);
    return summary;
}

TSprTestSummary TSprReader::TestEntries(const std::vector<int>& Indices,
                                        const TSprTestOptions& Options) {
    const TSprRunEvents& events = Options.Events;
    TRunControl control(events);
    TSprTestSummary summary;
    summary.Total = int(Indices.size());
    const auto test = [&](TRunJob& Job, bool Caller) {
        try {
            Job.Result = DecodeJob(Job, control, Caller, nullptr);
        } catch (const ECutOff&) {
            Job.CutOff = true;
        } catch (...) {
            Job.Error = std::current_exception();
        }
    };
    TRunPool pool(HelperThreads(Options.Workers), [&](TRunJob& Job) { test(Job, false); });
    std::deque<std::unique_ptr<TRunJob>> pending;
    const auto tellFinished = [&] {
        while (!pending.empty()) {
            TRunJob& job = *pending.front();
            {
                const std::lock_guard lock(pool.Mutex());
                if (!job.Done)
                    return;
            }
            if (job.Error) {
                ++summary.Failed;
                try {
                    std::rethrow_exception(job.Error);
                } catch (const std::runtime_error& error) {
                    if (events.OnError)
                        events.OnError(job.Index, error);
                }
            } else if (!job.CutOff) {
                ++summary.Tested;
                summary.Bytes += job.Result.Produced;
                const TSprEntryCheck& damage =
                    job.Result.Damage.Damaged() ? job.Result.Damage : job.PathDamage;
                if (damage.Damaged()) {
                    ++summary.Damaged;
                    if (events.OnDamage)
                        events.OnDamage(job.Index, damage);
                }
            }
            pending.pop_front();
        }
    };
    const auto waitFor = [&](bool All) {
        while (true) {
            tellFinished();
            control.Tick();
            if (All ? pending.empty() : !pool.Full())
                return;
            pool.Wait(control.NextTick, All, pending);
        }
    };

    for (const int i : Indices) {
        tellFinished();
        control.Tick();
        if (control.Cancel)
            break;
        if (events.OnProgress && events.OnProgress(this, i, DisplayPath(i))) {
            control.Cancel = true;
            break;
        }
        auto job = std::make_unique<TRunJob>();
        job->Index = i;
        TRunJob& j = *job;
        pending.push_back(std::move(job));
        j.Done = true;
        try {
            // What is wrong without unpacking needs no unpacking.
            j.PathDamage = CheckPath(i);
            if (j.PathDamage.Damage == TSprDamage::RecordMissing ||
                j.PathDamage.Damage == TSprDamage::PathTooLong)
                continue;
            j.Method = GetMethod(i);
            if (TSprEntryCheck data = JudgeData(i, j.Method); data.Damaged()) {
                j.PathDamage = std::move(data);
                continue;
            }
        } catch (const std::runtime_error&) {
            j.Error = std::current_exception();
            continue;
        }
        if (pool.Idle() || j.Method.Kind != TSprMethodKind::Slzx ||
            Record(i).PackedSize() < HandOffSize) {
            test(j, true);
            continue;
        }
        // Not done while it waits for room, or the wait would tell it, and
        // let it go, before it was even begun.
        j.Done = false;
        waitFor(false);
        pool.Give(&j);
    }
    waitFor(true);
    summary.Cancelled = control.Cancel;
    return summary;
}
