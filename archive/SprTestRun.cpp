// Testing runs: every chosen entry decoded and judged, large packed ones on
// worker threads, the judgements told in entry order on the caller's thread.
#include "SprLandings.h"
#include "SprReader.h"
#include "SprRun.h"
#include "SprRunPool.h"

using namespace SprRunDetail;

// Runs each entry through the checks that need no decoding, then decodes it with no destination
// file, so the content only counts towards the ticks and the result. Jobs wait in a queue until
// the front one is done, which keeps the telling in order however the workers finish. A cancel
// from OnProgress or a tick stops new entries and cuts off those still decoding.
TSprTestSummary TSprReader::TestEntries(const std::vector<int>& Indices,
                                        const TSprTestOptions& Options) {
    const TSprRunEvents& events = Options.Events;
    TRunControl control(events);
    TLandings paths(*this);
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
    // Declared before the pool, so on leaving the cancel is set first, then the workers are
    // joined, and only then do the jobs they point to go.
    std::deque<std::unique_ptr<TRunJob>> pending;
    TRunPool pool(HelperThreads(Options.Workers), [&](TRunJob& Job) { test(Job, false); });
    const TRunControl::TLeaving leaving{control, pool};
    const auto tellFinished = [&] {
        while (!pending.empty()) {
            TRunJob& job = *pending.front();
            {
                const std::lock_guard lock(pool.Mutex());
                // A worker sets Done last and under this mutex, so the job's other fields can be
                // read without it afterwards.
                if (!job.Done)
                    return;
            }
            if (job.Error) {
                ++summary.Failed;
                // Without OnError a runtime error is just counted and the run goes on; an error of
                // another type is rethrown from here and ends it.
                TellError(job.Error, job.Index, events.OnError);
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
    const auto waitFor = [&](std::size_t Most) {
        control.WaitFor(pool, pending, Most, tellFinished);
    };

    for (const int i : Indices) {
        waitFor(MostPending - 1);
        if (control.Cancel)
            break;
        if (events.OnProgress && events.OnProgress(this, i, paths.Shown(i))) {
            control.Cancel = true;
            break;
        }
        auto job = std::make_unique<TRunJob>();
        job->Index = i;
        TRunJob& j = *job;
        pending.push_back(std::move(job));
        // Lets the early exits below and decoding on this thread count as finished; Take clears it
        // for a worker.
        j.Done = true;
        try {
            // What is wrong without unpacking needs no unpacking.
            j.PathDamage = CheckPath(i);
            if (j.PathDamage.Damage == TSprDamage::RecordMissing ||
                j.PathDamage.Damage == TSprDamage::PathTooLong)
                continue;
            j.Method = GetMethod(i);
            if (JudgeData(i, j.Method, j.PathDamage))
                continue;
        } catch (const std::runtime_error&) {
            j.Error = std::current_exception();
            continue;
        }
        // The caller decodes what is small, and whatever comes while the
        // workers have enough queued, rather than wait for them.
        if (!WorthHandingOff(j) || !pool.Take(j))
            test(j, true);
    }
    waitFor(0);
    // Read before leaving's destructor, which sets Cancel on a normal return too.
    summary.Cancelled = control.Cancel;
    return summary;
}
