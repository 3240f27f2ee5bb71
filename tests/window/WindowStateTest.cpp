// The layout the user gives the window is kept beside the recent-files list
// and restored at the next start.
#include "Registry.h"
#include "WindowTestSupport.h"

#include <QHeaderView>
#include <QSplitter>

namespace {

const QString Key = QStringLiteral("\\Software\\Zarnovik Archiv-Explorer");

// What the user can change of the window's layout.
struct TLayout {
    QSize Size;
    QPoint Place;
    int TreeWidth;
    int MethodWidth;
    int SizeWidth;
    bool operator==(const TLayout&) const = default;
};

void PrintTo(const TLayout& L, std::ostream* Out) {
    *Out << L.Size.width() << "x" << L.Size.height() << " at " << L.Place.x() << "," << L.Place.y()
         << ", tree " << L.TreeWidth << ", columns " << L.MethodWidth << " and " << L.SizeWidth;
}

class WindowState : public TWindowTest {
  protected:
    TLayout Layout() const {
        return {FForm->size(), FForm->pos(), FForm->Splitter1->sizes()[0],
                FForm->lvFiles->header()->sectionSize(4), FForm->lvFiles->header()->sectionSize(1)};
    }

    // Ends the window as the user does, by closing it.
    void CloseForm() {
        FForm->close();
        DestroyForm();
    }

    void StoreValue(const QString& Name, const QByteArray& Bytes) {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(Key, true));
        registry.WriteBinaryData(Name, Bytes);
    }
};

TEST_F(WindowState, TheNextStartRestoresSizePlaceSplitterAndColumns) {
    StoreRecentFiles({"/a.spr", "/b.spr"});
    CreateForm();
    const TLayout first = Layout();
    EXPECT_EQ(first.TreeWidth, 201);

    FForm->setGeometry(40, 30, 900, 640);
    FForm->Splitter1->setSizes({150, 900 - 150 - 1});
    FForm->lvFiles->header()->resizeSection(4, 123);
    FForm->lvFiles->header()->resizeSection(1, 99);
    const TLayout changed = Layout();
    ASSERT_NE(changed, first);
    CloseForm();

    CreateForm();
    EXPECT_EQ(Layout(), changed);
    // Beside the recent files, which stay as they were.
    EXPECT_EQ(StoredRecentFiles(), QStringList({"/a.spr", "/b.spr"}));
}

TEST_F(WindowState, WhatCannotBeReadBackKeepsTheWindowsOwnLayout) {
    CreateForm();
    const TLayout first = Layout();
    DestroyForm();
    StoreValue("WindowGeometry", "kein Fenster");
    StoreValue("SplitterState", QByteArray(3, '\xFF'));
    StoreValue("FileListColumns", QByteArray());
    CreateForm();
    EXPECT_EQ(Layout(), first);
}

} // namespace
