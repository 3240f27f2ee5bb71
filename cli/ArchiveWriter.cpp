#include "ArchiveWriter.h"

#include "DestinationFolder.h"
#include "FileStream.h"
#include "Output.h"

#include <archive.h>
#include <archive_entry.h>
#include <clocale>
#include <locale.h>
#include <stdexcept>
#include <utility>

namespace {

const std::pair<const char*, TArchiveFormat> Suffixes[] = {
    {".tar.gz", TArchiveFormat::TarGz}, {".tgz", TArchiveFormat::TarGz},
    {".tar.xz", TArchiveFormat::TarXz}, {".tar.zst", TArchiveFormat::TarZst},
    {".tar", TArchiveFormat::Tar},      {".zip", TArchiveFormat::Zip},
};

} // namespace

std::optional<TArchiveFormat> FormatOfName(const std::string& FileName) {
    for (const auto& [suffix, format] : Suffixes)
        if (FileName.ends_with(suffix) && FileName.size() > std::string(suffix).size())
            return format;
    return std::nullopt;
}

std::optional<TArchiveFormat> FormatOfWord(const std::string& Word) {
    for (const auto& [suffix, format] : Suffixes)
        if (Word == suffix + 1)
            return format;
    return std::nullopt;
}

struct TArchiveWriter::TState {
    // libarchive converts names through the thread's character set, and with
    // a name given only as UTF-8 in a "C" locale its pax writer fails
    // (libarchive issue 2233). Names are UTF-8 here, so the writer works in
    // a UTF-8 locale for as long as it lives, on this thread only.
    locale_t Utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
    locale_t Before = Utf8 ? uselocale(Utf8) : locale_t(0);
    archive* Archive = archive_write_new();
    archive_entry* Entry = archive_entry_new();
    bool ToStdout = false;
    TFileStream Target;
    // What the write callback could not write; thrown once libarchive returns.
    std::exception_ptr Failure;

    ~TState() {
        archive_entry_free(Entry);
        archive_write_free(Archive);
        if (Utf8) {
            uselocale(Before);
            freelocale(Utf8);
        }
    }
    // Raises what failed: our own write's error, else libarchive's.
    void Check(int Result) {
        if (Failure)
            std::rethrow_exception(std::exchange(Failure, nullptr));
        if (Result < ARCHIVE_WARN)
            throw std::runtime_error("Archiv kann nicht geschrieben werden: " +
                                     std::string(archive_error_string(Archive)
                                                     ? archive_error_string(Archive)
                                                     : "unbekannter Fehler"));
    }
};

TArchiveWriter::TArchiveWriter(const std::string& Target, TArchiveFormat Format,
                               const TFileIdentity& Protected)
    : FState(std::make_unique<TState>()) {
    TState& s = *FState;
    s.ToStdout = Target == "-";
    archive* a = s.Archive;
    int result;
    if (Format == TArchiveFormat::Zip) {
        result = archive_write_set_format_zip(a);
        if (result == ARCHIVE_OK)
            result = archive_write_set_options(a, "zip:hdrcharset=UTF-8");
    } else {
        // Plain ustar headers where they do; pax records (UTF-8) for long or
        // non-ASCII names and large sizes.
        result = archive_write_set_format_pax_restricted(a);
        if (result == ARCHIVE_OK && Format == TArchiveFormat::TarGz)
            result = archive_write_add_filter_gzip(a);
        if (result == ARCHIVE_OK && Format == TArchiveFormat::TarXz)
            result = archive_write_add_filter_xz(a);
        if (result == ARCHIVE_OK && Format == TArchiveFormat::TarZst)
            result = archive_write_add_filter_zstd(a);
    }
    s.Check(result);
    // The last block is not padded beyond what the format needs: the output
    // may be a pipe, and tar readers need no more.
    archive_write_set_bytes_in_last_block(a, 1);

    if (!s.ToStdout)
        s.Target = CreateDestinationFile(Target, Protected);
    else
        BinaryOutput();
    const auto write = [](archive*, void* State, const void* Data, size_t Count) -> la_ssize_t {
        auto& state = *static_cast<TState*>(State);
        try {
            if (state.ToStdout)
                WriteOut({static_cast<const char*>(Data), Count});
            else
                state.Target.WriteBuffer(Data, Count);
        } catch (...) {
            state.Failure = std::current_exception();
            return -1;
        }
        return la_ssize_t(Count);
    };
    s.Check(archive_write_open2(a, &s, nullptr, write, nullptr, nullptr));
}

TArchiveWriter::~TArchiveWriter() = default;

void TArchiveWriter::AddFolder(const std::string& Name, std::time_t ModTime) {
    archive_entry* e = archive_entry_clear(FState->Entry);
    archive_entry_set_pathname(e, (Name + "/").c_str());
    archive_entry_set_filetype(e, AE_IFDIR);
    archive_entry_set_perm(e, 0755);
    archive_entry_set_mtime(e, ModTime, 0);
    FState->Check(archive_write_header(FState->Archive, e));
}

void TArchiveWriter::BeginFile(const std::string& Name, std::uint64_t Size, std::time_t ModTime) {
    archive_entry* e = archive_entry_clear(FState->Entry);
    archive_entry_set_pathname(e, Name.c_str());
    archive_entry_set_filetype(e, AE_IFREG);
    archive_entry_set_perm(e, 0644);
    archive_entry_set_size(e, la_int64_t(Size));
    archive_entry_set_mtime(e, ModTime, 0);
    FState->Check(archive_write_header(FState->Archive, e));
}

void TArchiveWriter::Write(const void* Data, std::size_t Count) {
    const auto* bytes = static_cast<const char*>(Data);
    while (Count > 0) {
        const la_ssize_t written = archive_write_data(FState->Archive, bytes, Count);
        FState->Check(written < 0 ? ARCHIVE_FATAL : ARCHIVE_OK);
        if (written == 0)
            throw std::runtime_error(
                "Archiv kann nicht geschrieben werden: mehr Bytes als angesagt");
        bytes += written;
        Count -= std::size_t(written);
    }
}

void TArchiveWriter::Finish() {
    FState->Check(archive_write_close(FState->Archive));
    if (!FState->ToStdout)
        FState->Target.Close();
}
