// The pattern of the filter box: a piece of a name, upper and lower case
// alike, in which "*" stands for any run of characters and "?" for any one.
#pragma once

#include <QString>
#include <cstdint>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

class TSprReader;

class TNameFilter {
  public:
    explicit TNameFilter(const QString& Pattern);

    // Nothing typed: there is nothing to filter by.
    bool IsEmpty() const { return FEmpty; }
    // Whether some piece of Name (Windows-1252) matches the pattern; a name
    // may come in two pieces, Head and Tail, as an entry's name and suffix.
    bool Matches(std::string_view Head, std::string_view Tail = {}) const;
    // The entries of Reader whose name, the part of the entry path after its
    // last backslash, matches; ascending. Stopped from another thread, it
    // returns what it found so far.
    std::vector<std::int32_t> Search(const TSprReader& Reader, std::stop_token Stop = {}) const;

  private:
    // A run of the pattern between two "*", case folded, with the places of
    // its "?".
    struct TPiece {
        std::string Text;
        std::vector<bool> AnyAt;
        bool HasAny = false;
    };
    // Where Piece first matches in Name from Start on, or npos.
    static std::size_t Find(std::string_view Name, std::size_t Start, const TPiece& Piece);

    std::vector<TPiece> FPieces;
    bool FEmpty = true;
    // The pattern holds a character that no Windows-1252 name can hold.
    bool FNever = false;
    // Name case folded; kept to spare an allocation per name.
    mutable std::string FFolded;
};
