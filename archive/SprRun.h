// A run over many entries: what it is told to do, what it tells while it goes,
// and how it went.
#pragma once

#include "ArchiveText.h"
#include "SprEntry.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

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
};
// The reason in German, as it follows a path in a message.
std::string SkipReasonText(TSprSkipReason Reason);

// Where an entry lands below a destination folder, or why it does not.
struct TSprLanding {
    // Relative to the folder, decoded to the disk's names; empty when skipped.
    std::filesystem::path Relative;
    std::optional<TSprSkipReason> Skip;
};

class TSprReader;

// Called before each entry of a run, in entry order, with the entry's path
// (shortened where it is too long to be composed); true stops the run.
using TSprProgressEvent =
    std::function<bool(TSprReader* Sender, int Index, const TArchivePath& FileName)>;

// What a run tells its caller, each with the entry it concerns, in entry
// order and on the caller's thread.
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
};

struct TSprExtractOptions {
    // An archive path prefix taken off the front of every entry path that
    // starts with it: the entries of a folder land below the destination
    // without the folders above them.
    TArchivePath StripPrefix;
    // Keep a file that exists already instead of replacing it.
    bool KeepExisting = false;
    TSprRunEvents Events;
};

// How a run of several entries went.
struct TSprExtractSummary {
    int Total = 0;   // entries the run was given
    int Written = 0; // files written, damaged ones included
    std::uint64_t Bytes = 0;
    int Skipped = 0; // not written, for a reason of TSprSkipReason
    int Damaged = 0; // written, but damaged
    int Failed = 0;  // ended in an error that OnError was told of
    bool Cancelled = false;
};
