/*
 * Turns a verb's argument list into operands and option values in one left-to-right pass, then
 * answers questions from the result. The constructor does all the parsing and throws EUsageError
 * at the first mistake, so later lookups never see a half-read command line. Values stay raw text
 * in a map under one key per option; JobsAsked converts and checks its number only when called.
 */
#include "Arguments.h"

#include <algorithm>
#include <charconv>

namespace {

const TOption HelpOption{'h', "help", false};

// The long name wins, so "-j 2 --jobs 4" fills the single slot "jobs" and leaves "4" there.
// Lookups must build their key the same way.
std::string Key(const TOption& Option) {
    return Option.Long ? std::string(Option.Long) : std::string(1, Option.Short);
}

std::string Shown(const TOption& Option) {
    return Option.Long ? "--" + std::string(Option.Long) : "-" + std::string(1, Option.Short);
}

} // namespace

TArguments::TArguments(const TArgs& Args, const std::vector<TOption>& Options) {
    std::vector<TOption> known = Options;
    known.push_back(HelpOption);
    // Help sets only its flag and does not stop the pass, so a later bad option still throws.
    const auto take = [&](const TOption& Option, std::string Value) {
        if (Key(Option) == Key(HelpOption))
            FHelp = true;
        else
            FGiven[Key(Option)] = std::move(Value);
    };
    bool optionsEnded = false;
    for (std::size_t i = 0; i < Args.size(); ++i) {
        const std::string& arg = Args[i];
        // A lone "-" is an operand, as everywhere.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            FOperands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // Advancing the captured i keeps the outer loop from reading the value again as an
        // argument. The value is taken as it stands, even if it starts with "-".
        const auto nextValue = [&](const TOption& Option) {
            if (i + 1 == Args.size())
                throw EUsageError{Shown(Option) + " braucht einen Wert"};
            return Args[++i];
        };
        if (arg.starts_with("--")) {
            const std::size_t equals = arg.find('=');
            // Without "=", equals is npos and the huge length makes substr take the whole rest.
            const std::string name = arg.substr(2, equals - 2);
            const auto option = std::find_if(known.begin(), known.end(), [&](const TOption& O) {
                return O.Long && name == O.Long;
            });
            if (option == known.end())
                throw EUsageError{"unbekannte Option: --" + name};
            if (equals != std::string::npos && !option->TakesValue)
                throw EUsageError{Shown(*option) + " nimmt keinen Wert"};
            // "--jobs=" gives an empty value; only a missing "=" consumes the next argument.
            if (!option->TakesValue)
                take(*option, {});
            else
                take(*option,
                     equals != std::string::npos ? arg.substr(equals + 1) : nextValue(*option));
            continue;
        }
        for (std::size_t j = 1; j < arg.size(); ++j) {
            const auto option = std::find_if(known.begin(), known.end(),
                                             [&](const TOption& O) { return O.Short == arg[j]; });
            if (option == known.end())
                throw EUsageError{"unbekannte Option: -" + std::string(1, arg[j])};
            if (!option->TakesValue) {
                take(*option, {});
                continue;
            }
            // A value ends the group: in "-j8" the rest "8" is the value, not more letters.
            take(*option, j + 1 < arg.size() ? arg.substr(j + 1) : nextValue(*option));
            break;
        }
    }
}

bool TArguments::Has(const TOption& Option) const {
    return FGiven.contains(Key(Option));
}

std::optional<std::string> TArguments::Value(const TOption& Option) const {
    const auto found = FGiven.find(Key(Option));
    if (found == FGiven.end())
        return std::nullopt;
    return found->second;
}

// The reference points into Arguments, which must outlive it.
const std::string& ArchiveOperand(const TArguments& Arguments) {
    if (Arguments.Operands().empty())
        throw EUsageError{"kein Archiv angegeben"};
    return Arguments.Operands().front();
}

std::vector<std::string> OperandsAfterArchive(const TArguments& Arguments) {
    const std::vector<std::string>& operands = Arguments.Operands();
    // With no operands the offset stays 0, since stepping past the end would be undefined.
    return {operands.begin() + (operands.empty() ? 0 : 1), operands.end()};
}

const TOption JobsOption{'j', "jobs", true};

unsigned JobsAsked(const TArguments& Arguments) {
    const std::optional<std::string> text = Arguments.Value(JobsOption);
    if (!text)
        return 0;
    constexpr unsigned Most = 256;
    unsigned jobs = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), jobs);
    // from_chars stops at the first non-digit, so "4x" is caught by the end check. Zero is refused
    // because 0 already means "not given".
    if (error != std::errc() || end != text->data() + text->size() || jobs == 0 || jobs > Most)
        throw EUsageError{"-j braucht eine Zahl von 1 bis " + std::to_string(Most) + ", nicht \"" +
                          *text + "\""};
    return jobs;
}
