// A list of recently used file names, newest first, kept in the registry and
// shown as menu items below a parent item; choosing one reports its name.
#pragma once

#include "Component.h"
#include "MenuItem.h"
#include "StringList.h"

#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <functional>

using TMRUClickEvent = std::function<void(TObject* Sender, const QString& FileName)>;

// Its class marks the menu items the list made, apart from all others.
class TMRUMenuItem : public TMenuItem {
  public:
    using TMenuItem::TMenuItem;
};

// The list is written back whenever it changes, so that a crash loses
// nothing, and once more when the component goes.
class TadpMRU : public TComponent {
  public:
    explicit TadpMRU(TComponent* AOwner);
    // Writes the list back (not in design mode), then frees its menu items.
    ~TadpMRU() override;

    // Puts FileName at the top, replacing the same name (see CaseSensitive),
    // drops what no longer fits and writes the list. An empty name is ignored.
    void AddItem(const QString& FileName);
    void LoadFromRegistry();
    void SaveToRegistry();

    std::uint32_t MaxItems() const { return FMaxItems; }
    void SetMaxItems(std::uint32_t Value);
    // Whether two names that differ only in letter case are different files,
    // as the platform's file system has it: true by default except on
    // Windows and macOS.
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool Value) { FCaseSensitive = Value; }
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
    bool FCaseSensitive = DefaultCaseSensitive;
    bool FShowFullPath = true;
    QString FRegistryPath;
    TMenuItem* FParentMenuItem = nullptr;
    TMRUClickEvent FOnClick;

#if defined(Q_OS_WIN) || defined(Q_OS_DARWIN)
    static constexpr bool DefaultCaseSensitive = false;
#else
    static constexpr bool DefaultCaseSensitive = true;
#endif
};
