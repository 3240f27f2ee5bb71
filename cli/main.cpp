// kelvatar-cli: the explorer's archive functions on the command line.
#include "Commands.h"
#include "FileStream.h"
#include "Help.h"
#include "Output.h"
#include "Version.h"

#include <exception>
#include <map>

namespace {

int Run(const TArgs& Args) {
    if (Args.empty())
        throw EUsageError{"kein Befehl angegeben"};
    const std::string& first = Args[0];
    if (first == "--version") {
        WriteOut("kelvatar-cli " KELVATAR_VERSION "\n");
        return ExitOk;
    }
    if (first == "--help" || first == "-h") {
        PrintHelp("");
        return ExitOk;
    }
    if (first == "help") {
        if (Args.size() > 2)
            throw EUsageError{"zu viele Argumente"};
        const std::string topic = Args.size() == 2 ? Args[1] : "";
        if (!PrintHelp(topic))
            throw EUsageError{"unbekannter Befehl: " + topic};
        return ExitOk;
    }
    // clang-format off
    const std::map<std::string, int (*)(const TArgs&)> verbs = {
        {"list", RunList},       {"info", RunInfo}, {"cat", RunCat},
        {"extract", RunExtract}, {"test", RunTest},
#ifndef _WIN32
        // The Windows build has neither FUSE nor libarchive.
        {"mount", RunMount},     {"convert", RunConvert},
#endif
    };
    // clang-format on
    const auto verb = verbs.find(first);
    if (verb == verbs.end())
        throw EUsageError{"unbekannter Befehl: " + first};
    return verb->second(TArgs(Args.begin() + 1, Args.end()));
}

} // namespace

int main(int argc, char** argv) {
    IgnoreFileSizeSignal();
    const TArgs args(argv + 1, argv + argc);
    try {
        const int status = Run(args);
        // Output that the system could not take is an error even when it
        // shows only now, at the final flush.
        FinishOutput();
        return status;
    } catch (const EUsageError& error) {
        PrintMessage(error.Message);
        PrintUsageHint(!args.empty() && IsVerb(args[0]) ? args[0] : "");
    } catch (const std::exception& error) {
        PrintMessage(error.what());
    }
    return ExitErrors;
}
