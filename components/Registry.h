// Keys and string values below HKEY_CURRENT_USER, kept through QSettings.
//
// On Windows the keys are the registry's own. Elsewhere each key is an INI
// file below the storage folder (by default "Zarnovik" in the user's
// configuration folder, e.g. ~/.config/Zarnovik): the key
// "\Software\Zarnovik Archiv-Explorer" is the file
// "Software/Zarnovik Archiv-Explorer.ini" there, its values in [General].
// Key names are matched ignoring letter case, as in the registry.
#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

enum class TRootKey { CurrentUser };

class TRegistry {
  public:
    TRegistry();
    ~TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    TRootKey RootKey() const { return FRootKey; }
    void SetRootKey(TRootKey Value) { FRootKey = Value; }

    // Opens Key, relative to the open key unless it starts with a backslash.
    // Without CanCreate a missing key is not opened; with it the key is made
    // and stays, even while it holds no values. False when the key cannot be
    // opened or made. The root key itself holds no values here and is not
    // opened, nor is a key named "." or "..", holding "/", or ending in ".ini".
    bool OpenKey(const QString& Key, bool CanCreate);
    // Writes what was changed in the open key.
    void CloseKey();

    // The value operations act on the open key; without one they find nothing
    // and change nothing. Value names must not hold "/" or "\".
    bool ValueExists(const QString& Name) const;
    // Nothing when the value is missing or not a string.
    std::optional<QString> ReadString(const QString& Name) const;
    void WriteString(const QString& Name, const QString& Value);
    // Bytes as they were written; nothing when the value is missing or holds
    // no bytes (a string, for instance).
    std::optional<QByteArray> ReadBinaryData(const QString& Name) const;
    void WriteBinaryData(const QString& Name, const QByteArray& Value);
    bool DeleteValue(const QString& Name);

    // Keeps every key as an INI file below Folder from now on (tests use a
    // folder of their own); an empty Folder restores the default.
    static void SetStorageFolder(const QString& Folder);

  private:
    TRootKey FRootKey = TRootKey::CurrentUser;
    QStringList FCurrentPath;
    std::unique_ptr<QSettings> FKey;
};
