// A run over many entries: what it is told to do, what it tells while it goes,
// and how it went.
#pragma once

#include "ArchiveText.h"
#include "Slzx.h"
#include "SprEntry.h"

#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Why an entry of an extraction run was not written.
enum class TSprSkipReason {
    // Its path would climb out of the folder, or names no file there.
    NoFileInFolder,
    // A folder on its way exists but is a link or no folder at all.
    NotAFolder,
    PathTooLong,
    // Its record is missing from the archive.
    RecordMissing,
    // Its file would replace the open archive.
    OpenArchive,
    // A file of its name exists and existing files are kept.
    Kept,
    // A component of its path is longer than the file system's names.
    NameTooLong,
    // The file system takes no name like one on its path.
    NameInvalid,
};
// The reason in German, as it follows a path in a message.
std::string SkipReasonText(TSprSkipReason Reason);

// Where an entry lands below a destination folder, or why it does not.
struct TSprLanding {
    // Relative to the folder, '/' between the disk's names; empty when skipped.
    TDiskName Relative;
    std::optional<TSprSkipReason> Skip;
};

class TSprReader;

// Called before each entry of a run, in entry order, with the entry's path
// (shortened where it is too long to be composed); true stops the run.
using TSprProgressEvent =
    std::function<bool(TSprReader* Sender, int Index, const TArchivePath& FileName)>;

// What becomes of a file that stands at an entry's place.
enum class TSprExisting { Replace, Keep, Ask };
// The caller's answer when asked: this file, or this one and every later one.
enum class TSprReplaceAnswer { Replace, Keep, ReplaceAll, KeepAll, Cancel };

// How often a working run at least tells the caller how far it is.
inline constexpr std::chrono::milliseconds SprTickInterval{20};

// What a run tells its caller, each on the caller's thread. The events of one
// kind come in entry order, and an entry's results never before its
// OnProgress; with several workers, OnProgress may run ahead of the results
// of entries still being decoded.
struct TSprRunEvents {
    TSprProgressEvent OnProgress;
    // An entry written empty because its packing method is unknown, with the
    // message for it.
    std::function<void(int Index, const std::string& Message)> OnNotice;
    // An entry not written, and why.
    std::function<void(int Index, TSprSkipReason Reason)> OnSkip;
    // An entry written, but damaged.
    std::function<void(int Index, const TSprEntryCheck& Damage)> OnDamage;
    // An error while an entry was written. Without it the error ends the run
    // and reaches the caller; with it the run goes on.
    std::function<void(int Index, const std::exception& Error)> OnError;
    // At least every SprTickInterval while the run works, also inside one
    // large entry, with the content bytes done so far; true cancels the run
    // there, the entries cut off removed.
    std::function<bool(std::uint64_t Bytes)> OnTick;
    // A file stands at an entry's place and the run is to ask: what to do.
    std::function<TSprReplaceAnswer(int Index, const TDiskName& File)> OnReplace;
};

// The threads a run decodes on: 0 asks for one per core the process may use.
unsigned SprRunWorkers(unsigned Asked);

struct TSprExtractOptions {
    // An archive path prefix taken off the front of every entry path that
    // starts with it: the entries of a folder land below the destination
    // without the folders above them.
    TArchivePath StripPrefix;
    TSprExisting Existing = TSprExisting::Replace;
    // Make the archive's folders that hold no entries as well.
    bool EmptyFolders = false;
    // Threads that decode packed entries (see SprRunWorkers); 1 decodes on
    // the caller's thread alone.
    unsigned Workers = 1;
    TSprRunEvents Events;
};

// How a run of several entries went.
struct TSprExtractSummary {
    int Total = 0;   // entries the run was given
    int Written = 0; // files written, damaged ones included
    std::uint64_t Bytes = 0;
    int Skipped = 0; // not written, for a reason of TSprSkipReason
    int Kept = 0;    // of those, files that existed and stayed
    int Damaged = 0; // written, but damaged
    int Failed = 0;  // ended in an error that OnError was told of
    bool Cancelled = false;
    // Entries cut off by the cancel, their files removed again.
    std::vector<int> CutOff;
};

struct TSprTestOptions {
    unsigned Workers = 1;
    // OnProgress, OnDamage (every damaged entry), OnError and OnTick.
    TSprRunEvents Events;
};

struct TSprTestSummary {
    int Total = 0;  // entries the run was given
    int Tested = 0; // judged, damaged ones included
    std::uint64_t Bytes = 0;
    int Damaged = 0;
    int Failed = 0; // could not be read; OnError was told
    bool Cancelled = false;
};

struct TSprEntryResult;

// What a reading run hands its caller, on the caller's thread and in entry
// order: for each entry OnBegin with the number of bytes that follow, those
// bytes in pieces through OnData, then OnEnd with what reading found, or
// OnError after the bytes read before the error.
struct TSprReadEvents {
    std::function<void(int Index, std::uint32_t Size)> OnBegin;
    TSlzxWriteFn OnData;
    std::function<void(int Index, const TSprEntryResult& Result)> OnEnd;
    // Without it the error ends the run and reaches the caller.
    std::function<void(int Index, const std::exception& Error)> OnError;
};

// What each worker of a reading run may hold decoded ahead of the caller: two
// entries' content of at most half of it each.
inline constexpr std::size_t SprReadAheadPerWorker = 8u << 20;

struct TSprReadOptions {
    // Threads that decode packed entries ahead of the caller (see
    // SprRunWorkers); 1 reads on the caller's thread alone.
    unsigned Workers = 1;
    TSprReadEvents Events;
};
