// Opens an archive made of arbitrary bytes, lists and judges every entry and
// reads every entry's content through the streaming path. Refusals and read errors are
// answers; anything else that escapes, and every sanitizer report, is a fault.
#include "EntryPath.h"
#include "SprLandings.h"
#include "SprReader.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

std::string ArchiveFile;
// Where the hashes go, so that the reads behind them are not optimised away.
volatile std::uint64_t Observed;

void RemoveArchiveFile() {
    std::remove(ArchiveFile.c_str());
}

void WriteArchiveFile(const std::uint8_t* Data, std::size_t Size) {
    std::FILE* file = std::fopen(ArchiveFile.c_str(), "wb");
    if (!file || std::fwrite(Data, 1, Size, file) != Size || std::fclose(file) != 0) {
        std::perror(ArchiveFile.c_str());
        std::abort();
    }
}

// Takes an entry's pieces as a sink of the extraction would. Every piece is
// touched at both ends, so that a piece outside its buffer is reported, and
// the first MiB of each entry is hashed whole; the rest of a huge zero tail
// is only counted, so that a large UnpackedSize costs no more than a loop.
class TCountingSink {
  public:
    void operator()(const std::uint8_t* Data, std::size_t Count) {
        if (Count == 0)
            return;
        const std::size_t hashed = FTotal < HashLimit ? std::min(Count, HashLimit - FTotal) : 0;
        for (std::size_t i = 0; i < hashed; ++i)
            FHash = (FHash ^ Data[i]) * 0x100000001B3u;
        FHash += Data[0] + Data[Count - 1];
        FTotal += Count;
    }
    std::uint64_t Total() const { return FTotal; }
    std::uint64_t Hash() const { return FHash; }

  private:
    static constexpr std::size_t HashLimit = 1 << 20;
    std::uint64_t FTotal = 0;
    std::uint64_t FHash = 0xCBF29CE484222325u;
};

[[noreturn]] void Fail(const char* What, int Index) {
    std::fprintf(stderr, "entry %d: %s\n", Index, What);
    std::abort();
}

// Where an entry or a folder lands, from its whole path.
std::optional<std::string> WholePathLanding(std::string Path, bool Folder) {
    if (Folder && !Path.empty())
        Path.pop_back();
    const std::optional<TDiskName> landing = EntryPathToDisk(TArchivePath(Path));
    return landing ? std::optional<std::string>(landing->Utf8()) : std::nullopt;
}

std::optional<std::string> Landed(const TSprLanding& Landing) {
    return Landing.Skip ? std::nullopt : std::optional<std::string>(Landing.Relative.Utf8());
}

// The landings, made folder by folder, are those of the whole paths, and so
// are the paths shown on the way.
void LandEveryEntry(const TSprReader& Reader) {
    TSprReader::TLandings landings(Reader);
    for (int i = 0; i < Reader.FileCount(); ++i) {
        const std::optional<std::string> landed = Landed(landings.Of(i));
        if (landings.Shown(i) != Reader.DisplayPath(i))
            Fail("the path shown on the way differs from the display path", i);
        if (Reader.RecordMissing(i) || Reader.PathTooLong(i)) {
            if (landed)
                Fail("a missing record or a path too long lands", i);
            continue;
        }
        if (landed != WholePathLanding(Reader.GetFilePath(i).Bytes(), false))
            Fail("the landing differs from the whole path's", i);
    }
    for (std::uint32_t d = 0; d < Reader.DirCount(); ++d) {
        const TSprLanding landing = landings.OfFolder(d);
        if (landing.Skip == TSprSkipReason::PathTooLong)
            continue;
        if (Landed(landing) != WholePathLanding(Reader.GetDirPath(d).Bytes(), true))
            Fail("a folder's landing differs from its whole path's", int(d));
    }
}

void ReadEveryEntry(TSprReader& Reader) {
    for (int i = 0; i < Reader.FileCount(); ++i) {
        // A path too long is only ever shown shortened, and short.
        const bool tooLong = Reader.PathTooLong(i);
        const std::string shown = Reader.DisplayPath(i).Bytes();
        if (tooLong && shown.size() > 1000)
            Fail("a shortened path is not short", i);
        Observed = tooLong ? shown.size() : Reader.GetFilePath(i).Bytes().size();
        const TSprEntryCheck check = Reader.CheckEntry(i);
        if (check.Damaged() == check.Reason.empty())
            Fail("a judgement without its reason, or a reason without damage", i);
        const std::uint32_t size = Reader.GetFileSize(i);
        TCountingSink sink;
        try {
            const TSprEntryResult result = Reader.ReadEntry(
                i, [&sink](const std::uint8_t* Data, std::size_t Count) { sink(Data, Count); });
            // An entry yields the bytes it reports, at most its UnpackedSize,
            // and none at all when its method is unknown.
            if (sink.Total() != (result.UnknownMethod() ? 0 : result.Produced))
                Fail("content length differs from the count reported", i);
            if (result.Produced > size)
                Fail("more bytes produced than UnpackedSize", i);
            if (Reader.FileRecord(i).IsStored() && result.Produced != size)
                Fail("a stored entry produced less than UnpackedSize", i);
            // What reading found short, the judgement calls damaged too.
            if (!result.UnknownMethod() && result.Produced < size && !Reader.TestEntry(i).Damaged())
                Fail("a short entry judged whole", i);
        } catch (const EReadError&) {
            // Stored data that runs past the archive's end.
        } catch (const EArchiveError&) {
            // Packed data that runs past the archive's end.
        }
        Observed = sink.Hash();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // One file per process, on a RAM disk when there is one.
    const std::filesystem::path shm = "/dev/shm";
    const std::filesystem::path folder =
        std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
    ArchiveFile = (folder / ("kelvatar-fuzz-" + std::to_string(getpid()) + ".spr")).string();
    std::atexit(RemoveArchiveFile);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    WriteArchiveFile(Data, Size);
    TSprReader reader;
    try {
        reader.OpenArchive(TDiskName(ArchiveFile));
    } catch (const EArchiveError&) {
        return 0; // refused: a key byte of 0, a header cut short
    } catch (const ENotAnArchive&) {
        return 0; // no archive signature at all
    }
    LandEveryEntry(reader);
    ReadEveryEntry(reader);
    return 0;
}
