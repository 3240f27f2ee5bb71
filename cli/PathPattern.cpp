#include "PathPattern.h"

#include "Commands.h"

#include <algorithm>

namespace {

// Decodes UTF-8. A byte that is no part of valid UTF-8 becomes a code point
// of its own that no decoded text holds (U+DC80..U+DCFF), so it matches only
// itself.
std::u32string Decode(std::string_view Text) {
    std::u32string out;
    out.reserve(Text.size());
    const auto byte = [&](std::size_t I) { return static_cast<unsigned char>(Text[I]); };
    for (std::size_t i = 0; i < Text.size();) {
        const unsigned lead = byte(i);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = lead < 0x80 || (lead >= 0xC2 && lead <= 0xF4);
        for (std::size_t k = 1; valid && k < length; ++k) {
            valid = i + k < Text.size() && (byte(i + k) & 0xC0) == 0x80;
            c = c << 6 | (valid ? byte(i + k) & 0x3F : 0);
        }
        const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
        if (!valid || overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out += char32_t(0xDC00 + lead);
            ++i;
        } else {
            out += c;
            i += length;
        }
    }
    return out;
}

// The names between separators, empty ones left out.
std::vector<std::u32string_view> Names(std::u32string_view Path, bool BackslashToo) {
    std::vector<std::u32string_view> names;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= Path.size(); ++i) {
        if (i < Path.size() && Path[i] != U'/' && !(BackslashToo && Path[i] == U'\\'))
            continue;
        if (i > start)
            names.push_back(Path.substr(start, i - start));
        start = i + 1;
    }
    return names;
}

} // namespace

bool TPathPattern::TSet::Contains(char32_t C) const {
    bool inside = false;
    for (const auto& [first, last] : Ranges)
        inside = inside || (C >= first && C <= last);
    return inside != Negated;
}

TPathPattern::TPathPattern(std::string_view Pattern) : FText(Pattern) {
    // Named in messages as paths are, with '/' between folders.
    std::replace(FText.begin(), FText.end(), '\\', '/');
    const std::u32string text = Decode(Pattern);
    for (const std::u32string_view name : Names(text, true))
        FParts.push_back(ReadPart(name));
    if (FParts.empty())
        throw EUsageError{"Muster ohne Namen: \"" + FText + "\""};
}

TPathPattern::TPart TPathPattern::ReadPart(std::u32string_view Name) {
    TPart part;
    if (Name == U"**") {
        part.AnyFolders = true;
        return part;
    }
    for (std::size_t i = 0; i < Name.size(); ++i) {
        const char32_t c = Name[i];
        if (c == U'*') {
            // Stars in a row match what one star matches.
            if (part.Tokens.empty() || part.Tokens.back().Kind != TKind::AnyRun)
                part.Tokens.push_back({TKind::AnyRun});
        } else if (c == U'?') {
            part.Tokens.push_back({TKind::AnyChar});
        } else if (c != U'[') {
            part.Tokens.push_back({TKind::Literal, c});
        } else {
            TSet set;
            std::size_t j = i + 1;
            if (j < Name.size() && (Name[j] == U'!' || Name[j] == U'^')) {
                set.Negated = true;
                ++j;
            }
            // A ']' first in the set is one of its characters.
            for (const std::size_t first = j; j < Name.size() && (Name[j] != U']' || j == first);) {
                if (j + 2 < Name.size() && Name[j + 1] == U'-' && Name[j + 2] != U']') {
                    set.Ranges.push_back({Name[j], Name[j + 2]});
                    j += 3;
                } else {
                    set.Ranges.push_back({Name[j], Name[j]});
                    ++j;
                }
            }
            if (j == Name.size())
                throw EUsageError{"Muster \"" + FText + "\": \"[\" ohne \"]\""};
            part.Tokens.push_back({TKind::OneOf, 0, FSets.size()});
            FSets.push_back(std::move(set));
            i = j;
        }
    }
    return part;
}

// Both levels, the characters of a name and the names of a path, are matched
// the same way: on a mismatch the last wildcard takes one more and the rest
// is tried again. Each step forward is taken at most once per position of
// the wildcard, so the work stays within the product of the two lengths.
bool TPathPattern::MatchName(const TPart& Part, std::u32string_view Name) const {
    const std::vector<TToken>& tokens = Part.Tokens;
    std::size_t t = 0, c = 0;
    std::size_t starToken = std::u32string_view::npos, starChar = 0;
    while (c < Name.size()) {
        if (t < tokens.size() && tokens[t].Kind == TKind::AnyRun) {
            starToken = ++t;
            starChar = c;
            continue;
        }
        if (t < tokens.size()) {
            const TToken& token = tokens[t];
            const bool same = token.Kind == TKind::AnyChar ||
                              (token.Kind == TKind::Literal && token.Char == Name[c]) ||
                              (token.Kind == TKind::OneOf && FSets[token.Set].Contains(Name[c]));
            if (same) {
                ++t;
                ++c;
                continue;
            }
        }
        if (starToken == std::u32string_view::npos)
            return false;
        t = starToken;
        c = ++starChar;
    }
    while (t < tokens.size() && tokens[t].Kind == TKind::AnyRun)
        ++t;
    return t == tokens.size();
}

bool TPathPattern::Matches(std::string_view Path) const {
    const std::u32string text = Decode(Path);
    const std::vector<std::u32string_view> names = Names(text, false);
    std::size_t p = 0, n = 0;
    std::size_t starPart = std::u32string_view::npos, starName = 0;
    while (true) {
        // Every part matched: the path is this one or lies below it.
        if (p == FParts.size())
            return true;
        if (FParts[p].AnyFolders) {
            starPart = ++p;
            starName = n;
            continue;
        }
        if (n < names.size() && MatchName(FParts[p], names[n])) {
            ++p;
            ++n;
            continue;
        }
        if (starPart == std::u32string_view::npos || starName == names.size())
            return false;
        p = starPart;
        n = ++starName;
    }
}
