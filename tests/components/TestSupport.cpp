/*
 * Points the registry at a temporary folder for a test's duration, and reads and clicks menus for
 * the component tests.
 */
#include "TestSupport.h"

#include "Registry.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <gtest/gtest.h>

TRegistryFolder::TRegistryFolder() {
    EXPECT_TRUE(FDir.isValid());
    TRegistry::SetStorageFolder(FDir.path());
}

TRegistryFolder::~TRegistryFolder() {
    // Runs before FDir is destroyed, so the registry has let go of the folder when it is deleted.
    TRegistry::SetStorageFolder(QString());
}

QStringList Captions(const TMenuItem& Parent) {
    QStringList Result;
    for (int I = 0; I < Parent.Count(); ++I)
        Result.append(Parent.Items(I)->Caption());
    return Result;
}

void ClickInMenu(const TMenuItem& Parent, const TMenuItem& Item) {
    QMenu* Menu = Parent.Action()->menu();
    ASSERT_NE(Menu, nullptr);
    // The menu must be laid out before actionGeometry can place the item; popup does that without
    // waiting for a choice.
    Menu->popup(QPoint(0, 0));
    const QPointF Where = Menu->actionGeometry(Item.Action()).center();
    QMouseEvent Press(QEvent::MouseButtonPress, Where, Menu->mapToGlobal(Where), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Menu, &Press);
    QMouseEvent Release(QEvent::MouseButtonRelease, Where, Menu->mapToGlobal(Where), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers directly, so the click handlers have run on return.
    QApplication::sendEvent(Menu, &Release);
}
