/*
 * Writes dragged entries to disk and offers them to Qt as file URLs. The first Prepare creates one
 * temporary folder that lives as long as the object. Each call extracts into a numbered subfolder
 * of it, gathers problems through the reader's callbacks, and then lists what landed there.
 */
#include "DragOut.h"

#include "SprReader.h"

#include <QDir>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

TDragOut::TDragOut(TSprReader& Reader) : FReader(Reader) {}

TDragOut::~TDragOut() = default;

QString TDragOut::Folder() const {
    return FFolder ? FFolder->path() : QString();
}

std::unique_ptr<QMimeData> TDragOut::Prepare(const std::vector<TSet>& Sets) {
    FProblems.clear();
    if (!FFolder) {
        FFolder =
            std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/kelvatar-XXXXXX"));
        if (!FFolder->isValid()) {
            // Read before reset() destroys the object that holds it. Without the reset, the next
            // drag would take the unusable folder for a ready one.
            const QString error = FFolder->errorString();
            FFolder.reset();
            throw std::runtime_error(
                QStringLiteral("Der Ordner für gezogene Dateien kann nicht angelegt werden: %1")
                    .arg(error)
                    .toStdString());
        }
    }
    // A folder per drag: a file manager may still be copying from the last.
    const QString folder = FFolder->filePath(QString::number(++FDrags));

    // No box in the middle of a drag: an unknown method is told as damage,
    // and named with the rest afterwards.
    TSprExtractOptions options;
    options.Events.OnSkip = [this](int Index, TSprSkipReason Reason) {
        FProblems.push_back({Index, true, SkipReasonText(Reason)});
    };
    options.Events.OnDamage = [this](int Index, const TSprEntryCheck& Damage) {
        FProblems.push_back({Index, false, Damage.Reason});
    };
    options.Events.OnError = [this](int Index, const std::exception& Error) {
        FProblems.push_back({Index, true, Error.what()});
    };
    // The sets share one folder but each strips its own prefix: with Folder "a\b\", the entry
    // "a\b\c\d.txt" lands as "c\d.txt".
    for (const TSet& set : Sets) {
        options.StripPrefix = set.Folder;
        FReader.ExtractEntries(set.Entries, TDiskName(folder.toStdString()), options);
    }

    QList<QUrl> urls;
    for (const QFileInfo& item : QDir(folder).entryInfoList(
             QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name))
        urls << QUrl::fromLocalFile(item.absoluteFilePath());
    // Null makes DragRows return no data either, while FProblems still tells why.
    if (urls.isEmpty())
        return nullptr;
    auto data = std::make_unique<QMimeData>();
    data->setUrls(urls);
    return data;
}
