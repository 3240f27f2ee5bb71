/*
 * Extracts dragged entries into a numbered sub-folder of one temporary folder and offers what lies
 * at its top as file URLs. Prepare creates the temporary folder when first needed and clears
 * earlier sub-folders before it extracts. Release removes a sub-folder whose drag ended without a
 * drop; otherwise it stays until the next Prepare.
 */
#include "DragOut.h"

#include "SprReader.h"

#include <QDir>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

TDragOut::TDragOut() = default;

// Defined here because unique_ptr needs the complete QTemporaryDir, which the header only
// declares.
TDragOut::~TDragOut() = default;

QString TDragOut::Folder() const {
    return FFolder ? FFolder->path() : QString();
}

void TDragOut::Remove(const QString& DragFolder) {
    // QDir takes an empty path as the current directory, which would then be deleted.
    if (DragFolder.isEmpty())
        return;
    QDir(DragFolder).removeRecursively();
    // Prepare passes FDragFolder itself, so clearing it empties DragFolder too; this has to come
    // last.
    if (DragFolder == FDragFolder)
        FDragFolder.clear();
}

void TDragOut::Release(const QString& DragFolder, bool Dropped) {
    if (!Dropped)
        Remove(DragFolder);
}

std::unique_ptr<QMimeData> TDragOut::Prepare(TSprReader& Reader, const std::vector<TSet>& Sets,
                                             const TSprRunEvents& Events) {
    if (!FFolder) {
        FFolder =
            std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/kelvatar-XXXXXX"));
        if (!FFolder->isValid()) {
            const QString error = FFolder->errorString();
            // Without the reset, the next drag would take the invalid folder for a usable one.
            FFolder.reset();
            throw std::runtime_error(
                QStringLiteral("Der Ordner für gezogene Dateien kann nicht angelegt werden: %1")
                    .arg(error)
                    .toStdString());
        }
    }
    // Only one drag goes on at a time: the earlier ones are over, and their
    // targets have had their time.
    for (const QString& earlier :
         QDir(FFolder->path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        Remove(FFolder->filePath(earlier));
    FDragFolder = FFolder->filePath(QString::number(++FDrags));

    TSprExtractOptions options;
    options.Events = Events;
    options.Workers = 0;
    bool cancelled = false;
    try {
        for (const TSet& set : Sets) {
            options.StripPrefix = set.Folder;
            if (Reader.ExtractEntries(set.Entries, TDiskName(FDragFolder.toStdString()), options)
                    .Cancelled) {
                cancelled = true;
                break;
            }
        }
    } catch (...) {
        // Nothing is offered, so nothing is left behind.
        Remove(FDragFolder);
        throw;
    }

    QList<QUrl> urls;
    for (const QFileInfo& item :
         QDir(FDragFolder)
             .entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                            QDir::Name))
        urls << QUrl::fromLocalFile(item.absoluteFilePath());
    // A cancelled run may have left some files, but a partial set is not offered.
    if (cancelled || urls.isEmpty()) {
        Remove(FDragFolder);
        return nullptr;
    }
    auto data = std::make_unique<QMimeData>();
    data->setUrls(urls);
    return data;
}
