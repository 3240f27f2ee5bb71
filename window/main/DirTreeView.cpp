/*
 * Translates between the nodes the window works with and the model indexes Qt's view needs, in
 * both directions through the model the view owns.
 */
#include "DirTreeView.h"

#include <QItemSelectionModel>

TDirTreeView::TDirTreeView(const TImageList& Pictures, QWidget* Parent)
    : QTreeView(Parent), FNodes(new TDirTreeModel(Pictures, this)) {
    setModel(FNodes);
    // Must follow setModel, which creates the selection model connected here.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& Current) {
                emit CurrentNodeChanged(TDirTreeModel::NodeOf(Current));
            });
}

TDirNode* TDirTreeView::CurrentNode() const {
    return TDirTreeModel::NodeOf(currentIndex());
}

// Emits CurrentNodeChanged through the selection model, but not when Node is already current.
void TDirTreeView::SetCurrentNode(TDirNode* Node) {
    setCurrentIndex(FNodes->IndexOf(Node));
}

// Collapsed ancestors of Node are expanded by scrollTo.
void TDirTreeView::ScrollToNode(const TDirNode* Node) {
    scrollTo(FNodes->IndexOf(Node));
}

TDirNode* TDirTreeView::NodeAt(const QPoint& At) const {
    return TDirTreeModel::NodeOf(indexAt(At));
}

bool TDirTreeView::IsExpanded(const TDirNode* Node) const {
    return isExpanded(FNodes->IndexOf(Node));
}

void TDirTreeView::Collapse(const TDirNode* Node) {
    collapse(FNodes->IndexOf(Node));
}
