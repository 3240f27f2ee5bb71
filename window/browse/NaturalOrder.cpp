#include "NaturalOrder.h"

#include "EntryNames.h"
#include "SprRun.h"

#include <QLocale>
#include <algorithm>
#include <atomic>
#include <numeric>
#include <thread>

namespace {

// Longer digit runs are rare enough to leave to the collator, which splits
// them in its own way.
constexpr std::size_t MaxQuickDigits = 200;

// Thrown out of a comparison to leave a sort that was asked to stop.
struct TStopped {};

// The comparisons between two looks at the stop request.
constexpr unsigned StopCheckInterval = 1u << 16;

// Names a thread makes keys of at the least: fewer are not worth a thread.
constexpr std::size_t NamesPerThread = 1u << 16;

// A comparison that looks at Stop now and then.
template <typename TLess> auto Stoppable(TLess Less, std::stop_token Stop) {
    return [Less, Stop, count = 0u](std::uint32_t A, std::uint32_t B) mutable {
        if (++count % StopCheckInterval == 0 && Stop.stop_requested())
            throw TStopped();
        return Less(A, B);
    };
}

bool IsDigit(char C) {
    return C >= '0' && C <= '9';
}

} // namespace

// The quick keys follow how the collator orders printable ASCII: every
// character has one weight at the first level and, letters only, a case at
// the third; nothing differs at the second. Digit runs are numbers, compared
// by value with leading zeros dropped, and all numbers stand at one place
// among the other characters. The weights are read off the collator here, and
// the quick keys are used only when they came out in that shape.
TNaturalOrder::TNaturalOrder() : FCollator(QLocale(QLocale::German, QLocale::Germany)) {
    FCollator.setNumericMode(true);
    FCollator.setCaseSensitivity(Qt::CaseSensitive);
    QCollator caseBlind(FCollator);
    caseBlind.setCaseSensitivity(Qt::CaseInsensitive);

    std::vector<QString> characters;
    for (char c = ' '; c <= '~'; ++c)
        if (!IsDigit(c))
            characters.emplace_back(QLatin1Char(c));
    std::stable_sort(
        characters.begin(), characters.end(),
        [this](const QString& A, const QString& B) { return FCollator.compare(A, B) < 0; });
    const QString zero(QStringLiteral("0"));
    std::uint8_t weight = 0, tertiary = 0;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const QString& c = characters[i];
        const int againstNumbers = caseBlind.compare(c, zero);
        if (againstNumbers == 0)
            return;
        if (i == 0 || caseBlind.compare(characters[i - 1], c) != 0) {
            if (FNumberWeight == 0 && againstNumbers > 0)
                FNumberWeight = ++weight;
            ++weight;
            tertiary = 0;
        }
        const auto code = std::size_t(c.front().unicode());
        FPrimary[code] = weight;
        FTertiary[code] = ++tertiary;
    }
    if (FNumberWeight == 0)
        FNumberWeight = ++weight;
    FQuickKeys = true;
}

// The key: the first-level weights, a zero, then the cases. A number is its
// place among the characters, the count of its digits without leading zeros,
// and those digits; so numbers compare by length first, then digit by digit.
bool TNaturalOrder::AppendQuickKey(std::string_view Name, std::string& Key) const {
    const std::size_t start = Key.size();
    for (std::size_t i = 0; i < Name.size();) {
        if (IsDigit(Name[i])) {
            while (i < Name.size() && Name[i] == '0')
                ++i;
            const std::size_t first = i;
            while (i < Name.size() && IsDigit(Name[i]))
                ++i;
            if (i - first > MaxQuickDigits) {
                Key.resize(start);
                return false;
            }
            Key += char(FNumberWeight);
            Key += char(i - first);
            Key.append(Name.substr(first, i - first));
            continue;
        }
        const auto code = static_cast<std::uint8_t>(Name[i]);
        if (code >= FPrimary.size() || FPrimary[code] == 0) {
            Key.resize(start);
            return false;
        }
        Key += char(FPrimary[code]);
        ++i;
    }
    Key += '\0';
    for (std::size_t i = 0; i < Name.size();) {
        if (IsDigit(Name[i])) {
            while (i < Name.size() && IsDigit(Name[i]))
                ++i;
            Key += '\1';
            continue;
        }
        Key += char(FTertiary[static_cast<std::uint8_t>(Name[i])]);
        ++i;
    }
    return true;
}

