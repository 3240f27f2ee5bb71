// Reading runs: the chosen entries' content handed to the caller in entry
// order, large packed entries decoded ahead on worker threads into bounded
// buffers.
#include "SprReader.h"
#include "SprRun.h"
#include "SprRunPool.h"

using namespace SprRunDetail;

namespace {

// An entry of a reading run holds at most this much decoded ahead of the
// caller, and a worker two such entries.
constexpr std::size_t ReadAheadPerEntry = SprReadAheadPerWorker / 2;
// A reading run looks this many entries ahead for packed ones to hand out;
// the rest wait as indices.
constexpr std::size_t ReadLookAhead = 1024;

} // namespace

void TSprReader::ReadEntries(const std::vector<int>& Indices, const TSprReadOptions& Options) {
    const TSprReadEvents& events = Options.Events;
    const TSprRunEvents none;
    TRunControl control(none);
    const unsigned helpers = ReadingThreads(Options.Workers);
    std::deque<std::unique_ptr<TRunJob>> pending;
    // A worker keeps what it decoded until the caller takes it, waiting while
    // its entry holds as much as it may.
    std::function<void(TRunJob&)> decode;
    TRunPool pool(helpers, [&](TRunJob& Job) { decode(Job); });
    decode = [&](TRunJob& Job) {
        try {
            Job.Result = ReadContent(
                Job.Index, Job.Method,
                [this](std::uint64_t Position, std::uint8_t* Buffer, std::size_t Count) {
                    return FStream->ReadAt(Position, Buffer, Count);
                },
                [&](const std::uint8_t* Data, std::size_t Count) {
                    std::unique_lock lock(pool.Mutex());
                    pool.Wait(lock, [&] { return control.Cancel || Job.Held < ReadAheadPerEntry; });
                    if (control.Cancel)
                        throw ECutOff();
                    Job.Pieces.emplace_back(Data, Data + Count);
                    Job.Held += Count;
                    lock.unlock();
                    pool.Notify();
                },
                UINT32_MAX);
        } catch (const ECutOff&) {
            Job.CutOff = true;
        } catch (...) {
            Job.Error = std::current_exception();
        }
    };
    const TRunControl::TLeaving leaving{control, pool};

    // The size ahead of the bytes: what is held when that is all, else what
    // reading will give, counted without decoding.
    const auto begin = [&](TRunJob& Job, bool Whole) {
        std::size_t size = Job.Held;
        if (!Whole)
            size = ReadableSize(Job.Index);
        if (events.OnBegin)
            events.OnBegin(Job.Index, std::uint32_t(size));
    };
    const auto hand = [&](std::deque<std::vector<std::uint8_t>>& Pieces) {
        for (const std::vector<std::uint8_t>& piece : Pieces)
            if (events.OnData)
                events.OnData(piece.data(), piece.size());
        Pieces.clear();
    };
    const auto end = [&](TRunJob& Job) {
        if (!Job.Error) {
            if (events.OnEnd)
                events.OnEnd(Job.Index, Job.Result);
            return;
        }
        if (!events.OnError)
            std::rethrow_exception(Job.Error);
        TellError(Job.Error, Job.Index, events.OnError);
    };
    // An entry at the front that no worker took: read here, held while it is
    // small, else streamed once its size is known.
    const auto readHere = [&](TRunJob& Job) {
        bool streaming = false;
        // What the events threw while the entry was read goes on to the
        // caller; only the reading's own errors are the entry's.
        std::exception_ptr leaving;
        if (!Job.Error) {
            streaming = Job.Method.Kind == TSprMethodKind::Stored;
            if (streaming)
                begin(Job, false);
            try {
                Job.Result = ReadContent(
                    Job.Index, Job.Method,
                    [this](std::uint64_t Position, std::uint8_t* Buffer, std::size_t Count) {
                        FStream->Seek(Position);
                        return FStream->Read(Buffer, Count);
                    },
                    [&](const std::uint8_t* Data, std::size_t Count) {
                        if (!streaming && Job.Held + Count <= ReadAheadPerEntry) {
                            Job.Pieces.emplace_back(Data, Data + Count);
                            Job.Held += Count;
                            return;
                        }
                        try {
                            if (!streaming) {
                                begin(Job, false);
                                hand(Job.Pieces);
                                streaming = true;
                            }
                            if (events.OnData)
                                events.OnData(Data, Count);
                        } catch (...) {
                            leaving = std::current_exception();
                            throw;
                        }
                    },
                    UINT32_MAX);
            } catch (const std::runtime_error&) {
                if (leaving)
                    throw;
                Job.Error = std::current_exception();
            }
        }
        if (!streaming) {
            begin(Job, true);
            hand(Job.Pieces);
        }
        end(Job);
    };
    // An entry a worker took: whole once done, else its size first and its
    // bytes as they come.
    const auto readAhead = [&](TRunJob& Job) {
        std::unique_lock lock(pool.Mutex());
        pool.Wait(lock, [&] { return Job.Done || Job.Held >= ReadAheadPerEntry; });
        const bool whole = Job.Done;
        lock.unlock();
        begin(Job, whole);
        while (true) {
            lock.lock();
            pool.Wait(lock, [&] { return Job.Done || !Job.Pieces.empty(); });
            std::deque<std::vector<std::uint8_t>> pieces;
            pieces.swap(Job.Pieces);
            Job.Held = 0;
            const bool done = Job.Done;
            lock.unlock();
            pool.Notify();
            hand(pieces);
            if (done)
                break;
        }
        end(Job);
    };
    // Hands the entries at the front on: with Wait exactly one, waiting for
    // its worker if need be; else as many as are ready.
    std::size_t ahead = 0; // entries given to workers, not yet handed on
    const auto handFront = [&](bool Wait) {
        while (!pending.empty()) {
            TRunJob& job = *pending.front();
            if (job.Ahead) {
                if (!Wait) {
                    const std::lock_guard lock(pool.Mutex());
                    if (!job.Done)
                        return;
                }
                readAhead(job);
                --ahead;
            } else {
                readHere(job);
            }
            pending.pop_front();
            if (Wait)
                return;
        }
    };

    for (const int i : Indices) {
        auto job = std::make_unique<TRunJob>();
        job->Index = i;
        TRunJob& j = *job;
        pending.push_back(std::move(job));
        j.Done = true; // until handed to a worker
        try {
            RefuseMissing(i);
            j.Method = GetMethod(i);
        } catch (const std::runtime_error&) {
            j.Error = std::current_exception();
        }
        if (!j.Error && helpers > 0 && WorthHandingOff(j)) {
            j.Ahead = true;
            j.Done = false;
            while (pool.Full() || ahead >= 2 * std::size_t(helpers))
                handFront(true);
            ++ahead;
            pool.Give(&j);
        }
        handFront(false);
        while (pending.size() > ReadLookAhead)
            handFront(true);
    }
    while (!pending.empty())
        handFront(true);
}
