// A pattern that chooses entries by their path as text output shows it ('/'
// between folders, names decoded). Within a name, '*' stands for any
// characters, '?' for one, "[...]" for one of a set ("a-z" a range, "[!...]"
// or "[^...]" any but these; "[*]" a literal star). A name that is "**"
// stands for any number of folders, none included. '\' separates folders
// like '/', as in the archive. A pattern chooses a path when it matches the
// whole path or one of the folders the path lies in, so a folder's name
// chooses everything below it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class TPathPattern {
  public:
    // A pattern that cannot be read (an unclosed '[', no name at all) is
    // EUsageError.
    explicit TPathPattern(std::string_view Pattern);

    bool Matches(std::string_view Path) const;
    // The pattern as given, '/' between folders.
    const std::string& Text() const { return FText; }

  private:
    enum class TKind { Literal, AnyChar, AnyRun, OneOf };
    struct TToken {
        TKind Kind;
        char32_t Char = 0;   // of a Literal
        std::size_t Set = 0; // of a OneOf, in FSets
    };
    struct TSet {
        bool Negated = false;
        std::vector<std::pair<char32_t, char32_t>> Ranges;
        bool Contains(char32_t C) const;
    };
    struct TPart {
        bool AnyFolders = false; // the name "**"
        std::vector<TToken> Tokens;
    };

    TPart ReadPart(std::u32string_view Name);
    bool MatchName(const TPart& Part, std::u32string_view Name) const;

    std::string FText;
    std::vector<TPart> FParts;
    std::vector<TSet> FSets;
};
