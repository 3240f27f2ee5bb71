#include "ArchiveTree.h"

#include "ArchiveText.h"
#include "DirNode.h"
#include "SprReader.h"

#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <string>

namespace {

// The deepest tree that is expanded whole after a load.
constexpr int ExpandedDepth = 256;
// The levels one delete of a node may reach below it.
constexpr int DeleteBand = 1024;

} // namespace

std::size_t TArchiveTree::TChildHash::operator()(const TChildKey& Key) const {
    return std::hash<const TDirNode*>()(Key.first) * 31 + std::hash<std::string_view>()(Key.second);
}

TDirNode* TArchiveTree::ForceChild(TDirNode* Node, std::string_view Name) {
    // Children are only ever appended, so the one made first for a name is
    // the first match.
    if (const auto found = FChildren.find({Node, Name}); found != FChildren.end())
        return found->second;
    auto* child = new TDirNode(Node, TArchivePath(Name));
    FChildren.try_emplace({Node, child->Name().Bytes()}, child);
    return child;
}

// The levels a name adds below Node: one per component, and a name that holds
// a separator of its own makes a level more.
TDirNode* TArchiveTree::ForceFolders(TDirNode* Node, const std::vector<std::string_view>& Names) {
    for (const std::string_view name : Names)
        Node = ForceChild(Node, name);
    return Node;
}

TArchiveTree::TArchiveTree(const TSprReader& Reader, TDirNode* ArchiveNode)
    : FReader(Reader), FArchiveNode(ArchiveNode), FFolderNodes(Reader.DirCount(), nullptr) {}

TDirNode* TArchiveTree::NodeOf(int Index) {
    TDirNode* node = FolderNode(FReader.EntryDir(Index));
    for (const TArchivePath& folder : FReader.InnerFolders(Index))
        node = ForceChild(node, folder.Bytes());
    FDepth = std::max(FDepth, node->Depth());
    return node;
}

void TArchiveTree::PlaceFolder(std::uint32_t Dir) {
    FDepth = std::max(FDepth, FolderNode(Dir)->Depth());
}

TDirNode* TArchiveTree::FolderNode(std::uint32_t Dir) {
    // Walked up to the first folder that has its node, without recursion: a
    // chain may be thousands of folders deep.
    FChain.clear();
    std::uint32_t d = Dir;
    while (d != SprNoParent && FFolderNodes[d] == nullptr) {
        FChain.push_back(d);
        d = FReader.DirParent(d);
    }
    TDirNode* node = d == SprNoParent ? FArchiveNode : FFolderNodes[d];
    for (auto it = FChain.rbegin(); it != FChain.rend(); ++it) {
        node = ForceFolders(node, FReader.DirName(*it).Components());
        FFolderNodes[*it] = node;
    }
    return node;
}

void ExpandLoadedTree(QTreeWidget* Tree, int Depth) {
    if (Depth <= ExpandedDepth)
        Tree->expandAll();
    else
        Tree->expandToDepth(ExpandedDepth - 1);
}

void ClearTree(QTreeWidget* Tree) {
    // Off the view first, so that no delete makes it lay itself out again.
    const QList<QTreeWidgetItem*> tops = Tree->invisibleRootItem()->takeChildren();
    // Qt deletes a node's children inside its own delete, a call deeper per
    // level: the nodes of every DeleteBand-th level go first, the deepest
    // first, so that no delete reaches further down than that.
    std::vector<std::vector<QTreeWidgetItem*>> bands;
    std::vector<std::pair<QTreeWidgetItem*, int>> pending;
    for (QTreeWidgetItem* top : tops)
        pending.emplace_back(top, 0);
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        if (depth > 0 && depth % DeleteBand == 0) {
            bands.resize(std::max(bands.size(), std::size_t(depth / DeleteBand)));
            bands[std::size_t(depth / DeleteBand) - 1].push_back(node);
        }
        for (int i = 0; i < node->childCount(); ++i)
            pending.emplace_back(node->child(i), depth + 1);
    }
    for (auto band = bands.rbegin(); band != bands.rend(); ++band)
        for (QTreeWidgetItem* node : *band)
            delete node;
    qDeleteAll(tops);
}
