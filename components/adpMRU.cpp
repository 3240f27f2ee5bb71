#include "adpMRU.h"

#include "Registry.h"

#include <QScopeGuard>
#include <algorithm>

namespace {

QString ValueName(std::uint32_t N) {
    return QStringLiteral("MRU") + QString::number(N);
}

// The part after the last path or drive separator; "/" counts as well, being
// the separator here and never part of a name on Windows.
QString FileNamePart(const QString& FileName) {
    const qsizetype Last =
        std::max({FileName.lastIndexOf(QLatin1Char('\\')), FileName.lastIndexOf(QLatin1Char(':')),
                  FileName.lastIndexOf(QLatin1Char('/'))});
    return FileName.mid(Last + 1);
}

} // namespace

TadpMRU::TadpMRU(TComponent* AOwner) : TComponent(AOwner) {
    FItems.SetOnChange([this](TObject* Sender) { UpdateMenu(Sender); });
}

TadpMRU::~TadpMRU() {
    if (!Designing())
        SaveToRegistry();
    FItems.SetOnChange(nullptr);
}

void TadpMRU::AddItem(const QString& FileName) {
    if (FileName.isEmpty())
        return;
    {
        FItems.BeginUpdate();
        const auto EndUpdate = qScopeGuard([this] { FItems.EndUpdate(); });
        const int Found =
            FItems.IndexOf(FileName, FCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
        if (Found >= 0)
            FItems.Delete(Found);
        FItems.Insert(0, FileName);
        while (static_cast<std::uint32_t>(FItems.Count()) > FMaxItems)
            FItems.Delete(static_cast<int>(FMaxItems));
    }
    if (!Designing())
        SaveToRegistry();
}

void TadpMRU::SetMaxItems(std::uint32_t Value) {
    if (Value == FMaxItems)
        return;
    // 1 at least, but a longer list stays until the next AddItem.
    if (Value == 0) {
        FMaxItems = 1;
        return;
    }
    if (Value > 2147483647u) {
        FMaxItems = 2147483646u;
        return;
    }
    FMaxItems = Value;
    const int CountBefore = FItems.Count();
    {
        FItems.BeginUpdate();
        const auto EndUpdate = qScopeGuard([this] { FItems.EndUpdate(); });
        while (static_cast<std::uint32_t>(FItems.Count()) > FMaxItems)
            FItems.Delete(FItems.Count() - 1);
    }
    if (FItems.Count() != CountBefore && !Designing())
        SaveToRegistry();
}

void TadpMRU::SetShowFullPath(bool Value) {
    if (Value == FShowFullPath)
        return;
    FShowFullPath = Value;
    UpdateMenu(this);
}

void TadpMRU::SetRegistryPath(const QString& Value) {
    if (Value == FRegistryPath)
        return;
    FRegistryPath = Value;
    LoadFromRegistry();
}

void TadpMRU::SetParentMenuItem(TMenuItem* Value) {
    if (Value == FParentMenuItem)
        return;
    ClearMenu();
    FParentMenuItem = Value;
    UpdateMenu(this);
}

// Without a path of its own the list would share the root key with everyone;
// it then neither reads nor writes.
void TadpMRU::LoadFromRegistry() {
    if (FRegistryPath.isEmpty())
        return;
    TRegistry Registry;
    Registry.SetRootKey(TRootKey::CurrentUser);
    if (!Registry.OpenKey(FRegistryPath, false))
        return;
    FItems.BeginUpdate();
    const auto EndUpdate = qScopeGuard([this] { FItems.EndUpdate(); });
    FItems.Clear();
    const std::uint32_t Count = FMaxItems;
    // Missing values, and values that are no strings, leave no gap.
    for (std::uint32_t N = 1; N <= Count; ++N) {
        if (const std::optional<QString> FileName = Registry.ReadString(ValueName(N)))
            FItems.Add(*FileName);
    }
}

void TadpMRU::SaveToRegistry() {
    if (FRegistryPath.isEmpty())
        return;
    TRegistry Registry;
    Registry.SetRootKey(TRootKey::CurrentUser);
    if (!Registry.OpenKey(FRegistryPath, true))
        return;
    for (std::uint32_t N = 1; Registry.ValueExists(ValueName(N)); ++N)
        Registry.DeleteValue(ValueName(N));
    for (int K = 0; K < FItems.Count(); ++K)
        Registry.WriteString(ValueName(static_cast<std::uint32_t>(K) + 1), FItems[K]);
    Registry.CloseKey();
}

void TadpMRU::UpdateMenu(TObject* /*Sender*/) {
    if (FParentMenuItem == nullptr)
        return;
    ClearMenu();
    for (int I = 0; I < FItems.Count(); ++I) {
        QString Caption = FShowFullPath ? FItems[I] : FileNamePart(FItems[I]);
        // Shown as it is, never as an access key.
        Caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        auto* Item = new TMRUMenuItem(this);
        Item->SetCaption(Caption);
        Item->SetTag(I);
        Item->SetOnClick([this](TObject* Sender) { MenuItemClick(Sender); });
        FParentMenuItem->Add(Item);
    }
}

// Our items are only detached: one of them may be inside its own click just
// now. They go with the component.
void TadpMRU::ClearMenu() {
    if (FParentMenuItem == nullptr)
        return;
    for (int I = FParentMenuItem->Count() - 1; I >= 0; --I) {
        TMenuItem* Item = FParentMenuItem->Items(I);
        if (dynamic_cast<TMRUMenuItem*>(Item) != nullptr)
            FParentMenuItem->Remove(Item);
    }
}

void TadpMRU::MenuItemClick(TObject* Sender) {
    const auto* Item = dynamic_cast<TMRUMenuItem*>(Sender);
    if (!FOnClick || Item == nullptr)
        return;
    // A copy: the handler usually adds the name again, which rebuilds the list.
    const QString FileName = FItems[Item->Tag()];
    FOnClick(this, FileName);
}

void TadpMRU::Loaded() {
    TComponent::Loaded();
    if (!Designing())
        LoadFromRegistry();
}

void TadpMRU::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == TOperation::Remove && AComponent == FParentMenuItem)
        FParentMenuItem = nullptr;
}
