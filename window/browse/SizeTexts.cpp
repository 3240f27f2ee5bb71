#include "SizeTexts.h"

#include <QLocale>

namespace {

// The window's texts are German whatever the system's locale.
const QLocale& German() {
    static const QLocale locale(QLocale::German, QLocale::Germany);
    return locale;
}

} // namespace

QString GroupedNumber(std::uint64_t Value) {
    return German().toString(qulonglong(Value));
}

QString ReadableSize(std::uint64_t Bytes) {
    // Qt says "1 Bytes".
    if (Bytes == 1)
        return QStringLiteral("1 Byte");
    // Binary units named as such (KiB, MiB, GiB), as Qt's dialogs and the
    // command line name them.
    return German().formattedDataSize(qint64(Bytes), 1, QLocale::DataSizeIecFormat);
}

QString PackingRatio(std::uint64_t Packed, std::uint64_t Unpacked) {
    if (Unpacked == 0)
        return {};
    // Rounded to the nearest percent; a packed stream may be larger.
    const std::uint64_t percent = (Packed * 200 / Unpacked + 1) / 2;
    return GroupedNumber(percent) + QStringLiteral(" %");
}

QString ByteCountText(std::uint64_t Bytes) {
    // Below 1 KiB the readable size is the count itself.
    if (Bytes < 1024)
        return ReadableSize(Bytes);
    return QStringLiteral("%1 Bytes (%2)").arg(GroupedNumber(Bytes), ReadableSize(Bytes));
}
