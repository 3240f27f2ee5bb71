// The two kinds of text the program handles: paths inside an archive
// (Windows-1252 bytes, folders separated by '\') and names on disk (UTF-8).
// Each has a type of its own, so that a parameter says which it takes; an
// archive path becomes text for people or a disk name only here.
#pragma once

#include <compare>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A path, or a part of one, as the archive holds it: Windows-1252 bytes with
// '\' between folders (a name may hold a '\' of its own; whoever splits the
// path takes it for a separator).
class TArchivePath {
  public:
    TArchivePath() = default;
    explicit TArchivePath(std::string Bytes) : FBytes(std::move(Bytes)) {}
    explicit TArchivePath(std::string_view Bytes) : FBytes(Bytes) {}
    explicit TArchivePath(const char* Bytes) : FBytes(Bytes) {}

    const std::string& Bytes() const { return FBytes; }
    bool Empty() const { return FBytes.empty(); }
    // Decoded to UTF-8, separators as they are.
    std::string Utf8() const;
    // For people: decoded to UTF-8 with '/' between folders, the way the path
    // lands on disk. Nothing is dropped or resolved.
    std::string Text() const;

    // The part after the last '\' (the whole path when it has none), and the
    // part up to and including it.
    TArchivePath NamePart() const;
    TArchivePath FolderPart() const;
    // The components between the separators, empty ones included: "a\\b"
    // gives a, "", b; a path that ends in '\' gives an empty last one.
    std::vector<std::string_view> Components() const;
    bool StartsWith(const TArchivePath& Prefix) const { return FBytes.starts_with(Prefix.FBytes); }
    // Appends the name of a folder below this path and the separator after
    // it, as the paths of the entries in that folder begin.
    void AppendFolder(const TArchivePath& Name);

    auto operator<=>(const TArchivePath&) const = default;

  private:
    std::string FBytes;
};

// TArchivePath::Text() of the bytes, appended to Out.
void AppendPathText(std::string& Out, std::string_view Bytes);

// The two ways the program shows an archive path: as TArchivePath::Text()
// for people, or decoded with its own '\' as Utf8().
enum class TPathForm { Text, Utf8 };

// A file or folder on disk, named in UTF-8 whatever the system's own form.
class TDiskName {
  public:
    TDiskName() = default;
    explicit TDiskName(std::string Utf8) : FUtf8(std::move(Utf8)) {}
    static TDiskName FromPath(const std::filesystem::path& Path);

    const std::string& Utf8() const { return FUtf8; }
    bool Empty() const { return FUtf8.empty(); }
    std::filesystem::path Path() const;

    auto operator<=>(const TDiskName&) const = default;

  private:
    std::string FUtf8;
};

// The same conversions for the file layer's plain UTF-8 strings.
std::filesystem::path PathFromUtf8(const std::string& FileName);
std::string Utf8FromPath(const std::filesystem::path& Path);
