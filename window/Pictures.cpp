/*
 * Loads pictures from resources compiled into the program and pairs them into icons, each pair
 * being built when it is first asked for.
 */
#include "Pictures.h"

// The resources live in a static library, so they are registered by hand.
static void InitPictureResources() {
    static const bool done = [] {
        Q_INIT_RESOURCE(Pictures);
        return true;
    }();
    (void)done;
}

QIcon ApplicationIcon() {
    InitPictureResources();
    return QIcon(QStringLiteral(":/pictures/application.png"));
}

QIcon TImageList::Icon(int Normal, int Selected) const {
    // try_emplace reports a new entry just once per pair of indices, so a later call returns the
    // stored icon without adding its pixmaps again.
    auto [place, added] = FIcons.try_emplace({Normal, Selected});
    if (added) {
        place->second.addPixmap(Picture(Normal), QIcon::Normal);
        place->second.addPixmap(Picture(Selected), QIcon::Selected);
    }
    return place->second;
}

TImageList FolderPictures() {
    InitPictureResources();
    return TImageList({QPixmap(QStringLiteral(":/pictures/folder-expanded.png")),
                       QPixmap(QStringLiteral(":/pictures/folder-collapsed.png"))});
}
