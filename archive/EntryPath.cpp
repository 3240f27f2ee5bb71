#include "EntryPath.h"

#include "Cp1252.h"

#include <string_view>
#include <vector>

namespace {

// The path's last component, which has to name something.
bool NamesSomething(std::string_view Path) {
    const std::size_t last = Path.find_last_of("\\/");
    const std::string_view name = last == std::string_view::npos ? Path : Path.substr(last + 1);
    return !name.empty() && name != "." && name != "..";
}

} // namespace

std::optional<TDiskName> EntryPathToDisk(const TArchivePath& Path) {
    return TDiskPathBuilder().File(Path.Bytes());
}

void TDiskPathBuilder::Add(std::string_view Bytes) {
    // The system ends a file name at a zero byte, so the file created would
    // be another one than the path names: "d\a<0>b" would become "d/a".
    if (FFailed || Bytes.find('\0') != std::string_view::npos) {
        FFailed = true;
        return;
    }
    // One pass, the text made as it goes: each component kept is decoded
    // and appended, ".." takes the last one off again.
    std::string_view rest = Bytes;
    while (true) {
        const std::size_t end = rest.find_first_of("\\/");
        const std::string_view part = rest.substr(0, end);
        if (part == "..") {
            if (FStarts.empty()) {
                FFailed = true;
                return;
            }
            FText.resize(FStarts.back() == 0 ? 0 : FStarts.back() - 1);
            FStarts.pop_back();
        } else if (!part.empty() && part != ".") {
            if (!FStarts.empty())
                FText += '/';
            FStarts.push_back(FText.size());
            AppendCp1252AsUtf8(FText, part);
#ifdef _WIN32
            // A colon is an ordinary character here, but where it names a
            // drive ("c:") a component would replace the folder instead of
            // going below it.
            if (PathFromUtf8(FText.substr(FStarts.back())).has_root_path()) {
                FFailed = true;
                return;
            }
#endif
        }
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
}

std::optional<TDiskName> TDiskPathBuilder::File(std::string_view Name) const {
    // A path whose last component is dropped or stepped out of names a
    // folder, not a file.
    if (FFailed || !NamesSomething(Name))
        return std::nullopt;
    TDiskPathBuilder whole = *this;
    whole.FText.reserve(FText.size() + Name.size() + Name.size() / 4 + 1);
    whole.Add(Name);
    if (whole.FFailed || whole.FStarts.empty())
        return std::nullopt;
    return TDiskName(std::move(whole.FText));
}

std::optional<TDiskName> TDiskPathBuilder::Folder(std::string_view LastName) const {
    if (FFailed || !NamesSomething(LastName) || FStarts.empty())
        return std::nullopt;
    return TDiskName(FText);
}
