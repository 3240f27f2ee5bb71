// Reading a verb's command line: options wherever they stand up to "--",
// short ones grouped ("-kv") or with their value attached ("-Cziel"), long
// ones with "=" or the value as the next argument; the rest are operands.
#pragma once

#include "Commands.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

// One option of a verb: a short letter, a long name, or both.
struct TOption {
    char Short = 0;
    const char* Long = nullptr;
    bool TakesValue = false;
};

class TArguments {
  public:
    // Reads Args against the verb's Options; "-h" and "--help" belong to
    // every verb. An unknown option or a missing value is EUsageError.
    TArguments(const TArgs& Args, const std::vector<TOption>& Options);

    bool Has(const TOption& Option) const;
    // The value given last, if the option was given.
    std::optional<std::string> Value(const TOption& Option) const;
    bool HelpWanted() const { return FHelp; }
    const std::vector<std::string>& Operands() const { return FOperands; }

  private:
    std::map<std::string, std::string> FGiven; // value by option key
    std::vector<std::string> FOperands;
    bool FHelp = false;
};

// The archive, the first operand; EUsageError when there is none.
const std::string& ArchiveOperand(const TArguments& Arguments);
// The operands after the archive.
std::vector<std::string> OperandsAfterArchive(const TArguments& Arguments);

// "-j N", "--jobs N": the threads a run decodes on.
extern const TOption JobsOption;
// The threads asked for with JobsOption, 1 to 256; 0 (one per core) when it
// was not given. Anything else is EUsageError.
unsigned JobsAsked(const TArguments& Arguments);
