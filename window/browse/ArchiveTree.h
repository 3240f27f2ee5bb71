// Places an archive's entries in the directory tree as a walk over every
// entry path would: the path split at its backslashes, one node per
// directory component below the archive node, nodes of the same name under
// one parent merged. Each folder record is walked once, though, not once per
// entry, and no entry path is composed.
#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class QTreeView;
class TDirNode;
class TDirTreeModel;
class TSprReader;

class TArchiveTree {
  public:
    // Places the nodes in Nodes, below its archive node.
    TArchiveTree(const TSprReader& Reader, TDirTreeModel& Nodes);

    // The node of the directory that entry Index lies in, made together with
    // the nodes above it when the entry is the first to need them. A path too
    // long to extract goes by its folder records too, never by its shortened
    // form, which would make a branch of its own.
    TDirNode* NodeOf(int Index);
    // Places the node of a folder record that holds no entries, and the
    // nodes above it, so that the tree shows the archive's empty folders.
    void PlaceFolder(std::uint32_t Dir);
    // The levels of the deepest node placed so far.
    int Depth() const { return FDepth; }

  private:
    TDirNode* FolderNode(std::uint32_t Dir);
    TDirNode* ForceFolders(TDirNode* Node, const std::vector<std::string_view>& Names);
    TDirNode* ForceChild(TDirNode* Node, std::string_view Name);

    const TSprReader& FReader;
    TDirTreeModel& FNodes;
    TDirNode* FArchiveNode;
    // The node of each folder record once it is made.
    std::vector<TDirNode*> FFolderNodes;
    std::vector<std::uint32_t> FChain;
    int FDepth = 0;
    // The children by name (compared byte for byte) of the nodes that have
    // many, while the tree is built: a lookup rather than a scan, so that a
    // folder with many sub-folders does not make a load quadratic. Nodes
    // with few are scanned: a chain of folders costs no index per level.
    std::unordered_map<const TDirNode*, std::unordered_map<std::string_view, TDirNode*>>
        FWideFolders;
};

// Expands the tree after a load: every node, or, in a tree deeper than any
// real archive's, the levels down to 256 (Qt lays the expanded levels out
// recursively, and a chain of folders can be hundreds of thousands deep).
void ExpandLoadedTree(QTreeView* Tree, int Depth);
