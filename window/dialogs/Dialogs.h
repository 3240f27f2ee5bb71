// The open and save dialogs of the window. Each is one object for the life of
// the window and keeps its last file name; Execute runs it through the prompts
// seam.
#pragma once

#include <QFlags>
#include <QObject>
#include <QString>
#include <QStringList>

class TFileDialog : public QObject {
    Q_OBJECT
  public:
    enum class TKind { Open, Save };
    enum TOpenOption {
        ofOverwritePrompt = 0x1, // ask before an existing file is replaced
        ofHideReadOnly = 0x2,    // no read-only check box
        ofPathMustExist = 0x4,   // refuse a name in a folder that does not exist
        ofEnableSizing = 0x8,    // the dialog can be resized
    };
    Q_DECLARE_FLAGS(TOpenOptions, TOpenOption)

    TKind Kind() const { return FKind; }
    TOpenOptions Options() const { return FOptions; }
    void SetOptions(TOpenOptions Options) { FOptions = Options; }
    // Pairs of description and pattern, separated by "|".
    const QString& Filter() const { return FFilter; }
    void SetFilter(const QString& Filter) { FFilter = Filter; }
    // The name offered when the dialog opens, and the full path chosen after
    // it was confirmed.
    const QString& FileName() const { return FFileName; }
    void SetFileName(const QString& FileName) { FFileName = FileName; }
    // Where the dialog opens when FileName names no folder: the folder of the
    // name confirmed last.
    const QString& Folder() const { return FFolder; }

    // True when the user confirmed a name; FileName then holds its full path.
    bool Execute();

  protected:
    TFileDialog(TKind Kind, QObject* Owner);

  private:
    TKind FKind;
    TOpenOptions FOptions;
    QString FFilter;
    QString FFileName;
    QString FFolder;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TFileDialog::TOpenOptions)

class TOpenDialog : public TFileDialog {
    Q_OBJECT
  public:
    explicit TOpenDialog(QObject* Owner) : TFileDialog(TKind::Open, Owner) {}
};

class TSaveDialog : public TFileDialog {
    Q_OBJECT
  public:
    explicit TSaveDialog(QObject* Owner) : TFileDialog(TKind::Save, Owner) {}
};

// A filter of description|pattern pairs as Qt's name filters: the description,
// followed by its patterns in parentheses unless it ends with them already.
QStringList QtNameFilters(const QString& Filter);
