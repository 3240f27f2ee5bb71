// The verbs of kelvatar-cli. Each returns the process exit code.
#pragma once

#include <string>
#include <vector>

using TArgs = std::vector<std::string>;

// Exit codes shared by all verbs.
inline constexpr int ExitOk = 0;
inline constexpr int ExitWarnings = 1;
inline constexpr int ExitErrors = 2;

// Raised for a command line the verb cannot use; main prints the message and
// how the verb is called.
struct EUsageError {
    std::string Message;
};

int RunList(const TArgs& Args);
int RunInfo(const TArgs& Args);
int RunCat(const TArgs& Args);
int RunExtract(const TArgs& Args);
int RunTest(const TArgs& Args);
#ifndef _WIN32
int RunMount(const TArgs& Args);
int RunConvert(const TArgs& Args);
#endif
