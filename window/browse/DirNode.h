// A node of the directory tree: one directory of the archive, with the entry
// list of the files that lie directly in it and its two picture indices. The
// nodes are plain data owned by the tree's model (DirTreeModel.h), a few
// dozen bytes each with their lists: a hostile archive may hold hundreds of
// thousands of folders, and a widget item per folder would take ten times
// the archive.
#pragma once

#include "ArchiveText.h"

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Entry indices in ascending order.
using TEntryList = std::vector<std::int32_t>;

class TDirNode {
  public:
    // The directory's name; empty for the archive node.
    const TArchivePath& Name() const { return FName; }
    // The folders from below the archive node down to this node, as they
    // begin the paths of the entries below it.
    TArchivePath ArchivePath() const;

    // The levels below the archive node: 0 for it, 1 for a top folder.
    int Depth() const { return FDepth; }
    // The node above; none for the archive node.
    TDirNode* Parent() const { return FParent; }
    // The sub-folders in the order in which they were made.
    int ChildCount() const { return int(FChildren.size()); }
    TDirNode* Child(int Row) const { return FChildren.at(std::size_t(Row)); }
    // The node's place among its parent's children.
    int Row() const { return FRow; }

    // The entries that lie directly in the directory; none until the first
    // is added, as a directory of sub-directories alone has none.
    const TEntryList* EntryList() const { return FEntries.empty() ? nullptr : &FEntries; }
    // Entries are added in ascending order.
    void AddEntry(std::int32_t Entry) { FEntries.push_back(Entry); }
    // The entries of this node and of every node below it, ascending.
    std::vector<std::int32_t> SubtreeEntries() const;

    // The picture shown while the node is not selected, and while it is;
    // the model sets them, as the view must hear of it.
    int ImageIndex() const { return FImageIndex; }
    int SelectedIndex() const { return 0; }

  private:
    friend class TDirTreeModel;
    TDirNode(TDirNode* Parent, TArchivePath Name);

    TDirNode* FParent;
    std::vector<TDirNode*> FChildren;
    TArchivePath FName;
    TEntryList FEntries;
    int FRow = 0;
    int FDepth = 0;
    int FImageIndex = 0;
};

// A node text of at most Longest bytes (255, the longest name a disk takes):
// a longer name is cut, at a character's boundary, and ends in "…".
QString NodeText(std::string_view Name, std::size_t Longest = 255);
