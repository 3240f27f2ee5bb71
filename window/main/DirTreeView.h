// The directory tree's view: the nodes of its model (TDirTreeModel), with the
// few ways of the window and its tests to reach them by node.
#pragma once

#include "DirTreeModel.h"

#include <QTreeView>

class TDirTreeView : public QTreeView {
    Q_OBJECT
  public:
    TDirTreeView(const TImageList& Pictures, QWidget* Parent);

    TDirTreeModel& Nodes() const { return *FNodes; }
    TDirNode* ArchiveNode() const { return FNodes->ArchiveNode(); }

    // The node with the keyboard's focus, which is also the one selected.
    TDirNode* CurrentNode() const;
    // Makes Node current and selects it alone.
    void SetCurrentNode(TDirNode* Node);
    void ScrollToNode(const TDirNode* Node);
    // The node under the point of the viewport; none where there is none.
    TDirNode* NodeAt(const QPoint& At) const;
    bool IsExpanded(const TDirNode* Node) const;
    void Collapse(const TDirNode* Node);

  signals:
    // The current node changed; none when the tree was emptied.
    void CurrentNodeChanged(TDirNode* Current);

  private:
    TDirTreeModel* FNodes;
};
