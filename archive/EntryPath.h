// Where an entry lands below the destination folder.
#pragma once

#include "ArchiveText.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Maps an entry path to a path relative to the destination folder. Both the
// backslash and '/' separate components (both do on the platform the archives
// come from); empty and "." components are dropped and ".." steps up one.
// Components are decoded from Windows-1252. No result when the path would
// climb above the folder, names no file at all, holds a zero byte, or has a
// component that the system takes for a drive or root ("c:" on Windows).
// The result is relative, its components joined with '/'.
std::optional<TDiskName> EntryPathToDisk(const TArchivePath& EntryPath);

// EntryPathToDisk worked out piece by piece: the folders of a path, once
// added, serve every path below them, so that a run over the entries of deep
// folders costs the length of each name rather than of each path. Pieces
// meet at separators.
class TDiskPathBuilder {
  public:
    // Adds the components of Bytes.
    void Add(std::string_view Bytes);
    // What EntryPathToDisk gives for the path added so far and Name after it.
    std::optional<TDiskName> File(std::string_view Name) const;
    // The same for the path added so far, taken as the path of a folder
    // whose own name is the last piece added, LastName.
    std::optional<TDiskName> Folder(std::string_view LastName) const;

  private:
    std::string FText;
    // Where each component kept starts in FText.
    std::vector<std::size_t> FStarts;
    // The path climbed above the folder or held a zero byte.
    bool FFailed = false;
};
