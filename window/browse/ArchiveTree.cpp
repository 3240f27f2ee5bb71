#include "ArchiveTree.h"

#include "ArchiveText.h"
#include "DirTreeModel.h"
#include "SprReader.h"

#include <QTreeView>
#include <algorithm>
#include <functional>
#include <string>

namespace {

// The deepest tree that is expanded whole after a load.
constexpr int ExpandedDepth = 256;
// Up to this many children a node's are scanned for a name.
constexpr int ScannedChildren = 8;

} // namespace

TDirNode* TArchiveTree::ForceChild(TDirNode* Node, std::string_view Name) {
    // Children are only ever appended, so the one made first for a name is
    // the first match.
    const int count = Node->ChildCount();
    if (count <= ScannedChildren) {
        for (int i = 0; i < count; ++i)
            if (Node->Child(i)->Name().Bytes() == Name)
                return Node->Child(i);
    } else {
        auto& children = FWideFolders[Node];
        if (children.empty())
            for (int i = 0; i < count; ++i)
                children.try_emplace(Node->Child(i)->Name().Bytes(), Node->Child(i));
        if (const auto found = children.find(Name); found != children.end())
            return found->second;
    }
    TDirNode* child = FNodes.AddFolder(Node, TArchivePath(Name));
    if (count > ScannedChildren)
        FWideFolders[Node].try_emplace(child->Name().Bytes(), child);
    return child;
}

// The levels a name adds below Node: one per component, and a name that holds
// a separator of its own makes a level more.
TDirNode* TArchiveTree::ForceFolders(TDirNode* Node, const std::vector<std::string_view>& Names) {
    for (const std::string_view name : Names)
        Node = ForceChild(Node, name);
    return Node;
}

TArchiveTree::TArchiveTree(const TSprReader& Reader, TDirTreeModel& Nodes)
    : FReader(Reader), FNodes(Nodes), FArchiveNode(Nodes.ArchiveNode()),
      FFolderNodes(Reader.DirCount(), nullptr) {}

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

void ExpandLoadedTree(QTreeView* Tree, int Depth) {
    if (Depth <= ExpandedDepth)
        Tree->expandAll();
    else
        Tree->expandToDepth(ExpandedDepth - 1);
}
