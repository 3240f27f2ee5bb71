// Helpers shared by the tests of the components.
#pragma once

#include "MenuItem.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <ostream>

// Readable strings in test messages.
inline void PrintTo(const QString& S, std::ostream* Out) {
    *Out << '"' << S.toStdString() << '"';
}

// Keeps the registry in a folder of its own while it lives.
class TRegistryFolder {
  public:
    TRegistryFolder();
    ~TRegistryFolder();
    TRegistryFolder(const TRegistryFolder&) = delete;
    TRegistryFolder& operator=(const TRegistryFolder&) = delete;

    QString Path() const { return FDir.path(); }

  private:
    QTemporaryDir FDir;
};

// The captions of Parent's sub-items, in order.
QStringList Captions(const TMenuItem& Parent);

// Opens Parent's submenu and clicks Item in it with the mouse, as a user does.
void ClickInMenu(const TMenuItem& Parent, const TMenuItem& Item);
