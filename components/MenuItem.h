// A menu item on a QAction. With sub-items the action carries a submenu;
// without any it is a plain item. A caption of "-" makes a separator.
//
// Sub-items are not owned by their parent: every item belongs to the owner
// given at construction, and removing a sub-item only detaches it.
#pragma once

#include "Component.h"

#include <QKeySequence>
#include <QList>
#include <QString>

class QAction;
class QMenu;

class TMenuItem : public TComponent {
  public:
    // Needs a QApplication.
    explicit TMenuItem(TComponent* AOwner);
    // Leaves its parent and lets its sub-items go. Must not run inside a click
    // of this item or of one of its sub-items: Qt still uses their widgets.
    ~TMenuItem() override;

    // "&" marks the access key, "&&" shows an "&". A separator keeps "-" as
    // its caption; its action shows no text, which some styles would draw
    // beside the line.
    QString Caption() const;
    void SetCaption(const QString& Value);
    QKeySequence ShortCut() const;
    void SetShortCut(const QKeySequence& Value);
    bool Enabled() const;
    void SetEnabled(bool Value);
    int Tag() const { return FTag; }
    void SetTag(int Value) { FTag = Value; }
    const TNotifyEvent& OnClick() const { return FOnClick; }
    void SetOnClick(TNotifyEvent Value) { FOnClick = std::move(Value); }

    // Appends Item, taking it from its previous parent.
    void Add(TMenuItem* Item);
    // Detaches Item; it stays alive with its owner.
    void Remove(TMenuItem* Item);
    int Count() const { return static_cast<int>(FItems.size()); }
    TMenuItem* Items(int Index) const { return FItems.at(Index); }
    TMenuItem* Parent() const { return FParent; }

    // What a QMenuBar or QMenu shows for this item. It stays the same action
    // for the item's whole life, also when the item gains or loses a submenu.
    QAction* Action() const { return FAction; }

    // What choosing the item does: runs OnClick, if set.
    virtual void Click();

  private:
    QString FCaption;
    QAction* FAction;
    // Made with the first sub-item and kept: a click in it may still be
    // running when its last sub-item goes.
    QMenu* FSubMenu = nullptr;
    QList<TMenuItem*> FItems;
    TMenuItem* FParent = nullptr;
    int FTag = 0;
    TNotifyEvent FOnClick;
};
