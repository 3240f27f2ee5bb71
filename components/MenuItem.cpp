/*
 * Wraps a QAction and keeps the item tree in step with Qt's menus. Add and Remove change the list,
 * the parent link and the submenu together. Choosing the action in Qt leads through its triggered
 * signal to Click, and from there to the handler.
 */
#include "MenuItem.h"

#include <QAction>
#include <QMenu>

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), FAction(new QAction) {
    QObject::connect(FAction, &QAction::triggered, FAction, [this] { Click(); });
}

TMenuItem::~TMenuItem() {
    // Remove still needs FAction, so this comes before the delete below.
    if (FParent != nullptr)
        FParent->Remove(this);
    // Sub-items may outlive this item; a parent link left set would make their destructors call
    // into it.
    for (TMenuItem* Item : FItems)
        Item->FParent = nullptr;
    // Taking the action away removes it from every menu and menu bar.
    delete FAction;
    delete FSubMenu;
}

QString TMenuItem::Caption() const {
    return FCaption;
}

void TMenuItem::SetCaption(const QString& Value) {
    if (Value == FCaption)
        return;
    FCaption = Value;
    const bool separator = Value == QStringLiteral("-");
    FAction->setSeparator(separator);
    FAction->setText(separator ? QString() : Value);
}

QKeySequence TMenuItem::ShortCut() const {
    return FAction->shortcut();
}

void TMenuItem::SetShortCut(const QKeySequence& Value) {
    FAction->setShortcut(Value);
}

bool TMenuItem::Enabled() const {
    return FAction->isEnabled();
}

void TMenuItem::SetEnabled(bool Value) {
    FAction->setEnabled(Value);
}

void TMenuItem::Add(TMenuItem* Item) {
    // An item added again to the same parent moves to the end.
    if (Item->FParent != nullptr)
        Item->FParent->Remove(Item);
    FItems.append(Item);
    Item->FParent = this;
    if (FSubMenu == nullptr)
        FSubMenu = new QMenu;
    FSubMenu->addAction(Item->FAction);
    if (FItems.size() == 1)
        FAction->setMenu(FSubMenu);
}

void TMenuItem::Remove(TMenuItem* Item) {
    if (!FItems.removeOne(Item))
        return;
    Item->FParent = nullptr;
    FSubMenu->removeAction(Item->FAction);
    if (FItems.isEmpty())
        FAction->setMenu(nullptr);
}

void TMenuItem::Click() {
    if (FOnClick)
        FOnClick(this);
}
