/*
 * Answers the tree view's questions from nodes kept in a deque whose front is the archive node. An
 * index carries its node's address, and IndexOf and NodeOf convert between the two for the other
 * methods. Insertions and resets are bracketed by the begin and end calls of QAbstractItemModel,
 * so that the view follows them. SetArchiveNode has to come before AddFolder, which needs a parent
 * node.
 */
#include "DirTreeModel.h"

#include "Pictures.h"

namespace {

// A tooltip as long as a few lines of a screen; a hostile name may be far
// longer.
constexpr std::size_t LongestToolTip = 1024;

} // namespace

TDirTreeModel::TDirTreeModel(const TImageList& Pictures, QObject* Parent)
    : QAbstractItemModel(Parent), FPictures(Pictures) {}

// Clearing first leaves the deque empty, so the new node lands at its front, where index() looks
// for row 0. Its own name is empty; the text shown for it is kept in FArchiveText.
TDirNode* TDirTreeModel::SetArchiveNode(const QString& Text) {
    Clear();
    beginInsertRows({}, 0, 0);
    FArchiveText = Text;
    FNodes.push_back(TDirNode(nullptr, {}));
    endInsertRows();
    return &FNodes.back();
}

// The new row is the parent's child count before the insertion: below a parent with three children
// it is row 3. Parent is read at once and must not be null. A name given twice makes two nodes.
TDirNode* TDirTreeModel::AddFolder(TDirNode* Parent, TArchivePath Name) {
    const int row = Parent->ChildCount();
    beginInsertRows(IndexOf(Parent), row, row);
    TDirNode& node = FNodes.emplace_back(TDirNode(Parent, std::move(Name)));
    node.FRow = row;
    Parent->FChildren.push_back(&node);
    endInsertRows();
    return &node;
}

// Destroys the nodes, so a TDirNode pointer handed out before is invalid afterwards, including
// those a TFileListModel still holds as its folders.
void TDirTreeModel::Clear() {
    beginResetModel();
    FNodes.clear();
    FArchiveText.clear();
    endResetModel();
}

std::size_t TDirTreeModel::EntryCount() const {
    std::size_t count = 0;
    for (const TDirNode& node : FNodes)
        count += node.FEntries.size();
    return count;
}

void TDirTreeModel::SetImageIndex(TDirNode* Node, int Index) {
    if (Node->FImageIndex == Index)
        return;
    Node->FImageIndex = Index;
    const QModelIndex at = IndexOf(Node);
    emit dataChanged(at, at, {Qt::DecorationRole});
}

// A null node gives the invalid index, so parent() of the archive node yields Qt's invisible root.
QModelIndex TDirTreeModel::IndexOf(const TDirNode* Node) const {
    return Node ? createIndex(Node->Row(), 0, const_cast<TDirNode*>(Node)) : QModelIndex();
}

// Index must come from this model, as its pointer is cast without a check.
TDirNode* TDirTreeModel::NodeOf(const QModelIndex& Index) {
    return Index.isValid() ? static_cast<TDirNode*>(Index.internalPointer()) : nullptr;
}

QModelIndex TDirTreeModel::index(int Row, int Column, const QModelIndex& Parent) const {
    if (Column != 0 || Row < 0)
        return {};
    if (!Parent.isValid())
        return Row == 0 && !FNodes.empty() ? IndexOf(&FNodes.front()) : QModelIndex();
    const TDirNode* parent = NodeOf(Parent);
    return Row < parent->ChildCount() ? IndexOf(parent->Child(Row)) : QModelIndex();
}

QModelIndex TDirTreeModel::parent(const QModelIndex& Index) const {
    const TDirNode* node = NodeOf(Index);
    return node ? IndexOf(node->Parent()) : QModelIndex();
}

int TDirTreeModel::rowCount(const QModelIndex& Parent) const {
    if (!Parent.isValid())
        return FNodes.empty() ? 0 : 1;
    return Parent.column() == 0 ? NodeOf(Parent)->ChildCount() : 0;
}

int TDirTreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

bool TDirTreeModel::hasChildren(const QModelIndex& Parent) const {
    return rowCount(Parent) > 0;
}

QVariant TDirTreeModel::data(const QModelIndex& Index, int Role) const {
    const TDirNode* node = NodeOf(Index);
    if (node == nullptr)
        return {};
    switch (Role) {
    case Qt::DisplayRole:
        // The archive node shows the file name it was given.
        return node->Depth() == 0 ? FArchiveText : NodeText(node->Name().Bytes());
    case Qt::ToolTipRole:
        // The whole name, where the tree's pane is too narrow for it.
        return node->Depth() == 0 ? QVariant() : NodeText(node->Name().Bytes(), LongestToolTip);
    case Qt::DecorationRole:
        return FPictures.Icon(node->ImageIndex(), node->SelectedIndex());
    default:
        return {};
    }
}

Qt::ItemFlags TDirTreeModel::flags(const QModelIndex& Index) const {
    const TDirNode* node = NodeOf(Index);
    if (node == nullptr)
        return Qt::NoItemFlags;
    // Told of the folders without sub-folders, the view expanding a tree
    // keeps no expanded state for each of them.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable |
           (node->ChildCount() == 0 ? Qt::ItemNeverHasChildren : Qt::NoItemFlags);
}
