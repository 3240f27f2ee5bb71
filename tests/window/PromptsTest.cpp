// The message boxes and dialogs: their texts, and the real Qt ones driven
// through a timer to prove the wiring.
#include "Application.h"
#include "FileBytes.h"
#include "FileListModel.h"
#include "FolderDialog.h"
#include "MenuItem.h"
#include "MessageBoxes.h"
#include "QtPrompts.h"
#include "StatusBar.h"
#include "WindowTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <memory>
#include <optional>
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

class Prompts : public TWindowTest {
  public:
    // Runs Answer on the next modal widget of type TDialog, from within its
    // own event loop, as soon as it is shown.
    template <typename TDialog> void AnswerNext(std::function<void(TDialog*)> Answer) {
        // Owned by the test, so that a watch that never fired ends with it.
        auto* timer = new QTimer(&FWatches);
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, Answer = std::move(Answer)] {
            auto* dialog = qobject_cast<TDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || !dialog->isVisible())
                return;
            timer->stop();
            timer->deleteLater();
            Answer(dialog);
        });
        timer->start();
    }

    // Types Name into the dialog's file name box and confirms it, as a user
    // does; selectFile() would depend on the focus and on the dialog's
    // background folder reading.
    static void TypeAndAccept(QFileDialog* Dialog, const QString& Name) {
        auto* edit = Dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        edit->setText(Name);
        static_cast<QDialog*>(Dialog)->accept();
    }

  protected:
    QObject FWatches;
    TQtPrompts FQtPrompts;
};

struct TBoxSeen {
    QString Title, Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QStringList Buttons;
    bool Modal = false;
    bool Centred = false;

    void Read(QMessageBox* Box) {
        Title = Box->windowTitle();
        Text = Box->text();
        Icon = Box->icon();
        for (QAbstractButton* button : Box->buttons())
            Buttons << button->text();
        Modal = Box->isModal();
        const QPoint offset =
            Box->frameGeometry().center() - Box->screen()->availableGeometry().center();
        Centred = offset.manhattanLength() <= 2;
    }
};

