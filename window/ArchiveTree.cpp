#include "ArchiveTree.h"

#include "DirNode.h"
#include "SprReader.h"

#include <string>

namespace {

TDirNode* ForceChild(TDirNode* Node, std::string_view Name) {
    TDirNode* child = Node->FindChild(Name);
    return child != nullptr ? child : new TDirNode(Node, std::string(Name));
}

// The levels a folder's name adds: its path ends with a backslash after the
// name, and a backslash inside the name makes one level more.
TDirNode* ForceFolder(TDirNode* Node, std::string_view Name) {
    Node = ForceDirNode(Node, Name);
    const auto slash = Name.rfind('\\');
    return ForceChild(Node, slash == std::string_view::npos ? Name : Name.substr(slash + 1));
}

} // namespace

TDirNode* ForceDirNode(TDirNode* Node, std::string_view Path) {
    for (auto slash = Path.find('\\'); slash != std::string_view::npos; slash = Path.find('\\')) {
        Node = ForceChild(Node, Path.substr(0, slash));
        Path.remove_prefix(slash + 1);
    }
    return Node;
}

TArchiveTree::TArchiveTree(const TSprReader& Reader, TDirNode* ArchiveNode)
    : FReader(Reader), FArchiveNode(ArchiveNode), FFolderNodes(Reader.DirCount(), nullptr) {}

TDirNode* TArchiveTree::NodeOf(int Index) {
    if (FReader.PathTooLong(Index))
        return ForceDirNode(FArchiveNode, FReader.DisplayPath(Index).Bytes());
    TDirNode* node = FolderNode(FReader.EntryDir(Index));
    const std::string_view name = FReader.EntryName(Index);
    const std::string_view suffix = FReader.EntrySuffix(Index);
    if (name.find('\\') == std::string_view::npos && suffix.find('\\') == std::string_view::npos)
        return node;
    std::string rest(name);
    rest += suffix;
    return ForceDirNode(node, rest);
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
        node = ForceFolder(node, FReader.DirName(*it).Bytes());
        FFolderNodes[*it] = node;
    }
    return node;
}
