// Running kelvatar-cli the way a user does, through the shell, in a folder of
// the test's own, with what it prints and its exit code.
#pragma once

#include "TempDir.h"

#include <filesystem>
#include <string>

struct TCliRun {
    // The exit code; 128 + the signal when the program was killed, 124 when
    // it did not end within a minute.
    int Exit = -1;
    std::string Out, Err;
};

// Text the shell passes on as one word, unchanged.
std::string Quote(const std::string& Text);

class TCli {
  public:
    TCli();
    // The folder the program runs in; empty at first.
    const std::filesystem::path& Folder() const { return FFolder; }
    // Runs "kelvatar-cli Arguments", the arguments as shell text (names
    // quoted with Quote). Before is shell text run first in the same shell
    // ("ulimit -f 1;").
    TCliRun Run(const std::string& Arguments, const std::string& Before = "") const;

  private:
    TTempDir FWork;
    std::filesystem::path FFolder;
};
