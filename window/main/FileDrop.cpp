#include "FileDrop.h"

#include "Main.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

namespace {

// The one local file that Data carries; empty when it carries several, a
// folder, or anything but a file.
QString DroppedFile(const QMimeData& Data) {
    const QList<QUrl> urls = Data.urls();
    if (urls.size() != 1 || !urls[0].isLocalFile())
        return {};
    const QString fileName = urls[0].toLocalFile();
    if (fileName.isEmpty() || QFileInfo(fileName).isDir())
        return {};
    return fileName;
}

} // namespace

TFileDrop::TFileDrop(TfrmMain& Form) : QObject(&Form), FForm(Form) {
    FForm.setAcceptDrops(true);
    FForm.installEventFilter(this);
}

bool TFileDrop::Accept(QDropEvent& Event) const {
    // Files dragged out of the window's own list are entries of the open
    // archive, not an archive to open in its place.
    if (Event.source() != nullptr)
        return false;
    if (!FForm.CanOpenFile() || DroppedFile(*Event.mimeData()).isEmpty())
        return false;
    for (const Qt::DropAction action : {Qt::CopyAction, Qt::LinkAction}) {
        if (Event.possibleActions().testFlag(action)) {
            Event.setDropAction(action);
            Event.accept();
            return true;
        }
    }
    return false;
}

bool TFileDrop::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched != &FForm)
        return false;
    switch (Event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(Event);
        if (!Accept(*drag))
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(Event);
        if (!Accept(*drop)) {
            drop->ignore();
            return true;
        }
        // After the drop has ended: the file manager waits for it, and the
        // load runs message-loop passes.
        QTimer::singleShot(0, &FForm, [Form = &FForm, FileName = DroppedFile(*drop->mimeData())] {
            Form->OpenFile(FileName);
        });
        return true;
    }
    default:
        return false;
    }
}
