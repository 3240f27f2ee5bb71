/*
 * Asks what to do about a file that already exists and turns the caption of the chosen button into
 * an answer. AskReplace describes the file on disk beside the size of the archive's entry, puts
 * the question through the current prompts and looks the returned caption up in the same table
 * that supplied the buttons.
 */
#include "ReplaceQuestion.h"

#include "SizeTexts.h"
#include "SprReader.h"
#include "UiPrompts.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <array>
#include <utility>

namespace {

// What stands at the file's place, as the question names it.
QString ExistingText(const QString& File) {
    const QFileInfo existing(File);
    // Tested first because isFile follows links: a link to a file would otherwise be described by
    // the size and date of its target.
    if (existing.isSymLink())
        return QStringLiteral("eine Verknüpfung");
    // Catches folders, for example, for which a size would say little.
    if (!existing.isFile())
        return QStringLiteral("keine gewöhnliche Datei");
    return QStringLiteral("%1, geändert am %2")
        .arg(ByteCountText(std::uint64_t(existing.size())),
             QLocale(QLocale::German, QLocale::Germany)
                 .toString(existing.lastModified(), QStringLiteral("dd.MM.yyyy HH:mm")));
}

// The question's text: the file, what stands there now and what the archive
// holds.
QString ReplaceQuestionText(const QString& File, const QString& Existing, std::uint32_t Size) {
    // One arg call with three texts fills all places in a single pass, so a "%2" within a file
    // name is left as it is.
    return QStringLiteral("„%1“ gibt es schon.\n\nVorhanden: %2\nIm Archiv: %3\n\n"
                          "Soll die vorhandene Datei ersetzt werden?")
        .arg(QDir::toNativeSeparators(File), Existing, ByteCountText(Size));
}

} // namespace

TSprReplaceAnswer AskReplace(const TSprReader& Reader, int Index, const TDiskName& File) {
    // The order matters: the prompts make the first button the default and the last the one for
    // Esc, so Esc cancels. Captions must differ, since they are also the key for finding the
    // answer.
    static const std::array<std::pair<QString, TSprReplaceAnswer>, 5> answers{{
        {QStringLiteral("Ersetzen"), TSprReplaceAnswer::Replace},
        {QStringLiteral("Überspringen"), TSprReplaceAnswer::Keep},
        {QStringLiteral("Alle ersetzen"), TSprReplaceAnswer::ReplaceAll},
        {QStringLiteral("Alle überspringen"), TSprReplaceAnswer::KeepAll},
        {QStringLiteral("Abbrechen"), TSprReplaceAnswer::Cancel},
    }};
    QStringList buttons;
    for (const auto& [caption, answer] : answers)
        buttons << caption;
    const QString file = QString::fromStdString(File.Utf8());
    const QString chosen = UiPrompts().Ask(
        ReplaceQuestionText(file, ExistingText(file), Reader.GetFileSize(Index)), buttons);
    for (const auto& [caption, answer] : answers)
        if (caption == chosen)
            return answer;
    // Reached when the returned text matches no caption; cancelling then replaces nothing.
    return TSprReplaceAnswer::Cancel;
}
