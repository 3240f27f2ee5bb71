// The directory tree's nodes and the model through which the tree view shows
// them: one top-level node, the archive node, with the folders below it.
#pragma once

#include <QAbstractItemModel>
#include <deque>
// moc needs nothing of the node, and the standard headers behind it hold
// C++20 concepts, which moc cannot read.
#ifndef Q_MOC_RUN
#include "DirNode.h"
#endif

class TImageList;

class TDirTreeModel : public QAbstractItemModel {
    Q_OBJECT
  public:
    TDirTreeModel(const TImageList& Pictures, QObject* Parent);

    // The archive node, showing Text; the nodes before are removed.
    TDirNode* SetArchiveNode(const QString& Text);
    // A directory appended to Parent's children, named as the archive names
    // it; the node shows the name decoded, and shortened when it is too long
    // for a name on any disk.
    TDirNode* AddFolder(TDirNode* Parent, TArchivePath Name);
    // Removes every node.
    void Clear();
    // None before SetArchiveNode and after Clear.
    TDirNode* ArchiveNode() { return FNodes.empty() ? nullptr : &FNodes.front(); }
    // The entries in the nodes' lists, all together.
    std::size_t EntryCount() const;

    void SetImageIndex(TDirNode* Node, int Index);

    QModelIndex IndexOf(const TDirNode* Node) const;
    // None for an index of no node.
    static TDirNode* NodeOf(const QModelIndex& Index);

    QModelIndex index(int Row, int Column, const QModelIndex& Parent = {}) const override;
    QModelIndex parent(const QModelIndex& Index) const override;
    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& Parent = {}) const override;
    bool hasChildren(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role) const override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;

  private:
    const TImageList& FPictures;
    QString FArchiveText;
    // Stable addresses as nodes are added, and no allocation per node.
    std::deque<TDirNode> FNodes;
};
