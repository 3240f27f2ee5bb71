// What the preview shows of an entry: its first bytes, read through the
// reader's streaming path, what the reader finds damaged, and the view the
// bytes suit.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <cstdint>

class TSprReader;

// A preview reads no more than this of an entry.
inline constexpr std::uint32_t PreviewLimit = 16u << 20;
// Larger pictures are read scaled down to this on their longer side, more
// than a screen shows: a JPEG reader decodes them faster so.
inline constexpr int PreviewPictureBound = 2560;

enum class TPreviewKind {
    Text,       // valid UTF-8
    Cp1252Text, // text, but not UTF-8: read as Windows-1252
    Picture,    // one of the formats Qt's image readers take
    Binary,     // anything else, shown as hex
};

struct TPreviewContent {
    TPreviewKind Kind = TPreviewKind::Text;
    // The bytes that could be read, at most the limit.
    QByteArray Bytes;
    // The entry's size as its record gives it.
    std::uint32_t EntrySize = 0;
    // Only the first bytes were read: the entry is larger than the limit.
    bool Cut = false;
    // Why the entry is damaged, in German; empty when it is whole.
    QString Damage;
    // The picture, at most PreviewPictureBound pixels on its longer side.
    QImage Picture;
    // Its size as stored, before any scaling.
    QSize PictureSize;
    // The picture's format as Qt names it ("png", "jpeg"...).
    QByteArray PictureFormat;
};

// Reads up to Limit bytes of the entry and chooses their view. A damaged
// entry gives what could be read of it and the reason.
TPreviewContent ReadPreview(TSprReader& Reader, int Index, std::uint32_t Limit = PreviewLimit);

// Chooses the view for Bytes: a picture when an image reader takes them,
// else text when they hold no control bytes that text does not use, else
// binary. Cut says that the bytes stop inside the entry, so that a character
// cut in two at their end does not count against UTF-8. A picture read goes
// into Picture's picture fields.
TPreviewKind ChoosePreviewKind(const QByteArray& Bytes, bool Cut,
                               TPreviewContent* Picture = nullptr);
