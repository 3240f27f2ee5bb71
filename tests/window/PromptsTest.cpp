// The message boxes and dialogs: their texts, and the real Qt ones driven
// through a timer to prove the wiring.
#include "Application.h"
#include "FolderDialog.h"
#include "MenuItem.h"
#include "MessageBoxes.h"
#include "QtPrompts.h"
#include "StatusBar.h"
#include "WindowTestSupport.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QScreen>
#include <QTreeWidget>
#include <stdexcept>

namespace {

TEST(ErrorBoxText, AppendsAFullStopAfterCharactersAboveIt) {
    const std::vector<std::pair<QString, QString>> cases{
        {"Datei x kann nicht geöffnet werden", "Datei x kann nicht geöffnet werden."},
        {"Stream-Lesefehler", "Stream-Lesefehler."},
        {"Fertig.", "Fertig."},
        {"", ""},
        {"Zahl 7", "Zahl 7."},
        {"Klammer (x)", "Klammer (x)"}, // ")" comes before "."
        {"Strich -", "Strich -"},
        {"Schrägstrich /", "Schrägstrich /."},
        {"ein Umlaut ü", "ein Umlaut ü."},
        {"Leerzeichen ", "Leerzeichen "},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(ErrorBoxText(text), shown) << text.toStdString();
}

TEST(QtNameFilters, TurnsDescriptionPatternPairsIntoQtFilters) {
    EXPECT_EQ(QtNameFilters("Zarnovik Archivdateien (*.spr)|*.spr"),
              QStringList{"Zarnovik Archivdateien (*.spr)"});
    EXPECT_EQ(QtNameFilters("Bilder|*.png;*.bmp|Alle (*.*)|*.*"),
              QStringList({"Bilder (*.png *.bmp)", "Alle (*.*)"}));
    EXPECT_EQ(QtNameFilters(""), QStringList());
}

// Presses the dialog's accept button, so to speak: QFileDialog hides accept().
void Accept(QFileDialog* Dialog) {
    static_cast<QDialog*>(Dialog)->accept();
}

class Prompts : public TWindowTest {
  protected:
    TQtPrompts FQtPrompts;
};

struct TBoxSeen {
    QString Title, Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QStringList Buttons;
    bool Modal = false;
    bool Centred = false;
};

// Answers the next message box with OK, noting what it showed.
void ReadAndConfirmNextBox(TBoxSeen& Seen) {
    AnswerNextModal([&Seen](QWidget* Modal) {
        auto* box = qobject_cast<QMessageBox*>(Modal);
        ASSERT_NE(box, nullptr);
        Seen.Title = box->windowTitle();
        Seen.Text = box->text();
        Seen.Icon = box->icon();
        for (QAbstractButton* button : box->buttons())
            Seen.Buttons << button->text();
        Seen.Modal = box->isModal();
        const QPoint offset =
            box->frameGeometry().center() - box->screen()->availableGeometry().center();
        Seen.Centred = offset.manhattanLength() <= 2;
        box->button(QMessageBox::Ok)->click();
    });
}

TEST_F(Prompts, ThePlainMessageBoxHasTitleTextNoIconAndOneOk) {
    TUiPromptsScope real(FQtPrompts);
    TBoxSeen seen;
    ReadAndConfirmNextBox(seen);
    ShowMessage("Bitte zuerst eine Archivdatei öffnen.");
    EXPECT_EQ(seen.Title, "Zarnovik Archiv-Explorer");
    EXPECT_EQ(seen.Text, "Bitte zuerst eine Archivdatei öffnen.");
    EXPECT_EQ(seen.Icon, QMessageBox::NoIcon);
    EXPECT_EQ(seen.Buttons, QStringList{"OK"});
    EXPECT_TRUE(seen.Modal);
    EXPECT_TRUE(seen.Centred);
}

TEST_F(Prompts, AnErrorEscapingACommandEndsInTheErrorBox) {
    CreateForm();
    TUiPromptsScope real(FQtPrompts);
    const QString missing = QString::fromStdString(FDir.File("fehlt.spr"));
    FForm->OpenDialog1->SetFileName(missing);
    // The real open dialog takes a name that does not exist; the load then
    // fails in the reader.
    AnswerNextModal([](QWidget* Modal) {
        auto* dialog = qobject_cast<QFileDialog*>(Modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->nameFilters(), QStringList{"Zarnovik Archivdateien (*.spr)"});
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
        Accept(dialog);
    });
    TBoxSeen seen;
    ReadAndConfirmNextBox(seen);
    FForm->ffnen1->Action()->trigger();
    EXPECT_EQ(seen.Title, "Zarnovik Archiv-Explorer");
    EXPECT_EQ(seen.Text, "Datei " + missing + " kann nicht geöffnet werden.");
    EXPECT_EQ(seen.Icon, QMessageBox::Critical);
    EXPECT_EQ(seen.Buttons, QStringList{"OK"});
    EXPECT_TRUE(seen.Centred);
    // The application goes on.
    EXPECT_TRUE(FForm->isVisible());
    EXPECT_TRUE(FForm->ffnen1->Enabled());
}

TEST_F(Prompts, AnErrorEscapingAQueuedCallEndsInTheErrorBoxToo) {
    QMetaObject::invokeMethod(
        qApp, [] { throw std::runtime_error("Stream-Lesefehler"); }, Qt::QueuedConnection);
    QCoreApplication::processEvents();
    EXPECT_EQ(FPrompts.Errors, QStringList{"Stream-Lesefehler."});
}

TEST_F(Prompts, TheOpenDialogKeepsItsLastFileName) {
    const QString archive = MakeArchive("a.spr", {{"d\\f", ""}});
    CreateForm();
    TUiPromptsScope real(FQtPrompts);
    AnswerNextModal([&](QWidget* Modal) {
        auto* dialog = qobject_cast<QFileDialog*>(Modal);
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(archive);
        Accept(dialog);
    });
    FForm->ffnen1->Action()->trigger();
    EXPECT_EQ(TreeShape(), "a.spr\n  d: 0\n");

    QString offered;
    AnswerNextModal([&](QWidget* Modal) {
        auto* dialog = qobject_cast<QFileDialog*>(Modal);
        ASSERT_NE(dialog, nullptr);
        offered = dialog->selectedFiles().value(0);
        dialog->reject();
    });
    FForm->ffnen1->Action()->trigger();
    EXPECT_EQ(offered, archive);
    EXPECT_EQ(FForm->StatusBar1->SimpleText(), "1 Dateien");
}

TEST_F(Prompts, TheSaveDialogRefusesAFolderThatDoesNotExist) {
    CreateForm();
    TUiPromptsScope real(FQtPrompts);
    const QString inMissingFolder = QString::fromStdString(FDir.File("fehlt/start.png"));
    const QString valid = QString::fromStdString(FDir.File("start.png"));
    FForm->SaveDialog1->SetFileName(QStringLiteral("start.png"));
    AnswerNextModal([&](QWidget* Modal) {
        auto* dialog = qobject_cast<QFileDialog*>(Modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        // The refusal shows a warning; confirm it, then choose a valid name.
        AnswerNextModal([&, dialog](QWidget* Warning) {
            EXPECT_NE(qobject_cast<QMessageBox*>(Warning), nullptr);
            qobject_cast<QMessageBox*>(Warning)->accept();
            EXPECT_TRUE(dialog->isVisible());
            dialog->selectFile(valid);
            Accept(dialog);
        });
        dialog->selectFile(inMissingFolder);
        Accept(dialog);
    });
    ASSERT_TRUE(FForm->SaveDialog1->Execute());
    EXPECT_EQ(FForm->SaveDialog1->FileName(), valid);
    EXPECT_EQ(FForm->SaveDialog1->Folder(), QString::fromStdString(FDir.Path().string()));
}

TEST_F(Prompts, TheFolderDialogReturnsAFolderAndKeepsIt) {
    CreateForm();
    TUiPromptsScope real(FQtPrompts);
    const QString folder = QString::fromStdString(FDir.Path().string());
    AnswerNextModal([&](QWidget* Modal) {
        auto* dialog = qobject_cast<QFileDialog*>(Modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
        dialog->selectFile(folder);
        Accept(dialog);
    });
    ASSERT_TRUE(FForm->PBFolderDialog1->Execute());
    EXPECT_EQ(QDir(FForm->PBFolderDialog1->Folder()), QDir(folder));

    QString startsIn;
    AnswerNextModal([&](QWidget* Modal) {
        startsIn = qobject_cast<QFileDialog*>(Modal)->directory().absolutePath();
        qobject_cast<QFileDialog*>(Modal)->reject();
    });
    EXPECT_FALSE(FForm->PBFolderDialog1->Execute());
    EXPECT_EQ(QDir(startsIn), QDir(folder));
}

} // namespace
