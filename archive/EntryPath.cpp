#include "EntryPath.h"

#include "Cp1252.h"

#include <string_view>
#include <vector>

std::optional<TDiskName> EntryPathToDisk(const TArchivePath& Path) {
    const std::string_view EntryPath = Path.Bytes();
    // The system ends a file name at a zero byte, so the file created would
    // be another one than the path names: "d\a<0>b" would become "d/a".
    if (EntryPath.find('\0') != std::string_view::npos)
        return std::nullopt;
    // A path whose last component is dropped or stepped out of names a
    // folder, not a file.
    const std::size_t last = EntryPath.find_last_of("\\/");
    const std::string_view name =
        last == std::string_view::npos ? EntryPath : EntryPath.substr(last + 1);
    if (name.empty() || name == "." || name == "..")
        return std::nullopt;

    // One pass, the text made as it goes: each component kept is decoded
    // and appended, ".." takes the last one off again. Where each kept
    // component starts, for that.
    std::string text;
    text.reserve(EntryPath.size() + EntryPath.size() / 4);
    std::vector<std::size_t> starts;
    std::string_view rest = EntryPath;
    while (true) {
        const std::size_t end = rest.find_first_of("\\/");
        const std::string_view part = rest.substr(0, end);
        if (part == "..") {
            if (starts.empty())
                return std::nullopt;
            text.resize(starts.back() == 0 ? 0 : starts.back() - 1);
            starts.pop_back();
        } else if (!part.empty() && part != ".") {
            if (!starts.empty())
                text += '/';
            starts.push_back(text.size());
            AppendCp1252AsUtf8(text, part);
#ifdef _WIN32
            // A colon is an ordinary character here, but where it names a
            // drive ("c:") a component would replace the folder instead of
            // going below it.
            if (PathFromUtf8(text.substr(starts.back())).has_root_path())
                return std::nullopt;
#endif
        }
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    if (starts.empty())
        return std::nullopt;
    return TDiskName(std::move(text));
}
