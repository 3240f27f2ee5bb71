/*
 * Turns the archive's bytes and paths into QString through UTF-8.
 */
#include "EntryNames.h"

#include "Cp1252.h"

QString Decoded(std::string_view Bytes) {
    return QString::fromStdString(Cp1252ToUtf8(Bytes));
}

QString Decoded(const TArchivePath& Path) {
    return QString::fromStdString(Path.Utf8());
}