TEST_F(Prompts, ThePlainMessageBoxHasTitleTextNoIconAndOneOk) {
    TUiPromptsScope real(FQtPrompts);
    TBoxSeen seen;
    AnswerNext<QMessageBox>([&](QMessageBox* Box) {
        seen.Read(Box);
        Box->button(QMessageBox::Ok)->click();
    });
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
    // The real open dialog takes a name that does not exist; the load then
    // fails in the reader.
    AnswerNext<QFileDialog>([&](QFileDialog* Dialog) {
        EXPECT_EQ(Dialog->nameFilters(), QStringList{"Zarnovik Archivdateien (*.spr)"});
        EXPECT_EQ(Dialog->acceptMode(), QFileDialog::AcceptOpen);
        TypeAndAccept(Dialog, missing);
    });
    TBoxSeen seen;
    AnswerNext<QMessageBox>([&](QMessageBox* Box) {
        seen.Read(Box);
        Box->button(QMessageBox::Ok)->click();
    });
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
    AnswerNext<QFileDialog>([&](QFileDialog* Dialog) { TypeAndAccept(Dialog, archive); });
    FForm->ffnen1->Action()->trigger();
    EXPECT_EQ(TreeShape(), "a.spr\n  d: 0\n");

    QString offered;
    AnswerNext<QFileDialog>([&](QFileDialog* Dialog) {
        offered = Dialog->selectedFiles().value(0);
        Dialog->reject();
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
    bool warned = false;
    AnswerNext<QFileDialog>([&](QFileDialog* Dialog) {
        EXPECT_EQ(Dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_FALSE(Dialog->testOption(QFileDialog::DontConfirmOverwrite));
        // The refusal shows a warning over the dialog, which stays open.
        AnswerNext<QMessageBox>([&, Dialog](QMessageBox* Warning) {
            warned = true;
            Warning->accept();
            EXPECT_TRUE(Dialog->isVisible());
            TypeAndAccept(Dialog, valid);
        });
        TypeAndAccept(Dialog, inMissingFolder);
    });
    ASSERT_TRUE(FForm->SaveDialog1->Execute());
    EXPECT_TRUE(warned);
    EXPECT_EQ(FForm->SaveDialog1->FileName(), valid);
    EXPECT_EQ(QDir(FForm->SaveDialog1->Folder()), QDir(FDir.Path()));
}

TEST_F(Prompts, TheFolderDialogReturnsAFolderAndKeepsIt) {
    CreateForm();
    TUiPromptsScope real(FQtPrompts);
    const QString folder = QString::fromStdString(FDir.Path().string());
    AnswerNext<QFileDialog>([&](QFileDialog* Dialog) {
        EXPECT_EQ(Dialog->fileMode(), QFileDialog::Directory);
        TypeAndAccept(Dialog, folder);
    });
    ASSERT_TRUE(FForm->PBFolderDialog1->Execute());
    EXPECT_EQ(QDir(FForm->PBFolderDialog1->Folder()), QDir(folder));

    QString startsIn;
    AnswerNext<QFileDialog>([&](QFileDialog* Dialog) {
        startsIn = Dialog->directory().absolutePath();
        Dialog->reject();
    });
    EXPECT_FALSE(FForm->PBFolderDialog1->Execute());
    EXPECT_EQ(QDir(startsIn), QDir(folder));
}

// Types Text into the folder dialog's name box key by key and presses Enter.
// With Focused the box has the focus, as on a desktop; without, the offscreen
// platform leaves it with the main window, the completer's choices are copied
// into the box on the way, and the text comes out as Qt's list of quoted
// names: what once made the dialog hand back "/".
void TypeFolder(QFileDialog* Dialog, const QString& Text, bool Focused) {
    auto* box = Dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(box, nullptr);
    if (Focused) {
        QApplication::setActiveWindow(Dialog);
        box->setFocus();
        ASSERT_TRUE(box->hasFocus());
    }
    box->selectAll();
    QTest::keyClicks(box, Text);
    QTest::keyClick(box, Qt::Key_Return);
}

struct TRetyping {
    bool Focused;
    QStringList Warnings;
    // The answer to a warning, kept here for the second warning as well.
    std::function<void(QMessageBox*)> OnWarning = {};
    // Runs before the last text is typed.
    std::function<void()> BeforeLast = {};
};

// Types Refused twice, each time answering the warning, then finishes with
// Last: typed the same way, or none to cancel the dialog.
void RetypeFolder(Prompts& Test, TRetyping& Run, const QString& Refused,
                  const std::optional<QString>& Last) {
    auto dialog = std::make_shared<QFileDialog*>(nullptr);
    Run.OnWarning = [&Test, &Run, dialog, Refused, Last](QMessageBox* Warning) {
        Run.Warnings << Warning->text();
        Warning->accept();
        EXPECT_TRUE((*dialog)->isVisible());
        if (Run.Warnings.size() == 1) {
            Test.AnswerNext<QMessageBox>(Run.OnWarning);
            TypeFolder(*dialog, Refused, Run.Focused);
        } else if (Last) {
            if (Run.BeforeLast)
                Run.BeforeLast();
            TypeFolder(*dialog, *Last, Run.Focused);
        } else {
            (*dialog)->reject();
        }
    };
    Test.AnswerNext<QFileDialog>([&Test, &Run, dialog, Refused](QFileDialog* Dialog) {
        *dialog = Dialog;
        Test.AnswerNext<QMessageBox>(Run.OnWarning);
        TypeFolder(Dialog, Refused, Run.Focused);
    });
}

// A file is no folder to extract into, and a list of names is no single
// folder, even though it names nothing that exists.
TEST_F(Prompts, TheFolderDialogRefusesATextThatNamesNoSingleFolder) {
    CreateForm();
    TUiPromptsScope real(FQtPrompts);
    const QString file = QString::fromStdString(FDir.File("datei"));
    WriteFileBytes(file.toStdString(), "x");
    TRetyping run{false, {}};
    RetypeFolder(*this, run, file, std::nullopt);
    EXPECT_FALSE(FForm->PBFolderDialog1->Execute());
    EXPECT_EQ(FForm->PBFolderDialog1->Folder(), "");
    // Unfocused, the completer's choices make the text a list of names.
    EXPECT_EQ(run.Warnings.size(), 2);
}

// A folder that does not exist yet is asked about in the real question box,
// made, and extracted into; the refused text before it left no trace.
TEST_F(Prompts, AFolderTypedAgainAfterAWarningIsMadeAndExtractedInto) {
    const QString archive = MakeArchive("a.spr", {{"d\\f", "Inhalt"}});
    CreateForm();
    Open(archive);
    TUiPromptsScope real(FQtPrompts);
    const QString file = QString::fromStdString(FDir.File("datei"));
    WriteFileBytes(file.toStdString(), "x");
    const std::filesystem::path target = FDir.Path() / "neu" / "ziel";
    const QString typed = QString::fromStdString(target.string());
    TRetyping run{true, {}};
    TBoxSeen question;
    run.BeforeLast = [&] {
        AnswerNext<QMessageBox>([&](QMessageBox* Box) {
            question.Read(Box);
            for (QAbstractButton* button : Box->buttons())
                if (button->text() == "Ordner anlegen")
                    button->click();
        });
    };
    RetypeFolder(*this, run, file, typed);
    FForm->Allfiles1->Action()->trigger();

    EXPECT_EQ(run.Warnings, QStringList(2, "„" + file + "“ ist kein Ordner."));
    EXPECT_EQ(question.Text, "Den Ordner „" + typed + "“ gibt es noch nicht. Ordner anlegen?");
    EXPECT_EQ(question.Icon, QMessageBox::Question);
    EXPECT_EQ(question.Buttons, QStringList({"Ordner anlegen", "Abbrechen"}));
    EXPECT_EQ(FForm->PBFolderDialog1->Folder(), typed);
    EXPECT_EQ(FilesBelow(target), (std::map<std::string, std::string>{{"d/f", "Inhalt"}}));
    EXPECT_EQ(ReadFileBytes(file.toStdString()), "x");
}

TEST_F(Prompts, ASelectionIsExtractedIntoTheFolderChosenInTheRealDialog) {
    const QString archive = MakeArchive(
        "a.spr", {{"d\\a.txt", "A"}, {"d\\b.txt", "B"}, {"d\\unter\\c.txt", "C"}, {"e\\x", "X"}});
    CreateForm();
    Open(archive);
    FForm->tvDirectories->SetCurrentNode(Node({"d"}));
    QItemSelectionModel* selection = FForm->lvFiles->selectionModel();
    for (const char* caption : {"unter", "b.txt"})
        selection->select(FForm->Files().index(Row(caption), 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    TUiPromptsScope real(FQtPrompts);
    const std::filesystem::path target = FDir.Path() / "ziel";
    std::filesystem::create_directory(target);
    AnswerNext<QFileDialog>([&](QFileDialog* Dialog) {
        EXPECT_EQ(Dialog->fileMode(), QFileDialog::Directory);
        TypeFolder(Dialog, QString::fromStdString(target.string()), true);
    });
    FForm->Auswahl1->Action()->trigger();
    EXPECT_EQ(FilesBelow(target),
              (std::map<std::string, std::string>{{"b.txt", "B"}, {"unter/c.txt", "C"}}));
    EXPECT_TRUE(FForm->StatusBar1->Notice().startsWith("2 Dateien (2 Bytes) nach "))
        << FForm->StatusBar1->Notice().toStdString();
}

} // namespace
