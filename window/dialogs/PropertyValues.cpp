/*
 * Turns what a reader reports about an archive, or about one of its entries, into label and text
 * pairs. ArchiveProperties adds up the sizes of the entries itself and takes the other values from
 * the header and the reader; EntryProperties works from a single entry. Both share the helpers for
 * ratios and hex numbers, and the order of the pairs is the order in which the dialog shows its
 * rows.
 */
#include "PropertyValues.h"

#include "SizeTexts.h"
#include "SprReader.h"

#include <QDir>

namespace {

// PackingRatio may return an empty text; a dash then stands in, so that the row is not blank.
QString Ratio(std::uint64_t Packed, std::uint64_t Unpacked) {
    const QString ratio = PackingRatio(Packed, Unpacked);
    return ratio.isEmpty() ? QStringLiteral("–") : ratio;
}

// "90 (0x5A)": a number in decimal and in hex, the latter at least Digits long.
QString Hex(std::uint32_t Value, int Digits = 1) {
    // With Digits 2, the value 5 gets the hex part "0x05". Padding never shortens, so a longer
    // number keeps all its digits. The "0x" is part of the pattern and so escapes toUpper.
    return QStringLiteral("%1 (0x%2)")
        .arg(GroupedNumber(Value),
             QString::number(Value, 16).toUpper().rightJustified(Digits, u'0'));
}

} // namespace

TProperties ArchiveProperties(const TSprReader& Reader) {
    const TSprHeaderValues header = Reader.HeaderValues();
    // Sums of 64 bits, so that the totals can pass 4 GiB without wrapping.
    std::uint64_t unpacked = 0, packed = 0;
    for (int i = 0; i < Reader.FileCount(); ++i) {
        unpacked += Reader.GetFileSize(i);
        packed += Reader.GetPackedSize(i);
    }
    // The length is given, so the signature needs no terminating zero.
    const QString variant =
        QString::fromLatin1(header.Signature.data(), qsizetype(header.Signature.size()));
    // Each finding becomes a line of its own with a leading dash; the joined lines form one value,
    // and an empty list gives a fixed text instead.
    QStringList damage;
    for (const std::string& found : Reader.ArchiveDamage())
        damage << QStringLiteral("– ") + QString::fromStdString(found);
    return {
        {QStringLiteral("Datei"),
         QDir::toNativeSeparators(QString::fromStdString(Reader.FileName().Utf8()))},
        {QStringLiteral("Größe"), ByteCountText(Reader.ArchiveSize())},
        {QStringLiteral("Variante"), variant},
        {QStringLiteral("Schlüsselbyte"), Hex(header.KeyByte & 0xFF, 2)},
        {QStringLiteral("Einträge"), GroupedNumber(std::uint64_t(Reader.FileCount()))},
        {QStringLiteral("Ordner"), GroupedNumber(header.DirCount)},
        {QStringLiteral("Namen"), GroupedNumber(header.NameCount)},
        {QStringLiteral("Entpackt"), ByteCountText(unpacked)},
        {QStringLiteral("Gepackt"), ByteCountText(packed)},
        {QStringLiteral("Verhältnis"), Ratio(packed, unpacked)},
        {QStringLiteral("Schäden"), damage.isEmpty() ? QStringLiteral("beim Öffnen keine gefunden")
                                                     : damage.join(QLatin1Char('\n'))},
    };
}

// All rows come from one read of the entry. The reason in Check is shown only when Damaged reports
// true.
TProperties EntryProperties(TSprReader& Reader, int Index) {
    const TSprEntry entry = Reader.Entry(Index);
    return {
        {QStringLiteral("Pfad"), QString::fromStdString(entry.Text)},
        {QStringLiteral("Größe"), ByteCountText(entry.Size)},
        {QStringLiteral("Gepackt"), ByteCountText(entry.PackedSize)},
        {QStringLiteral("Verhältnis"), Ratio(entry.PackedSize, entry.Size)},
        {QStringLiteral("Methode"), QString::fromStdString(MethodName(entry.Method))},
        {QStringLiteral("Datenposition"), Hex(entry.DataOffset)},
        {QStringLiteral("Zustand"),
         entry.Check.Damaged()
             ? QStringLiteral("beschädigt: ") + QString::fromStdString(entry.Check.Reason)
             : QStringLiteral("kein Schaden erkennbar")},
    };
}
