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
    // The window system picks the size it shows: the title bar, the task
    // switcher or a high-density screen.
    QIcon icon(QStringLiteral(":/pictures/application.png"));
    for (const int size : {16, 22, 24, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/pictures/application-%1.png").arg(size));
    return icon;
}

QIcon TImageList::Icon(int Normal, int Selected) const {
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
