// A node of the directory tree: one directory of the archive, with the entry
// list of the files that lie directly in it and its two picture indices.
#pragma once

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
    // as the archive holds it (Windows-1252); the node shows it decoded.
    TDirNode(TDirNode* Parent, std::string Name);

    // The first child named Name, compared byte for byte, or none. A lookup
    // rather than a scan, so that a directory with many subdirectories does
    // not make a load quadratic; children are only ever appended, so the entry
    // made first for a name is the first match.
    TDirNode* FindChild(std::string_view Name) const;

    TEntryList* EntryList() const { return FEntryList; }
    void SetEntryList(TEntryList* List) { FEntryList = List; }

    // The picture shown while the node is not selected, and while it is.
    int ImageIndex() const { return FImageIndex; }
    int SelectedIndex() const { return FSelectedIndex; }
    void SetImageIndex(int Index);

  private:
    struct TNameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view Name) const {
            return std::hash<std::string_view>{}(Name);
        }
    };

    void ShowPictures();

    const TImageList& FPictures;
    TEntryList* FEntryList = nullptr;
    int FImageIndex = 0;
    int FSelectedIndex = 0;
    std::unordered_map<std::string, TDirNode*, TNameHash, std::equal_to<>> FChildren;
};
