// A node of the directory tree: one directory of the archive, with the entry
// list of the files that lie directly in it and its two picture indices.
#pragma once

#include "ArchiveText.h"

#include <QTreeWidgetItem>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TImageList;

// Entry indices in ascending order. The window owns the lists; a node only
// refers to its own.
using TEntryList = std::vector<std::int32_t>;

class TDirNode : public QTreeWidgetItem {
  public:
    // The archive node, the tree's only top-level node.
    TDirNode(QTreeWidget* Tree, const QString& Text, const TImageList& Pictures);
    // A directory appended to Parent's children, named as the archive names
    // it; the node shows the name decoded, and shortened when it is too long
    // for a name on any disk.
    TDirNode(TDirNode* Parent, TArchivePath Name);

    // The directory's name; empty for the archive node.
    const TArchivePath& Name() const { return FName; }
    // The folders from below the archive node down to this node, as they
    // begin the paths of the entries below it.
    TArchivePath ArchivePath() const;

    // The levels below the archive node: 0 for it, 1 for a top folder.
    int Depth() const { return FDepth; }

    TEntryList* EntryList() const { return FEntryList; }
    void SetEntryList(TEntryList* List) { FEntryList = List; }
    // The entries of this node and of every node below it, ascending.
    std::vector<std::int32_t> SubtreeEntries() const;

    // The picture shown while the node is not selected, and while it is.
    int ImageIndex() const { return FImageIndex; }
    int SelectedIndex() const { return FSelectedIndex; }
    void SetImageIndex(int Index);

    // A folder's text and both pictures are worked out when asked for rather
    // than kept in every node: a hostile archive may hold hundreds of
    // thousands of folders.
    QVariant data(int Column, int Role) const override;

  private:
    const TImageList& FPictures;
    TArchivePath FName;
    TEntryList* FEntryList = nullptr;
    int FDepth = 0;
    int FImageIndex = 0;
    int FSelectedIndex = 0;
};

// A node text of at most Longest bytes (255, the longest name a disk takes):
// a longer name is cut, at a character's boundary, and ends in "…".
QString NodeText(std::string_view Name, std::size_t Longest = 255);
