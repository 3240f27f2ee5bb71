// A node of the directory tree: one directory of the archive, with the entry
// list of the files that lie directly in it and its two picture indices.
#pragma once

#include "ArchiveText.h"

#include <QTreeWidgetItem>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TImageList;

// Entry indices in ascending order. The window owns the lists; a node only
// refers to its own.
using TEntryList = std::vector<std::int32_t>;

class TDirNode : public QTreeWidgetItem {
  public:
    // The archive node, the tree's only top-level node.
    TDirNode(QTreeWidget* Tree, const QString& Text, const TImageList& Pictures);
    // A directory appended to Parent's children. Name is the directory's name
    // as the archive holds it (Windows-1252); the node shows it decoded, and
    // shortened when it is too long for a name on any disk.
    TDirNode(TDirNode* Parent, std::string Name);

    // The directory's name as the archive holds it; empty for the archive node.
    const std::string& Name() const { return FName; }
    // The names from below the archive node down to this node, each followed
    // by a backslash, as they begin the paths of the entries below it.
    TArchivePath ArchivePath() const;

    // The first child named Name, compared byte for byte, or none. A lookup
    // rather than a scan, so that a directory with many subdirectories does
    // not make a load quadratic; children are only ever appended, so the entry
    // made first for a name is the first match.
    TDirNode* FindChild(std::string_view Name) const;

    TEntryList* EntryList() const { return FEntryList; }
    void SetEntryList(TEntryList* List) { FEntryList = List; }
    // The entries of this node and of every node below it, ascending.
    std::vector<std::int32_t> SubtreeEntries() const;

    // The picture shown while the node is not selected, and while it is.
    int ImageIndex() const { return FImageIndex; }
    int SelectedIndex() const { return FSelectedIndex; }
    void SetImageIndex(int Index);

  private:
    void ShowPictures();

    const TImageList& FPictures;
    std::string FName;
    TEntryList* FEntryList = nullptr;
    int FImageIndex = 0;
    int FSelectedIndex = 0;
    // Keyed by the children's own names.
    std::unordered_map<std::string_view, TDirNode*> FChildren;
};

// A node text of at most 255 bytes, the longest name a disk takes: a longer
// name is cut, at a character's boundary, and ends in "…".
QString NodeText(std::string_view Name);
