// Reads at random offsets of a packed entry through TSprEntryAccess, against
// decoding the entry whole; and random reads of any file (a mounted entry),
// for timing whole processes in pairs and for peak memory.
//   access_bench ARCHIV whole          ReadEntry of entry 0, bytes thrown away
//   access_bench ARCHIV first          the first pass over entry 0 through the
//                                      access, in reads of 128 KiB
//   access_bench ARCHIV random N       the first pass, then N reads of 4 KiB at
//                                      random offsets; prints their median time
//   access_bench --file DATEI N        N reads of 4 KiB to 1 MiB at random
//                                      offsets of DATEI (pread)
#include "SprEntryAccess.h"
#include "SprReader.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

int Usage() {
    std::fputs("Aufruf: access_bench ARCHIV whole|first|random N\n"
               "        access_bench --file DATEI N\n",
               stderr);
    return 2;
}

void FirstPass(TSprEntryAccess& Access, std::uint32_t Size) {
    std::vector<char> piece(128 * 1024);
    for (std::uint64_t at = 0; at < Size; at += piece.size())
        Access.Read(0, at, piece.data(), piece.size());
}

int RandomReads(TSprEntryAccess& Access, std::uint32_t Size, long Count) {
    std::mt19937_64 rng(1);
    std::vector<char> piece(4096);
    std::vector<double> times;
    std::uint64_t sum = 0;
    for (long i = 0; i < Count; ++i) {
        const std::uint64_t at = rng() % (Size - piece.size());
        const auto start = std::chrono::steady_clock::now();
        sum += Access.Read(0, at, piece.data(), piece.size());
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(times.begin(), times.end());
    std::printf("%ld Lesezugriffe zu 4 KiB: Median %.3f ms, 90%% %.3f ms, höchstens %.3f ms "
                "(%llu Bytes)\n",
                Count, times[times.size() / 2], times[times.size() * 9 / 10], times.back(),
                static_cast<unsigned long long>(sum));
    return 0;
}

int FileReads(const char* Name, long Count) {
    const int handle = ::open(Name, O_RDONLY);
    struct stat st {};
    if (handle < 0 || ::fstat(handle, &st) != 0 || st.st_size < (1 << 20))
        return Usage();
    std::mt19937_64 rng(2);
    std::vector<char> piece(1 << 20);
    for (long i = 0; i < Count; ++i) {
        const std::size_t size = i % 10 == 0 ? piece.size() : 4096;
        if (::pread(handle, piece.data(), size,
                    off_t(rng() % std::uint64_t(st.st_size - off_t(size)))) < 0) {
            std::perror("pread");
            return 1;
        }
    }
    ::close(handle);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "--file")
        return FileReads(argv[2], std::stol(args[2]));
    if (args.size() < 2)
        return Usage();
    TSprReader reader;
    reader.OpenArchive(TDiskName(args[0]));
    if (reader.FileCount() < 1)
        return Usage();
    const std::uint32_t size = reader.GetFileSize(0);
    if (args[1] == "whole") {
        reader.ReadEntry(0, [](const std::uint8_t*, std::size_t) {});
        return 0;
    }
    TSprEntryAccess access(reader);
    FirstPass(access, size);
    if (args[1] == "first")
        return 0;
    if (args[1] == "random" && args.size() == 3)
        return RandomReads(access, size, std::stol(args[2]));
    return Usage();
}
