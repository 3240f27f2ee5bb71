#include "EntryPath.h"

#include "Cp1252.h"

#include <algorithm>
#include <string_view>
#include <vector>

std::optional<std::filesystem::path> EntryPathToDisk(const TArchivePath& Path) {
    const std::string_view EntryPath = Path.Bytes();
    // The system ends a file name at a zero byte, so the file created would
    // be another one than the path names: "d\a<0>b" would become "d/a".
    if (EntryPath.find('\0') != std::string_view::npos)
        return std::nullopt;
    std::vector<std::string_view> parts;
    std::string_view rest = EntryPath;
    while (true) {
        const std::size_t end = rest.find_first_of("\\/");
        const std::string_view part = rest.substr(0, end);
        if (part == "..") {
            if (parts.empty())
                return std::nullopt;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    // A path whose last component is dropped or stepped out of names a
    // folder, not a file.
    const std::size_t last = EntryPath.find_last_of("\\/");
    const std::string_view name =
        last == std::string_view::npos ? EntryPath : EntryPath.substr(last + 1);
    if (parts.empty() || name.empty() || name == "." || name == "..")
        return std::nullopt;

    std::filesystem::path path;
    for (const std::string_view part : parts) {
        const std::string utf8 = Cp1252ToUtf8(part);
        const std::filesystem::path component(std::u8string(utf8.begin(), utf8.end()));
        // A colon is an ordinary character here, but where it names a drive
        // ("c:") a component would replace the folder instead of going below it.
        if (component.has_root_path())
            return std::nullopt;
        path /= component;
    }
    return path;
}
