#include "Arguments.h"

#include <algorithm>

bool TakeFlag(TArgs& Args, const std::string& Flag) {
    const auto found = std::find(Args.begin(), Args.end(), Flag);
    if (found == Args.end())
        return false;
    Args.erase(found);
    return true;
}

std::string TakeOption(TArgs& Args, const std::string& Option) {
    const auto found = std::find(Args.begin(), Args.end(), Option);
    if (found == Args.end())
        return {};
    if (found + 1 == Args.end())
        throw EUsageError{Option + " braucht einen Wert"};
    std::string value = *(found + 1);
    Args.erase(found, found + 2);
    return value;
}

std::string TakeArchive(TArgs& Args) {
    for (const std::string& arg : Args)
        if (arg.size() > 1 && arg[0] == '-')
            throw EUsageError{"unbekannte Option: " + arg};
    if (Args.size() != 1)
        throw EUsageError{Args.empty() ? "kein Archiv angegeben" : "zu viele Argumente"};
    return Args[0];
}
