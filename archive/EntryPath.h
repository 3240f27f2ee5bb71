// Where an entry lands below the destination folder.
#pragma once

#include "ArchiveText.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Maps an entry path to a path relative to the destination folder. Both the
// backslash and '/' separate components (both do on the platform the archives
// come from); empty and "." components are dropped and ".." steps up one.
// Components are decoded from Windows-1252. No result when the path would
// climb above the folder, names no file at all, holds a zero byte, or has a
// component that the system takes for a drive or root ("c:" on Windows).
// The result is relative, its components joined with '/'.
std::optional<TDiskName> EntryPathToDisk(const TArchivePath& EntryPath);
