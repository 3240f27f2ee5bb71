#include "DragOut.h"

#include "SprReader.h"

#include <QDir>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// Puts the drag's own handlers on the reader's events and gives the previous
// ones back: a drag may start while the window listens for a run of its own.
class TOwnEvents {
  public:
    explicit TOwnEvents(TSprReader& Reader)
        : FReader(Reader), FProgress(std::move(Reader.OnProgress)),
          FNotice(std::move(Reader.OnNotice)), FSkip(std::move(Reader.OnSkip)),
          FDamage(std::move(Reader.OnDamage)), FError(std::move(Reader.OnError)) {
        FReader.OnProgress = nullptr;
        // No box in the middle of a drag: an unknown method is told once
        // more as damage, and named with the rest afterwards.
        FReader.OnNotice = nullptr;
    }
    ~TOwnEvents() {
        FReader.OnProgress = std::move(FProgress);
        FReader.OnNotice = std::move(FNotice);
        FReader.OnSkip = std::move(FSkip);
        FReader.OnDamage = std::move(FDamage);
        FReader.OnError = std::move(FError);
    }
    TOwnEvents(const TOwnEvents&) = delete;
    TOwnEvents& operator=(const TOwnEvents&) = delete;

  private:
    TSprReader& FReader;
    TSprProgressEvent FProgress;
    TSprNoticeEvent FNotice;
    TSprSkipEvent FSkip;
    TSprDamageEvent FDamage;
    TSprErrorEvent FError;
};

} // namespace

TDragOut::TDragOut() = default;

TDragOut::~TDragOut() = default;

QString TDragOut::Folder() const {
    return FFolder ? FFolder->path() : QString();
}

std::unique_ptr<QMimeData> TDragOut::Prepare(TSprReader& Reader, const std::vector<TSet>& Sets) {
    FProblems.clear();
    if (!FFolder) {
        FFolder =
            std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/kelvatar-XXXXXX"));
        if (!FFolder->isValid()) {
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

    TOwnEvents events(Reader);
    Reader.OnSkip = [this](int Index, TSprSkipReason Reason) {
        FProblems.push_back({Index, true, SkipReasonText(Reason)});
    };
    Reader.OnDamage = [this](int Index, const TSprEntryCheck& Damage) {
        FProblems.push_back({Index, false, Damage.Reason});
    };
    Reader.OnError = [this](int Index, const std::exception& Error) {
        FProblems.push_back({Index, true, Error.what()});
    };
    for (const TSet& set : Sets) {
        TSprExtractOptions options;
        options.StripPrefix = set.Folder;
        Reader.ExtractEntries(set.Entries, folder.toStdString(), options);
    }

    QList<QUrl> urls;
    for (const QFileInfo& item : QDir(folder).entryInfoList(
             QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name))
        urls << QUrl::fromLocalFile(item.absoluteFilePath());
    if (urls.isEmpty())
        return nullptr;
    auto data = std::make_unique<QMimeData>();
    data->setUrls(urls);
    return data;
}
