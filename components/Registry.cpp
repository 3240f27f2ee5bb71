#include "Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QVariant>
#include <algorithm>

namespace {

// Empty until a test points the keys elsewhere.
QString& ChosenFolder() {
    static QString Folder;
    return Folder;
}

// Where the INI files live; empty for the Windows registry itself.
QString StorageFolder() {
    if (!ChosenFolder().isEmpty())
        return ChosenFolder();
#ifdef Q_OS_WIN
    return {};
#else
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Zarnovik");
#endif
}

bool InRegistry() {
    return StorageFolder().isEmpty();
}

// Names that cannot stand for a key: no file or folder could hold them
// without escaping the storage folder or clashing with a key's INI file.
bool ValidKeyName(const QString& Name) {
    return Name != QStringLiteral(".") && Name != QStringLiteral("..") &&
           !Name.contains(QLatin1Char('/')) &&
           !Name.endsWith(QStringLiteral(".ini"), Qt::CaseInsensitive);
}

// The entry of Dir that is Name apart from letter case, preferring an exact
// match; Name itself when there is none yet.
QString ExistingName(const QDir& Dir, const QString& Name, QDir::Filters Kind) {
    const QStringList Names = Dir.entryList(Kind | QDir::Hidden | QDir::NoDotAndDotDot);
    if (Names.contains(Name))
        return Name;
    const auto Match = std::ranges::find_if(Names, [&Name](const QString& Entry) {
        return Entry.compare(Name, Qt::CaseInsensitive) == 0;
    });
    return Match != Names.end() ? *Match : Name;
}

// A key's values are in File, its subkeys in Folder.
struct TKeyPlace {
    QString File;
    QString Folder;
};

TKeyPlace KeyPlace(const QStringList& Path) {
    QDir Dir(StorageFolder());
    for (qsizetype I = 0; I + 1 < Path.size(); ++I)
        Dir.setPath(Dir.filePath(ExistingName(Dir, Path[I], QDir::Dirs)));
    return {Dir.filePath(ExistingName(Dir, Path.back() + QStringLiteral(".ini"), QDir::Files)),
            Dir.filePath(ExistingName(Dir, Path.back(), QDir::Dirs))};
}

QString RegistryName(const QStringList& Path) {
    return QStringLiteral("HKEY_CURRENT_USER\\") + Path.join(QLatin1Char('\\'));
}

bool KeyExists(const QStringList& Path) {
    if (InRegistry()) {
        QSettings Root(QStringLiteral("HKEY_CURRENT_USER"), QSettings::NativeFormat);
        for (const QString& Name : Path) {
            if (!Root.childGroups().contains(Name, Qt::CaseInsensitive))
                return false;
            Root.beginGroup(Name);
        }
        return true;
    }
    const TKeyPlace Place = KeyPlace(Path);
    return QFileInfo(Place.File).isFile() || QFileInfo(Place.Folder).isDir();
}

// A key must outlive the moment of its making even without values, so the
// INI file is made at once, empty.
bool CreateKey(const QStringList& Path) {
    if (InRegistry()) // the registry makes a key that is opened for writing
        return QSettings(RegistryName(Path), QSettings::NativeFormat).isWritable();
    const QString File = KeyPlace(Path).File;
    if (QFileInfo(File).isFile())
        return true;
    QFile Empty(File);
    return QDir().mkpath(QFileInfo(File).absolutePath()) &&
           Empty.open(QIODevice::WriteOnly | QIODevice::NewOnly);
}

std::unique_ptr<QSettings> OpenSettings(const QStringList& Path) {
    if (InRegistry())
        return std::make_unique<QSettings>(RegistryName(Path), QSettings::NativeFormat);
    return std::make_unique<QSettings>(KeyPlace(Path).File, QSettings::IniFormat);
}

// The value Name of Key when it is of type T; nothing without a key.
template <typename T> std::optional<T> ValueOf(const QSettings* Key, const QString& Name) {
    if (Key == nullptr)
        return std::nullopt;
    const QVariant Value = Key->value(Name);
    if (Value.typeId() != qMetaTypeId<T>())
        return std::nullopt;
    return Value.value<T>();
}

} // namespace

TRegistry::TRegistry() = default;

TRegistry::~TRegistry() = default;

bool TRegistry::OpenKey(const QString& Key, bool CanCreate) {
    QStringList Path = Key.startsWith(QLatin1Char('\\')) ? QStringList() : FCurrentPath;
    Path += Key.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    if (Path.isEmpty() || !std::ranges::all_of(Path, ValidKeyName))
        return false;
    if (!(CanCreate ? CreateKey(Path) : KeyExists(Path)))
        return false;
    CloseKey();
    FKey = OpenSettings(Path);
    FCurrentPath = Path;
    return true;
}

void TRegistry::CloseKey() {
    FKey.reset();
    FCurrentPath.clear();
}

bool TRegistry::ValueExists(const QString& Name) const {
    return FKey && FKey->contains(Name);
}

std::optional<QString> TRegistry::ReadString(const QString& Name) const {
    return ValueOf<QString>(FKey.get(), Name);
}

void TRegistry::WriteString(const QString& Name, const QString& Value) {
    if (FKey)
        FKey->setValue(Name, Value);
}

std::optional<QByteArray> TRegistry::ReadBinaryData(const QString& Name) const {
    return ValueOf<QByteArray>(FKey.get(), Name);
}

void TRegistry::WriteBinaryData(const QString& Name, const QByteArray& Value) {
    if (FKey)
        FKey->setValue(Name, Value);
}

bool TRegistry::DeleteValue(const QString& Name) {
    if (!ValueExists(Name))
        return false;
    FKey->remove(Name);
    return true;
}

void TRegistry::SetStorageFolder(const QString& Folder) {
    ChosenFolder() = Folder;
}
