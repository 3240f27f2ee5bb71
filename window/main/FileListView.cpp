/*
 * Turns the selected rows into one drag, fetching their data from the model before anything is
 * shown.
 */
#include "FileListView.h"

#include <QDrag>
#include <QGuiApplication>
#include <QMimeData>
#include <memory>

void TFileListView::startDrag(Qt::DropActions SupportedActions) {
    const QModelIndexList rows = selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    std::unique_ptr<QMimeData> data(model()->mimeData(rows));
    // A return here still frees the data through the unique_ptr.
    if (!data || !(QGuiApplication::mouseButtons() & Qt::LeftButton))
        return;
    auto* drag = new QDrag(this);
    const QIcon icon = currentIndex().siblingAtColumn(0).data(Qt::DecorationRole).value<QIcon>();
    if (!icon.isNull())
        drag->setPixmap(icon.pixmap(32));
    // QDrag takes ownership, hence release.
    drag->setMimeData(data.release());
    // exec returns once the drag has ended; IgnoreAction means no target took it.
    if (drag->exec(SupportedActions, defaultDropAction()) != Qt::IgnoreAction && OnDropped)
        OnDropped();
}
