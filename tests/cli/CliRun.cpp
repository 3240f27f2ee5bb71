#include "CliRun.h"

#include "FileBytes.h"

#include <array>
#include <cstdio>
#include <sys/wait.h>

std::string Quote(const std::string& Text) {
    std::string quoted = "'";
    for (const char c : Text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

TCli::TCli() : FFolder(FWork.Path() / "hier") {
    std::filesystem::create_directory(FFolder);
}

TCliRun TCli::Run(const std::string& Arguments, const std::string& Before) const {
    const std::string errFile = FWork.File("stderr.txt");
    // timeout keeps a run that hangs (on a FIFO, say) from holding up the
    // suite, and hands on the program's exit code, or 128 + its signal.
    const std::string command = "cd " + Quote(FFolder.string()) + " && " + Before +
                                " exec timeout 60 " + Quote(KELVATAR_CLI) + " " + Arguments +
                                " 2>" + Quote(errFile) + " </dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    TCliRun run;
    std::array<char, 65536> buffer;
    for (std::size_t got; (got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
        run.Out.append(buffer.data(), got);
    const int status = pclose(pipe);
    run.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.Err = ReadFileBytes(errFile);
    return run;
}
