/*
 * Decodes archive paths to UTF-8, splits them at their backslashes, and converts disk names to and
 * from filesystem paths. Splitting works on the undecoded bytes; only Utf8 and Text decode. The
 * two free functions at the end go through TDiskName, so there is one conversion to maintain.
 */
#include "ArchiveText.h"

#include "Cp1252.h"

std::string TArchivePath::Utf8() const {
    return Cp1252ToUtf8(FBytes);
}

std::string TArchivePath::Text() const {
    std::string text;
    // A lower bound: a byte from 0x80 up takes two or three in UTF-8.
    text.reserve(FBytes.size());
    AppendPathText(text, FBytes);
    return text;
}

void AppendPathText(std::string& Out, std::string_view Bytes) {
    // Out may already hold text, whose backslashes must stay.
    const std::size_t start = Out.size();
    AppendCp1252AsUtf8(Out, Bytes);
    // 0x5C is the backslash in both encodings and never part of a UTF-8 sequence.
    for (std::size_t at = Out.find('\\', start); at != std::string::npos;
         at = Out.find('\\', at + 1))
        Out[at] = '/';
}

TArchivePath TArchivePath::NamePart() const {
    const std::size_t slash = FBytes.rfind('\\');
    return slash == std::string::npos ? *this : TArchivePath(FBytes.substr(slash + 1));
}

TArchivePath TArchivePath::FolderPart() const {
    const std::size_t slash = FBytes.rfind('\\');
    return slash == std::string::npos ? TArchivePath() : TArchivePath(FBytes.substr(0, slash + 1));
}

// The views point into FBytes, so they last only while this path lives unchanged.
std::vector<std::string_view> TArchivePath::Components() const {
    std::vector<std::string_view> parts;
    std::string_view rest = FBytes;
    for (std::size_t slash; (slash = rest.find('\\')) != std::string_view::npos;) {
        parts.push_back(rest.substr(0, slash));
        rest.remove_prefix(slash + 1);
    }
    // Added unconditionally: an empty path gives one empty component.
    parts.push_back(rest);
    return parts;
}

void TArchivePath::AppendFolder(const TArchivePath& Name) {
    FBytes += Name.FBytes;
    FBytes += '\\';
}

TDiskName TDiskName::FromPath(const std::filesystem::path& Path) {
    const std::u8string text = Path.u8string();
    return TDiskName(std::string(text.begin(), text.end()));
}

std::filesystem::path TDiskName::Path() const {
    // From char8_t the path is read as UTF-8 on every system; plain char would mean the native
    // encoding.
    return std::filesystem::path(std::u8string(FUtf8.begin(), FUtf8.end()));
}

std::filesystem::path PathFromUtf8(const std::string& FileName) {
    return TDiskName(FileName).Path();
}

std::string Utf8FromPath(const std::filesystem::path& Path) {
    return TDiskName::FromPath(Path).Utf8();
}
