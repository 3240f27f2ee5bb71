#include "NameFilter.h"

#include "Cp1252.h"
#include "SprReader.h"

#include <array>
#include <cstdint>
#include <map>

namespace {

// Names are compared byte for byte after folding each byte to the byte of
// its lower-case letter, so a search over many names decodes none of them.
struct TCaseFolding {
    std::array<char, 256> Fold{};
    // The byte of each character the code page has.
    std::map<char16_t, char> Bytes;

    TCaseFolding() {
        std::array<char16_t, 256> characters{};
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            characters[b] = QString::fromStdString(Cp1252ToUtf8({&byte, 1})).front().unicode();
            Bytes.emplace(characters[b], byte);
        }
        for (int b = 0; b < 256; ++b) {
            const auto lower = Bytes.find(QChar(characters[b]).toLower().unicode());
            Fold[b] = lower != Bytes.end() ? lower->second : char(b);
        }
    }
};

const TCaseFolding& CaseFolding() {
    static const TCaseFolding folding;
    return folding;
}

} // namespace

TNameFilter::TNameFilter(const QString& Pattern) {
    const TCaseFolding& folding = CaseFolding();
    FPieces.emplace_back();
    for (const QChar c : Pattern) {
        FEmpty = false;
        if (c == QLatin1Char('*')) {
            FPieces.emplace_back();
            continue;
        }
        TPiece& piece = FPieces.back();
        if (c == QLatin1Char('?')) {
            piece.Text += '\0';
            piece.AnyAt.push_back(true);
            piece.HasAny = true;
            continue;
        }
        const auto byte = folding.Bytes.find(c.toLower().unicode());
        if (byte == folding.Bytes.end()) {
            FNever = true;
            continue;
        }
        piece.Text += folding.Fold[static_cast<std::uint8_t>(byte->second)];
        piece.AnyAt.push_back(false);
    }
}

std::size_t TNameFilter::Find(std::string_view Name, std::size_t Start, const TPiece& Piece) {
    if (!Piece.HasAny)
        return Name.find(Piece.Text, Start);
    const std::size_t length = Piece.Text.size();
    for (std::size_t at = Start; at + length <= Name.size(); ++at) {
        std::size_t k = 0;
        while (k < length && (Piece.AnyAt[k] || Name[at + k] == Piece.Text[k]))
            ++k;
        if (k == length)
            return at;
    }
    return std::string_view::npos;
}

// The pattern may match anywhere, as if it began and ended with "*"; so the
// pieces between the stars only have to follow each other, and taking the
// first place where each fits is never worse than a later one.
bool TNameFilter::Matches(std::string_view Head, std::string_view Tail) const {
    if (FNever)
        return false;
    const TCaseFolding& folding = CaseFolding();
    FFolded.resize(Head.size() + Tail.size());
    char* out = FFolded.data();
    for (const std::string_view piece : {Head, Tail})
        for (const char c : piece)
            *out++ = folding.Fold[static_cast<std::uint8_t>(c)];
    const std::string_view folded(FFolded);
    std::size_t at = 0;
    for (const TPiece& piece : FPieces) {
        const std::size_t found = Find(folded, at, piece);
        if (found == std::string_view::npos)
            return false;
        at = found + piece.Text.size();
    }
    return true;
}

std::vector<std::int32_t> TNameFilter::Search(const TSprReader& Reader,
                                              std::stop_token Stop) const {
    std::vector<std::int32_t> found;
    if (FNever)
        return found;
    const int count = Reader.FileCount();
    for (int i = 0; i < count; ++i) {
        if (i % 4096 == 0 && Stop.stop_requested())
            break;
        if (Reader.RecordMissing(i))
            continue;
        const TSprReader::TNamePieces name = Reader.OwnName(i);
        if (Matches(name.Head, name.Tail))
            found.push_back(i);
    }
    return found;
}
