// The pictures of the window, shipped as Qt resources.
#pragma once

#include <QIcon>
#include <QList>
#include <QPixmap>
#include <map>
#include <utility>

// The application icon: the 32 x 32 picture and the larger and smaller ones
// of the desktop's icon theme. The window shows it too.
QIcon ApplicationIcon();

// A list of pictures of one size, addressed by index.
class TImageList {
  public:
    explicit TImageList(QList<QPixmap> Pictures) : FPictures(std::move(Pictures)) {}

    int Count() const { return int(FPictures.size()); }
    const QPixmap& Picture(int Index) const { return FPictures.at(Index); }
    // An icon that shows picture Normal, and picture Selected while its item
    // is selected.
    QIcon Icon(int Normal, int Selected) const;

  private:
    QList<QPixmap> FPictures;
    // Every node of a tree asks for one of very few combinations.
    mutable std::map<std::pair<int, int>, QIcon> FIcons;
};

// The two folder pictures of the tree, 16 x 16 with transparent pixels:
// picture 0 for an expanded directory, picture 1 for one that is not.
TImageList FolderPictures();
