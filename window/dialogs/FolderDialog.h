// The folder-selection dialog of extract-all: Execute, Folder and Flags.
#pragma once

#include <QFlags>
#include <QObject>
#include <QString>

class TPBFolderDialog : public QObject {
    Q_OBJECT
  public:
    enum TFlag {
        OnlyFileSystem = 0x1, // only folders of the file system can be confirmed
        ShowPath = 0x2,       // the path of the current selection is shown
    };
    Q_DECLARE_FLAGS(TFlags, TFlag)

    explicit TPBFolderDialog(QObject* Owner) : QObject(Owner) {}

    TFlags Flags() const { return FFlags; }
    void SetFlags(TFlags Flags) { FFlags = Flags; }
    // The folder the dialog starts in, and the one confirmed after Execute.
    const QString& Folder() const { return FFolder; }
    void SetFolder(const QString& Folder) { FFolder = Folder; }

    // True when the user confirmed a folder; Folder then holds its path.
    bool Execute();

  private:
    TFlags FFlags;
    QString FFolder;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TPBFolderDialog::TFlags)
