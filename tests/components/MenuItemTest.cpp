/*
 * Checks that an item's action, its submenu and its parent link stay in step while items are
 * added, moved, removed, destroyed and clicked. Each test starts with three unattached items owned
 * by one window. Owning and nesting are separate: an item taken out of a menu lives on in the
 * window. What the menu would show is read back from the QMenu on the action.
 */
#include "MenuItem.h"

#include "TestSupport.h"

#include <QAction>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

// No menu and an empty menu both give an empty list; tests that must tell them apart look at
// menu() itself.
QList<QAction*> SubMenuActions(const TMenuItem& Item) {
    QMenu* Menu = Item.Action()->menu();
    return Menu != nullptr ? Menu->actions() : QList<QAction*>();
}

class MenuItemTest : public testing::Test {
  protected:
    // Owns the items and destroys those still there when the test ends.
    TComponent Window{nullptr};
    TMenuItem* Parent = new TMenuItem(&Window);
    TMenuItem* A = new TMenuItem(&Window);
    TMenuItem* B = new TMenuItem(&Window);
};

TEST_F(MenuItemTest, SubItemsTurnTheSameActionIntoASubmenuAndBack) {
    QAction* const Action = Parent->Action();
    EXPECT_EQ(Action->menu(), nullptr);

    Parent->Add(A);
    Parent->Add(B);
    EXPECT_NE(Action->menu(), nullptr);
    EXPECT_EQ(SubMenuActions(*Parent), QList<QAction*>({A->Action(), B->Action()}));
    EXPECT_EQ(A->Parent(), Parent);

    Parent->Remove(A);
    EXPECT_EQ(SubMenuActions(*Parent), QList<QAction*>({B->Action()}));
    EXPECT_EQ(A->Parent(), nullptr);

    Parent->Remove(B);
    EXPECT_EQ(Action->menu(), nullptr);
    // Whoever holds the action need not fetch it again after the submenu has come and gone.
    EXPECT_EQ(Parent->Action(), Action);
    EXPECT_EQ(Parent->Count(), 0);
    // Detached, not destroyed.
    EXPECT_EQ(Window.ComponentCount(), 3);
}

TEST_F(MenuItemTest, AddingAnAttachedItemMovesIt) {
    Parent->Add(A);
    B->Add(A);
    EXPECT_EQ(Parent->Count(), 0);
    EXPECT_EQ(A->Parent(), B);
    EXPECT_EQ(SubMenuActions(*B), QList<QAction*>({A->Action()}));
}

TEST_F(MenuItemTest, ADestroyedSubItemLeavesItsParent) {
    Parent->Add(A);
    Parent->Add(B);
    delete A;
    EXPECT_EQ(Parent->Count(), 1);
    EXPECT_EQ(SubMenuActions(*Parent), QList<QAction*>({B->Action()}));
}

TEST_F(MenuItemTest, ADestroyedParentLetsItsSubItemsGo) {
    Parent->Add(A);
    // QPointer turns null when the action is destroyed, so it can be asked after the delete.
    const QPointer<QAction> ParentAction = Parent->Action();
    delete Parent;
    EXPECT_TRUE(ParentAction.isNull());
    EXPECT_EQ(A->Parent(), nullptr);
    EXPECT_TRUE(A->Action()->associatedObjects().isEmpty());
}

TEST_F(MenuItemTest, ChoosingAnItemRunsItsClickWithItselfAsSender) {
    QList<TObject*> Senders;
    A->SetOnClick([&Senders](TObject* Sender) { Senders.append(Sender); });
    Parent->Add(A);
    Parent->Add(B); // no handler: choosing it does nothing
    ClickInMenu(*Parent, *A);
    ClickInMenu(*Parent, *B);
    EXPECT_EQ(Senders, QList<TObject*>({A}));

    A->SetEnabled(false);
    // Qt ignores trigger() on a disabled action, so the count stays at 1.
    A->Action()->trigger();
    EXPECT_EQ(Senders.size(), 1);
}

TEST_F(MenuItemTest, AClickMayDetachItsOwnItemAndEmptyTheMenu) {
    Parent->Add(A);
    // Removes the last sub-item, so the submenu goes while its click is still being handled.
    A->SetOnClick([this](TObject*) { Parent->Remove(A); });
    ClickInMenu(*Parent, *A);
    EXPECT_EQ(Parent->Count(), 0);
    EXPECT_EQ(Parent->Action()->menu(), nullptr);

    // The menu comes back with the next sub-item.
    Parent->Add(B);
    EXPECT_EQ(SubMenuActions(*Parent), QList<QAction*>({B->Action()}));
}

TEST_F(MenuItemTest, ACaptionOfAMinusMakesASeparator) {
    A->SetCaption("-");
    EXPECT_TRUE(A->Action()->isSeparator());
    A->SetCaption("&Beenden");
    EXPECT_FALSE(A->Action()->isSeparator());
    EXPECT_EQ(A->Caption(), "&Beenden");
}

} // namespace
