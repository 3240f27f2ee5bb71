// Extraction runs over many entries: the caller's thread walks the entries
// in order, creates every file and tells every event, and large packed
// entries are decoded by a pool of worker threads meanwhile.
#include "SprRun.h"

#include "DestinationFolder.h"
#include "SprLandings.h"
#include "SprReader.h"
#include "SprRunPool.h"

#include <algorithm>
#include <numeric>
#ifdef __linux__
#include <sched.h>
#endif

using namespace SprRunDetail;

namespace {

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

unsigned SprRunDetail::HelperThreads(unsigned Asked) {
    return SprRunWorkers(Asked) - 1;
}

unsigned SprRunDetail::ReadingThreads(unsigned Asked) {
    const unsigned workers = SprRunWorkers(Asked);
    return workers > 1 ? workers : 0;
}

bool TSprReader::WorthHandingOff(const TRunJob& Job) const {
    return Job.Method.Kind == TSprMethodKind::Slzx && Record(Job.Index).PackedSize() >= HandOffSize;
}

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
    TLandings landings(*this, Options.StripPrefix);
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
    // Tells the results of the finished entries at the front, in order.
    std::deque<std::unique_ptr<TRunJob>> pending;
    // Each job in the queue holds its file open: the queue stays within what
    // the folder handles leave of the process's limit.
    const unsigned helpers = HelperThreads(Options.Workers);
    TRunPool pool(
        helpers, [&](TRunJob& Job) { write(Job, false); },
        std::min<std::size_t>(4 * std::size_t(helpers), OpenFolderLimit()));
    const TRunControl::TLeaving leaving{control, pool};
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
                if (!job.Skip && !job.Relative.Empty() && !job.Error)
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
                    TellError(job.Error, i, events.OnError);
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
    const auto waitFor = [&](std::size_t Most) {
        control.WaitFor(pool, pending, Most, tellFinished);
    };

    for (const int i : Indices) {
        waitFor(MostPending - 1);
        if (control.Cancel || ending)
            break;
        // A path too long, or one of a record that names nothing real, is
        // never composed whole: the run gets its shortened form.
        if (events.OnProgress && events.OnProgress(this, i, landings.Shown(i))) {
            control.Cancel = true;
            break;
        }
        auto job = std::make_unique<TRunJob>();
        job->Index = i;
        TRunJob& j = *job;
        pending.push_back(std::move(job));
        const TSprLanding landing = landings.Of(i);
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
        // The caller decodes what is small, and whatever comes while the
        // workers have enough queued, rather than wait for them.
        if (!WorthHandingOff(j) || !pool.Take(j))
            write(j, true);
    }
    waitFor(0);

    if (Options.EmptyFolders && !control.Cancel && !ending)
        for (const std::uint32_t dir : EmptyFolders())
            if (const TSprLanding landing = landings.OfFolder(dir); !landing.Skip)
                folder.MakeFolder(landing.Relative);
    summary.Cancelled = control.Cancel && !ending;
    if (ending)
        std::rethrow_exception(ending);
    return summary;
}
