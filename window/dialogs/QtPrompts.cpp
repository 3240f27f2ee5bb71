#include "QtPrompts.h"

#include "Application.h"
#include "Dialogs.h"
#include "FolderDialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Qt's file dialog accepts a name in a folder that does not exist; with
// ofPathMustExist this one refuses it and stays open.
class TQtFileDialog : public QFileDialog {
  public:
    TQtFileDialog(QWidget* Parent, bool PathMustExist)
        : QFileDialog(Parent), FPathMustExist(PathMustExist) {}

    void accept() override {
        const QString chosen = selectedFiles().value(0);
        if (FPathMustExist && !chosen.isEmpty() && !QFileInfo(chosen).dir().exists()) {
            QMessageBox::warning(this, windowTitle(),
                                 QStringLiteral("Der Ordner „%1“ existiert nicht.")
                                     .arg(QDir::toNativeSeparators(QFileInfo(chosen).path())));
            return;
        }
        QFileDialog::accept();
    }

  private:
    bool FPathMustExist;
};

// Qt's folder dialog prefers the folders selected in its list to the name
// typed in its box, and its completer selects what matches on the way while
// a path is typed; so a folder typed again after a warning once came back as
// "/", and "Alle Dateien..." wrote into the root folder. This one hands back
// the folder the box names (the selected or current one when it is empty),
// also one that does not exist yet, which the caller offers to create; a
// file of that name, several names, or an empty box with no folder
// selected, it refuses with a warning and stays open.
class TQtFolderDialog : public QFileDialog {
  public:
    explicit TQtFolderDialog(QWidget* Parent) : QFileDialog(Parent) {
        setFileMode(QFileDialog::Directory);
        setOption(QFileDialog::ShowDirsOnly);
        // A native dialog would not come through accept() below.
        setOption(QFileDialog::DontUseNativeDialog);
    }

    const QString& Confirmed() const { return FConfirmed; }

    void accept() override {
        const QString folder = Named();
        const QFileInfo named(folder);
        if (folder.isEmpty() || (named.exists() && !named.isDir())) {
            QMessageBox::warning(this, windowTitle(),
                                 folder.isEmpty()
                                     ? QStringLiteral("Bitte genau einen Ordner wählen.")
                                     : QStringLiteral("„%1“ ist kein Ordner.")
                                           .arg(QDir::toNativeSeparators(folder)));
            return;
        }
        FConfirmed = folder;
        // Not QFileDialog::accept(), which would go by the list's selection.
        QDialog::accept();
    }

  private:
    // The folder the box names: the typed path, or, where the dialog put
    // the name of the folder selected in its list into the box, that folder.
    // An empty box confirms the selected or the current folder.
    QString Named() const {
        const auto* box = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        const QString text = box != nullptr ? box->text() : QString();
        const QStringList chosen = selectedFiles();
        if (text.isEmpty())
            return chosen.size() == 1 ? QDir::cleanPath(chosen.first()) : QString();
        QString typed = text;
        if (typed == QLatin1String("~") || typed.startsWith(QLatin1String("~/")))
            typed.replace(0, 1, QDir::homePath());
        const QString folder = QDir::cleanPath(directory().absoluteFilePath(typed));
        if (QFileInfo(folder).isDir())
            return folder;
        // The dialog writes a selected name in quotes when it writes several.
        QString shown = text;
        if (shown.size() > 2 && shown.startsWith(QLatin1Char('"')) &&
            shown.endsWith(QLatin1Char('"')) && shown.count(QLatin1Char('"')) == 2)
            shown = shown.mid(1, shown.size() - 2);
        if (chosen.size() == 1 && QFileInfo(chosen.first()).fileName() == shown)
            return QDir::cleanPath(chosen.first());
        // Several names in quotes are no folder to create.
        if (text.contains(QLatin1Char('"')))
            return {};
        return folder;
    }

    QString FConfirmed;
};

void ShowBox(QMessageBox::Icon Icon, const QString& Text) {
    // No parent: the box is centred on the screen, and modal to the whole
    // application.
    QMessageBox box(Icon, TApplication::Title(), Text, QMessageBox::Ok);
    box.exec();
}

} // namespace

bool TQtPrompts::ExecuteFileDialog(TFileDialog& Dialog) {
    const auto options = Dialog.Options();
    TQtFileDialog dialog(QApplication::activeWindow(),
                         options.testFlag(TFileDialog::ofPathMustExist));
    const bool save = Dialog.Kind() == TFileDialog::TKind::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // A typed name need not exist; the caller decides what a missing file means.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite,
                     !options.testFlag(TFileDialog::ofOverwritePrompt));
    dialog.setSizeGripEnabled(options.testFlag(TFileDialog::ofEnableSizing));
    const QStringList filters = QtNameFilters(Dialog.Filter());
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    const QFileInfo offered(Dialog.FileName());
    if (!Dialog.FileName().isEmpty() && offered.path() != QLatin1String("."))
        dialog.setDirectory(offered.absolutePath());
    else if (!Dialog.Folder().isEmpty())
        dialog.setDirectory(Dialog.Folder());
    if (!Dialog.FileName().isEmpty())
        dialog.selectFile(offered.fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    Dialog.SetFileName(dialog.selectedFiles().first());
    return true;
}

bool TQtPrompts::ExecuteFolderDialog(TPBFolderDialog& Dialog) {
    TQtFolderDialog dialog(QApplication::activeWindow());
    if (Dialog.Flags().testFlag(TPBFolderDialog::OnlyFileSystem))
        dialog.setSupportedSchemes({QStringLiteral("file")});
    // Qt's own dialog always shows the path of the current folder; the native
    // ones show it too, so ShowPath asks for nothing more here.
    if (!Dialog.Folder().isEmpty())
        dialog.setDirectory(Dialog.Folder());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    Dialog.SetFolder(dialog.Confirmed());
    return true;
}

void TQtPrompts::ShowMessage(const QString& Text) {
    ShowBox(QMessageBox::NoIcon, Text);
}

void TQtPrompts::ShowWarning(const QString& Text) {
    ShowBox(QMessageBox::Warning, Text);
}

void TQtPrompts::ShowError(const QString& Text) {
    ShowBox(QMessageBox::Critical, Text);
}

QString TQtPrompts::Ask(const QString& Text, const QStringList& Buttons) {
    QMessageBox box(QMessageBox::Question, TApplication::Title(), Text, QMessageBox::NoButton);
    // One role for all, so that the buttons stand in the order given.
    QList<QAbstractButton*> buttons;
    for (const QString& caption : Buttons)
        buttons << box.addButton(caption, QMessageBox::ActionRole);
    if (buttons.isEmpty())
        return {};
    box.setDefaultButton(static_cast<QPushButton*>(buttons.first()));
    box.setEscapeButton(buttons.last());
    box.exec();
    QAbstractButton* chosen = box.clickedButton();
    return (chosen != nullptr ? chosen : buttons.last())->text();
}
