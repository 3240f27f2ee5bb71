// The file list's view. It starts the drags of its rows itself rather than by
// Qt's own code, so that the window learns how each ended (dropped or not),
// and it starts none when the mouse button was let go while the rows' files
// were being written.
#pragma once

#include <QTreeView>
#include <functional>

class TFileListView : public QTreeView {
    Q_OBJECT
  public:
    using QTreeView::QTreeView;

    // Told when a drag's target took its files, before its data go.
    std::function<void()> OnDropped;

  protected:
    void startDrag(Qt::DropActions SupportedActions) override;
};
