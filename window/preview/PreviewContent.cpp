#include "PreviewContent.h"

#include "SprReader.h"

#include <QBuffer>
#include <QByteArrayView>
#include <QImageReader>
#include <algorithm>
#include <array>

namespace {

// Control bytes that no text holds. Text does use tab, the line and page
// breaks, escape (coloured logs) and SUB (the old DOS end-of-file mark).
constexpr std::array<bool, 256> NonTextBytes = [] {
    std::array<bool, 256> bytes{};
    for (int b = 0; b < 0x20; ++b)
        bytes[b] = true;
    for (const int b : {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x1A, 0x1B})
        bytes[b] = false;
    return bytes;
}();

// The five bytes that Windows-1252 leaves undefined: text that is not UTF-8
// and holds one of them is no Windows-1252 text either.
constexpr std::array<bool, 256> Cp1252Undefined = [] {
    std::array<bool, 256> bytes{};
    for (const int b : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        bytes[b] = true;
    return bytes;
}();

bool HoldsAny(QByteArrayView Bytes, const std::array<bool, 256>& Table) {
    return std::any_of(Bytes.begin(), Bytes.end(),
                       [&Table](char C) { return Table[static_cast<unsigned char>(C)]; });
}

// Bytes without the start of a UTF-8 character that a cut split at their end.
QByteArrayView WithoutSplitCharacter(QByteArrayView Bytes) {
    const qsizetype size = Bytes.size();
    for (qsizetype back = 1; back <= std::min<qsizetype>(3, size); ++back) {
        const auto c = static_cast<unsigned char>(Bytes[size - back]);
        if ((c & 0xC0) == 0x80)
            continue; // a continuation byte: look further back for its lead
        const qsizetype length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        return length > back ? Bytes.first(size - back) : Bytes;
    }
    return Bytes;
}

bool ReadPicture(const QByteArray& Bytes, TPreviewContent* Picture) {
    QBuffer buffer;
    buffer.setData(Bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The entry's name says nothing reliable; its first bytes do.
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead())
        return false;
    const QSize size = reader.size();
    if (size.width() > PreviewPictureBound || size.height() > PreviewPictureBound)
        reader.setScaledSize(
            size.scaled(PreviewPictureBound, PreviewPictureBound, Qt::KeepAspectRatio));
    const QByteArray format = reader.format();
    QImage image = reader.read();
    if (image.isNull())
        return false;
    if (Picture) {
        Picture->PictureSize = size.isValid() ? size : image.size();
        Picture->Picture = std::move(image);
        Picture->PictureFormat = format;
    }
    return true;
}

} // namespace

TPreviewKind ChoosePreviewKind(const QByteArray& Bytes, bool Cut, TPreviewContent* Picture) {
    if (Bytes.isEmpty())
        return TPreviewKind::Text;
    if (ReadPicture(Bytes, Picture))
        return TPreviewKind::Picture;
    if (HoldsAny(Bytes, NonTextBytes))
        return TPreviewKind::Binary;
    if ((Cut ? WithoutSplitCharacter(Bytes) : QByteArrayView(Bytes)).isValidUtf8())
        return TPreviewKind::Text;
    return HoldsAny(Bytes, Cp1252Undefined) ? TPreviewKind::Binary : TPreviewKind::Cp1252Text;
}

TPreviewContent ReadPreview(TSprReader& Reader, int Index, std::uint32_t Limit) {
    TPreviewContent content;
    content.EntrySize = Reader.GetFileSize(Index);
    const std::uint32_t wanted = std::min(content.EntrySize, Limit);
    content.Bytes.reserve(qsizetype(wanted));
    TSprEntryCheck damage = Reader.CheckEntry(Index);
    try {
        const TSprEntryResult result = Reader.ReadEntry(
            Index,
            [&content](const std::uint8_t* Data, std::size_t Count) {
                content.Bytes.append(reinterpret_cast<const char*>(Data), qsizetype(Count));
            },
            wanted);
        if (!damage.Damaged())
            damage = result.Damage;
        content.Damage = QString::fromStdString(damage.Reason);
    } catch (const std::runtime_error& Error) {
        // What was read before the error stays; the error says why the rest
        // is missing unless the check knew it already.
        content.Damage = QString::fromStdString(damage.Damaged() ? damage.Reason : Error.what());
    }
    content.Cut = content.EntrySize > Limit && content.Bytes.size() == qsizetype(Limit);
    content.Kind =
        ChoosePreviewKind(content.Bytes, content.Bytes.size() < content.EntrySize, &content);
    return content;
}
