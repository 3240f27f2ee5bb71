// A list of recently used file names, newest first, kept in the registry and
// shown as menu items below a parent item; choosing one reports its name.
#pragma once

#include "Component.h"
#include "MenuItem.h"
#include "StringList.h"

#include <QString>
#include <cstdint>
#include <functional>

using TMRUClickEvent = std::function<void(TObject* Sender, const QString& FileName)>;

// Its class marks the menu items the list made, apart from all others.
class TMRUMenuItem : public TMenuItem {
  public:
    using TMenuItem::TMenuItem;
};

class TadpMRU : public TComponent {
  public:
    explicit TadpMRU(TComponent* AOwner);
    // Writes the list back (not in design mode), then frees its menu items.
    ~TadpMRU() override;

    // Puts FileName at the top, replacing an entry that differs only in
    // letter case, and drops what no longer fits. An empty name is ignored.
    void AddItem(const QString& FileName);
    void LoadFromRegistry();
    void SaveToRegistry();

    std::uint32_t MaxItems() const { return FMaxItems; }
    void SetMaxItems(std::uint32_t Value);
    bool ShowFullPath() const { return FShowFullPath; }
    void SetShowFullPath(bool Value);
    // Below HKEY_CURRENT_USER; setting a different one reads it at once.
    const QString& RegistryPath() const { return FRegistryPath; }
    void SetRegistryPath(const QString& Value);
    // Not owned.
    TMenuItem* ParentMenuItem() const { return FParentMenuItem; }
    void SetParentMenuItem(TMenuItem* Value);
    // Sender is the list itself.
    const TMRUClickEvent& OnClick() const { return FOnClick; }
    void SetOnClick(TMRUClickEvent Value) { FOnClick = std::move(Value); }

    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

  protected:
    void UpdateMenu(TObject* Sender);
    void ClearMenu();
    void MenuItemClick(TObject* Sender);

  private:
    TStringList FItems;
    std::uint32_t FMaxItems = 4;
    bool FShowFullPath = true;
    QString FRegistryPath;
    TMenuItem* FParentMenuItem = nullptr;
    TMRUClickEvent FOnClick;
};
