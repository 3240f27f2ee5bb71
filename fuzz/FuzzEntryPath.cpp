// Maps arbitrary entry paths to disk paths. Whatever the bytes, the result is
// refused or names a file strictly below the destination folder, both as
// the path library sees it and as the operating system gets it.
#include "EntryPath.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const char* What, const fs::path& Path) {
    std::fprintf(stderr, "%s: %s\n", What, Path.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::string entryPath(reinterpret_cast<const char*>(Data), Size);
    const std::optional<TDiskName> name = EntryPathToDisk(TArchivePath(entryPath));
    if (!name)
        return 0;
    const std::optional<fs::path> relative = name->Path();

    if (relative->empty() || !relative->is_relative() || relative->has_root_name() ||
        relative->has_root_directory())
        Fail("not a relative path", *relative);
    // The system takes a path up to its first zero byte: one inside would
    // name another file than the one checked here.
    if (relative->native().find('\0') != std::string::npos)
        Fail("a zero byte inside the path", *relative);
    for (const fs::path& part : *relative)
        if (part.empty() || part == "." || part == "..")
            Fail("an empty, . or .. component", *relative);

    // Joined to a folder and normalised, it stays strictly below the folder.
    const fs::path root = "/dest/folder";
    const fs::path joined = (root / *relative).lexically_normal();
    const fs::path back = joined.lexically_relative(root);
    if (back.empty() || *back.begin() == ".." || *back.begin() == ".")
        Fail("leaves the destination folder", joined);
    return 0;
}