std::vector<std::uint32_t> TNaturalOrder::Sorted(const std::vector<std::string>& Names,
                                                 std::stop_token Stop) const {
    return Sorted(
        Names.size(), [&](std::size_t I, std::string&) { return std::string_view(Names[I]); },
        Stop);
}

// A folder of millions of entries: their names are looked up and made keys
// of in slices, one thread each, which takes most of the time of a sort of
// names that stand in order already.
bool TNaturalOrder::QuickKeys(std::size_t Count, const TNameAt& NameAt, std::string& Keys,
                              std::vector<std::size_t>& Starts) const {
    const std::size_t slices = std::clamp<std::size_t>(
        std::min<std::size_t>(SprRunWorkers(0), Count / NamesPerThread), 1, 16);
    std::vector<std::string> keys(slices);
    Starts.assign(Count + 1, 0);
    std::atomic<bool> quick{true};
    const auto make = [&](std::size_t Slice) {
        const std::size_t from = Count * Slice / slices, to = Count * (Slice + 1) / slices;
        // Its own strings: the slices' would share cache lines.
        std::string scratch, made;
        for (std::size_t i = from; i < to && quick; ++i) {
            Starts[i] = made.size();
            if (!AppendQuickKey(NameAt(i, scratch), made))
                quick = false;
        }
        keys[Slice] = std::move(made);
    };
    {
        std::vector<std::jthread> threads;
        for (std::size_t slice = 1; slice < slices; ++slice)
            threads.emplace_back(make, slice);
        make(0);
    }
    if (!quick)
        return false;
    // The slices' keys back to back, their starts moved along.
    Keys = std::move(keys[0]);
    for (std::size_t slice = 1; slice < slices; ++slice) {
        const std::size_t offset = Keys.size();
        for (std::size_t i = Count * slice / slices; i < Count * (slice + 1) / slices; ++i)
            Starts[i] += offset;
        Keys += keys[slice];
    }
    Starts[Count] = Keys.size();
    return true;
}

std::vector<std::uint32_t> TNaturalOrder::Sorted(std::size_t Count, const TNameAt& NameAt,
                                                 std::stop_token Stop) const {
    std::string keys;
    std::vector<std::size_t> starts;
    if (!FQuickKeys || !QuickKeys(Count, NameAt, keys, starts))
        return SortedByCollator(Count, NameAt, Stop);
    const auto key = [&](std::uint32_t I) {
        return std::string_view(keys).substr(starts[I], starts[I + 1] - starts[I]);
    };
    std::vector<std::uint32_t> order(Count);
    std::iota(order.begin(), order.end(), 0u);
    // Archives mostly hold a folder's entries in order already: one look
    // then spares the sort.
    bool ordered = true;
    for (std::uint32_t i = 1; i < Count && ordered; ++i)
        ordered = !(key(i) < key(i - 1));
    if (ordered)
        return order;
    try {
        std::stable_sort(
            order.begin(), order.end(),
            Stoppable([&](std::uint32_t A, std::uint32_t B) { return key(A) < key(B); }, Stop));
    } catch (const TStopped&) {
        return {};
    }
    return order;
}

std::vector<std::uint32_t> TNaturalOrder::SortedByCollator(std::size_t Count, const TNameAt& NameAt,
                                                           std::stop_token Stop) const {
    std::vector<QCollatorSortKey> keys;
    keys.reserve(Count);
    std::string scratch;
    for (std::size_t i = 0; i < Count; ++i) {
        if (keys.size() % StopCheckInterval == 0 && Stop.stop_requested())
            return {};
        keys.push_back(FCollator.sortKey(Decoded(NameAt(i, scratch))));
    }
    std::vector<std::uint32_t> order(Count);
    std::iota(order.begin(), order.end(), 0u);
    try {
        std::stable_sort(order.begin(), order.end(),
                         Stoppable([&](std::uint32_t A,
                                       std::uint32_t B) { return keys[A].compare(keys[B]) < 0; },
                                   Stop));
    } catch (const TStopped&) {
        return {};
    }
    return order;
}

int TNaturalOrder::Compare(std::string_view A, std::string_view B) const {
    std::string a, b;
    if (FQuickKeys && AppendQuickKey(A, a) && AppendQuickKey(B, b))
        return a.compare(b);
    return FCollator.compare(Decoded(A), Decoded(B));
}
