// Small helpers for reading a verb's command line.
#pragma once

#include "Commands.h"

#include <string>

// Removes Flag from Args when present and tells whether it was.
bool TakeFlag(TArgs& Args, const std::string& Flag);
// Removes Option and its value from Args; empty when absent.
std::string TakeOption(TArgs& Args, const std::string& Option);
// The one remaining argument, the archive; anything else is a usage error.
std::string TakeArchive(TArgs& Args);
