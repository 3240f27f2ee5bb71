// The large archive the reader and window benchmarks share.
#pragma once

#include <string>

inline constexpr int MillionEntries = 1'000'000;
inline constexpr int MillionDirectories = 20'000;

// Writes 1,000,000 stored empty entries in 20,000 directories of two levels to
// FileName.
void WriteMillionArchive(const std::string& FileName);
