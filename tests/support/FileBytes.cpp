/*
 * Moves whole files between disk and byte strings in binary mode. The folder walk passes each
 * regular file to ReadFileBytes and gathers the results in a map, so they come out sorted by path.
 */
#include "FileBytes.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

void WriteFileBytes(const std::string& FileName, const std::string& Bytes) {
    std::ofstream out(FileName, std::ios::binary | std::ios::trunc);
    out.write(Bytes.data(), std::streamsize(Bytes.size()));
    // A failed open leaves the stream failed, so this test catches that too.
    if (!out)
        throw std::runtime_error("cannot write " + FileName);
}

std::string ReadFileBytes(const std::string& FileName) {
    std::ifstream in(FileName, std::ios::binary);
    // A file that cannot be opened yields an empty string, not an exception.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::map<std::string, std::string> FilesBelow(const std::filesystem::path& Folder) {
    std::map<std::string, std::string> files;
    if (!std::filesystem::exists(Folder))
        return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Folder)) {
        // is_regular_file looks through a link at its target, so links need their own test.
        if (entry.is_symlink() || !entry.is_regular_file())
            continue;
        const std::u8string relative = entry.path().lexically_relative(Folder).generic_u8string();
        const std::u8string path = entry.path().u8string();
        files[std::string(relative.begin(), relative.end())] =
            ReadFileBytes(std::string(path.begin(), path.end()));
    }
    return files;
}
