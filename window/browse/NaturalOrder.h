// The order of names in the file list: German collation with numbers by their
// value ("datei2" before "datei10"), as QCollator gives it in numeric mode.
#pragma once

#include <QCollator>
#include <array>
#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

class TNaturalOrder {
  public:
    TNaturalOrder();

    // The positions of Names (Windows-1252) in ascending order; equal names
    // keep their relative order. Sorting a million names takes a while, so
    // it can be stopped from another thread; it then returns nothing.
    std::vector<std::uint32_t> Sorted(const std::vector<std::string>& Names,
                                      std::stop_token Stop = {}) const;
    // The same for Count names that NameAt gives one at a time, each valid
    // until the next call with the same Scratch, which it may use to hold
    // the name: a million names need not be held as strings. Many names are
    // asked for on several threads at once, each with a Scratch of its own.
    using TNameAt = std::function<std::string_view(std::size_t Index, std::string& Scratch)>;
    std::vector<std::uint32_t> Sorted(std::size_t Count, const TNameAt& NameAt,
                                      std::stop_token Stop = {}) const;
    // Below, equal to or above zero as A sorts before, with or after B.
    int Compare(std::string_view A, std::string_view B) const;

  private:
    // Asking ICU for a sort key costs about a microsecond a name, too much for
    // a folder of 50,000 files. Names of printable ASCII, by far the most
    // common, get a key of our own instead, built from weights that the
    // collator itself gave the single characters; false for other names.
    bool AppendQuickKey(std::string_view Name, std::string& Key) const;
    // The quick keys of all names back to back, and where each starts (one
    // start more, the end); false where a name has none.
    bool QuickKeys(std::size_t Count, const TNameAt& NameAt, std::string& Keys,
                   std::vector<std::size_t>& Starts) const;
    std::vector<std::uint32_t> SortedByCollator(std::size_t Count, const TNameAt& NameAt,
                                                std::stop_token Stop) const;

    QCollator FCollator;
    // Weights of the printable ASCII characters other than digits; 0 marks
    // a character the quick keys do not cover.
    std::array<std::uint8_t, 128> FPrimary{};
    std::array<std::uint8_t, 128> FTertiary{};
    // The weight at which a number stands among the other characters.
    std::uint8_t FNumberWeight = 0;
    bool FQuickKeys = false;
};
