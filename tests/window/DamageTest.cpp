// Damage is never success: an archive found damaged when it is opened, entries
// written damaged or not at all, the open archive as a destination, and a
// hostile archive whose paths are far too long.
#include "DirNode.h"
#include "FileListModel.h"
#include "FilterBox.h"
#include "MenuItem.h"
#include "SlzxEncoder.h"
#include "SprBuilder.h"
#include "SprReader.h"
#include "StatusBar.h"
#include "WindowTestSupport.h"

#include <QCoreApplication>
#include <QDir>

namespace fs = std::filesystem;

namespace {

using TFiles = std::map<std::string, std::string>;

// Write puts a built archive into the test's folder, Load opens it in a new window, and
// ExtractAllInto runs the command for all files. Load has to come before ExtractAllInto, which
// works on the window it creates.
class Damage : public TWindowTest {
  protected:
    QString Write(const std::string& Name, const TSprBuilder& Builder) const {
        const std::string file = FDir.File(Name);
        Builder.Write(file);
        return QString::fromStdString(file);
    }

    // An archive with damage still has to count as loaded, so the tests for damaged files come
    // through here too. Warnings appear during Open, and a WhileShown callback must therefore be
    // set before this call.
    void Load(const QString& Archive) {
        CreateForm();
        Open(Archive);
        ASSERT_TRUE(FForm->ArchiveLoaded());
    }

    void ExtractAllInto(const fs::path& Folder) {
        // The folder is created and the answer queued before the command is triggered, as the
        // dialog takes its answer while the command runs.
        fs::create_directories(Folder);
        FPrompts.FolderAnswers.push_back(QString::fromStdString(Folder.string()));
        FForm->Allfiles1->Action()->trigger();
    }

    fs::path Out() const { return FDir.Path() / "aus"; }
};

TSprBuilder Whole() {
    TSprBuilder b;
    for (int i = 0; i < 20; ++i)
        b.AddPath("ordner\\datei" + std::to_string(i) + ".txt", std::string(50, 'x'));
    return b;
}

TEST_F(Damage, AnArchiveCutShortIsNamedInOneWarningAfterTheLoad) {
    const std::string whole = Whole().Build();
    const std::string file = FDir.File("kurz.spr");
    // The last 100 bytes are missing. The checks below make sure that this cut costs more than one
    // record and is reported as damage.
    WriteFileBytes(file, whole.substr(0, whole.size() - 100));
    // A second reader on the same file supplies the reasons, so the expected warning is put
    // together from its findings and not from a fixed text.
    TSprReader reader;
    reader.OpenArchive(TDiskName(file));
    ASSERT_FALSE(reader.ArchiveDamage().empty());

    QString treeMeanwhile;
    // Runs while the warning is on the screen. It notes the archive node's text, which would not
    // be there if the box came before the tree.
    FPrompts.WhileShown = [&] {
        treeMeanwhile = Shown(FForm->tvDirectories->ArchiveNode());
        EXPECT_TRUE(FForm->ArchiveLoaded());
    };
    Load(QString::fromStdString(file));
    ASSERT_EQ(FPrompts.Warnings.size(), 1);
    QString expected = "Das Archiv „" + QString::fromStdString(file) + "“ ist beschädigt:\n";
    for (const std::string& reason : reader.ArchiveDamage())
        expected += "– " + QString::fromStdString(reason) + "\n";
    int missing = 0;
    for (int i = 0; i < reader.FileCount(); ++i)
        missing += reader.RecordMissing(i) ? 1 : 0;
    // The sentence below is in the plural, so the comparison needs at least two missing records.
    ASSERT_GT(missing, 1);
    expected += "– " + QString::number(missing) + " Einträge fehlen, sie werden nicht angezeigt\n";
    expected += "Angezeigt wird, was sich davon lesen lässt.";
    EXPECT_EQ(FPrompts.Warnings.first(), expected);
    // After the load: the tree is there behind the box.
    EXPECT_EQ(treeMeanwhile, "kurz.spr");
    EXPECT_TRUE(FPrompts.Errors.isEmpty());
}

// A file table that declares two records more than it holds: they name
// nothing, so no row shows them, the filter and the status line's count find
// none of them, and the warning after the load counts them.
TEST_F(Damage, MissingRecordsAreLeftOutAndCountedInTheWarning) {
    TSprBuilder builder;
    builder.AddPath("d\\a", "a");
    builder.AddPath("d\\b", std::string(200, 'b'));
    // Two records are added and four declared, so indices 2 and 3 have nothing behind them.
    builder.SetHeaderWord(0x24, 4);
    const QString file = Write("kurz.spr", builder);
    TSprReader reader;
    reader.OpenArchive(TDiskName(file.toStdString()));
    ASSERT_TRUE(reader.RecordMissing(2) && reader.RecordMissing(3));

    Load(file);
    EXPECT_EQ(TreeShape(), "kurz.spr\n  d: 0 1\n");
    EXPECT_EQ(FForm->StatusBar1->SimpleText(), "2 Dateien");
    ASSERT_EQ(FPrompts.Warnings.size(), 1);
    EXPECT_TRUE(
        FPrompts.Warnings.first().contains("\n– 2 Einträge fehlen, sie werden nicht angezeigt\n"))
        << FPrompts.Warnings.first().toStdString();
    FForm->edFilter->setText("*");
    // The filter works on while events are processed, so the rows are counted after it has
    // finished. "*" matches every name, and a missing record would show up as a third row.
    while (FForm->Filtering())
        QCoreApplication::processEvents();
    EXPECT_EQ(RowCount(), 2);
}

// The counterpart to the two tests above: a warning that came with every load would pass them and
// fail here.
TEST_F(Damage, AWholeArchiveLoadsWithoutAWarning) {
    Load(Write("ganz.spr", Whole()));
    EXPECT_TRUE(FPrompts.Warnings.isEmpty());
}

// "hello world" packed, claiming 100,000 bytes; an entry whose folder index is
// past the table; one whose path leads out of the folder.
TSprBuilder DamagedEntries() {
    TSprBuilder b;
    b.AddPath("d\\gut.txt", "gut");
    // The stream is intact and yields 11 bytes. The damage lies in the size claimed for it, which
    // is raised afterwards.
    TSprBuilder::TFile& shortStream = b.File(b.AddPackedPath("d\\kurz.txt", "hello world"));
    shortStream.UnpackedSize = 100000;
    const auto lost = b.AddPath("d\\verirrt.txt", "weg");
    // The builder has just the folders d and .., so 77 is far past the table. The entry keeps its
    // name and loses its folder, and is therefore written as verirrt.txt directly into the target.
    b.File(lost).DirIndex = 77;
    b.AddPath("..\\raus.txt", "raus");
    b.AddPath("d\\auch-gut.txt", "auch");
    return b;
}

TEST_F(Damage, EntriesWrittenDamagedAndSkippedAreNamedInOneMessageAfterTheRun) {
    Load(Write("a.spr", DamagedEntries()));
    ExtractAllInto(Out());
    // Skipped entries come first and damaged ones second, although raus.txt stands behind both
    // damaged entries in the archive. The message is a single one for the whole run.
    EXPECT_EQ(FPrompts.Messages,
              QStringList{"1 Eintrag wurde nicht entpackt:\n"
                          "../raus.txt: der Pfad führt auf keine Datei im Zielordner\n\n"
                          "2 Einträge wurden entpackt, sind aber beschädigt:\n"
                          "d/kurz.txt: gepackte Daten enden nach 11 von 100000 Bytes\n"
                          "verirrt.txt: Verzeichnis 77 gibt es nicht"});
    // Four of the five entries are written. Damaged ones keep what could be read of them, and
    // auch-gut.txt shows that the run goes on after an entry is skipped.
    EXPECT_EQ(FilesBelow(Out()), (TFiles{{"d/gut.txt", "gut"},
                                         {"d/kurz.txt", "hello world"},
                                         {"verirrt.txt", "weg"},
                                         {"d/auch-gut.txt", "auch"}}));
    // Just the end is compared; the text before it is of no concern to this test.
    EXPECT_TRUE(FForm->StatusBar1->Notice().endsWith(" entpackt, 1 übersprungen, 2 beschädigt"))
        << FForm->StatusBar1->Notice().toStdString();
}

TEST_F(Damage, ASingleFileWrittenDamagedIsNamedAfterwards) {
    Load(Write("a.spr", DamagedEntries()));
    FForm->tvDirectories->SetCurrentNode(Node({"d"}));
    SelectRow(Row("kurz.txt"));
    const QString dest = QString::fromStdString(FDir.File("kurz.txt"));
    FPrompts.FileAnswers.push_back(dest);
    FForm->Selectedfile1->Action()->trigger();
    EXPECT_EQ(FPrompts.Messages,
              QStringList{"1 Eintrag wurde entpackt, ist aber beschädigt:\n"
                          "d/kurz.txt: gepackte Daten enden nach 11 von 100000 Bytes"});
    EXPECT_EQ(ReadFileBytes(dest.toStdString()), "hello world");
    // The 11 bytes are those really written, not the 100,000 the entry claims.
    EXPECT_EQ(FForm->StatusBar1->Notice(),
              "1 Datei (11 Bytes) nach " +
                  QDir::toNativeSeparators(QString::fromStdString(FDir.Path().string())) +
                  " entpackt, 1 beschädigt");
}

// --- The open archive is never a destination ---------------------------------

TEST_F(Damage, TheSaveDialogsAnswerOfTheOpenArchiveIsRefused) {
    const QString archive = Write("a.spr", Whole());
    const std::string before = ReadFileBytes(archive.toStdString());
    Load(archive);
    FForm->tvDirectories->SetCurrentNode(Node({"ordner"}));
    SelectRow(0);
    // The user picks the open archive itself as the file to save to. Writing there would destroy
    // the source while it is being read.
    FPrompts.FileAnswers.push_back(archive);
    FForm->Selectedfile1->Action()->trigger();
    ASSERT_EQ(FPrompts.Errors.size(), 1);
    // The wording is taken from the exception, so this check holds when the text is changed. The
    // one below it still asks for the words that tell the user which file is meant.
    const QString expected =
        QString::fromUtf8(EFProtectedError(archive.toStdString()).what()) + QLatin1Char('.');
    EXPECT_EQ(FPrompts.Errors.first(), expected);
    EXPECT_TRUE(FPrompts.Errors.first().contains("geöffnete Archiv"))
        << FPrompts.Errors.first().toStdString();
    EXPECT_EQ(ReadFileBytes(archive.toStdString()), before);
    // The count from the load still stands in the status line, with no notice of an extraction
    // that did not happen.
    EXPECT_EQ(FForm->StatusBar1->Text(), "20 Dateien");
}

TEST_F(Damage, ARunCountsTheOpenArchiveWithTheSkippedEntries) {
    // The archive lies in the folder extracted into, and an entry has its name.
    TSprBuilder b;
    b.AddPath("d\\vorher", "1");
    // The folder has an empty name, so the path is "/selbst.spr", and below the target folder that
    // leads to the very file the archive was opened from.
    b.AddFile(b.AddDir(""), "selbst", ".spr", "Ersatz");
    b.AddPath("d\\nachher", "2");
    fs::create_directories(Out());
    const std::string archive = (Out() / "selbst.spr").string();
    b.Write(archive);
    const std::string before = ReadFileBytes(archive);
    Load(QString::fromStdString(archive));
    ExtractAllInto(Out());

    EXPECT_EQ(ReadFileBytes(archive), before);
    EXPECT_EQ(FPrompts.Messages,
              QStringList{"1 Eintrag wurde nicht entpackt:\n"
                          "/selbst.spr: die Datei ist das geöffnete Archiv und wird nicht "
                          "überschrieben"});
    // This entry comes after the refused one, so it shows that the run continued.
    EXPECT_EQ(FilesBelow(Out()).at("d/nachher"), "2");
    EXPECT_TRUE(FForm->StatusBar1->Notice().endsWith(" entpackt, 1 übersprungen"))
        << FForm->StatusBar1->Notice().toStdString();
}

// --- Hostile paths -------------------------------------------------------------

// The 87 KB archive of 2,000 nested folders that all use one 65,535-byte name,
// with 100 files at the bottom: every path is 131 MB long.
TSprBuilder DeepArchive() {
    // The long name is stored once and all 2,000 folder records refer to it, which is how a small
    // file gets such long paths: 2,000 times 65,535 bytes and a backslash make 131,072,000.
    TSprBuilder b;
    const std::uint32_t name = b.AddString(std::string(65535, 'n'));
    std::uint32_t dir = SprNoParent;
    // Each folder becomes the parent of the next, starting without a parent, so dir ends as the
    // innermost one.
    for (int level = 0; level < 2000; ++level)
        dir = b.AddDirRecord(name, dir);
    for (int i = 0; i < 100; ++i)
        b.AddFile(dir, "datei" + std::to_string(i), ".txt", "x");
    return b;
}

TEST_F(Damage, AHostileArchiveOpensWithItsRealFoldersShortNamedAndEveryEntryListed) {
    const QString archive = Write("tief.spr", DeepArchive());
    // The name alone takes 65,535 bytes, so the limit would be broken if it were stored even
    // twice.
    ASSERT_LT(fs::file_size(archive.toStdString()), 100'000u);
    Load(archive);
    EXPECT_TRUE(FPrompts.Warnings.isEmpty());

    // The tree follows the folder records, 2,000 deep, in one branch: the
    // shortened paths of the entries make no branch of their own.
    int nodes = 0;
    TDirNode* bottom = nullptr;
    // Follows the first child down to the end. As no node may have more than one, this path is the
    // whole tree, and bottom is left as the last node that has entries of its own.
    for (TDirNode* node = FForm->tvDirectories->ArchiveNode(); node;
         node = node->ChildCount() > 0 ? node->Child(0) : nullptr) {
        ++nodes;
        EXPECT_LE(node->ChildCount(), 1);
        EXPECT_LE(Shown(node).size(), 255);
        if (node->EntryList() != nullptr)
            bottom = node;
    }
    // The archive node and one node per folder record. The archive node has depth 0, so the
    // innermost folder is at depth 2,000.
    EXPECT_EQ(nodes, 1 + 2000);
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(bottom->Depth(), 2000);
    EXPECT_EQ(bottom->EntryList()->size(), 100u);
    EXPECT_EQ(Shown(bottom), QString(254, 'n') + "…");
    FForm->tvDirectories->SetCurrentNode(bottom);
    EXPECT_EQ(RowCount(), 100);
    EXPECT_EQ(FForm->Files().data(FForm->Files().index(0, 0), Qt::DisplayRole), "datei0.txt");

    ExtractAllInto(Out());
    ASSERT_EQ(FPrompts.Messages.size(), 1);
    const QStringList lines = FPrompts.Messages.first().split('\n');
    // A heading, five entries and the line for the rest: 100 refused entries less the five named
    // leave 95.
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines.first(), "100 Einträge wurden nicht entpackt:");
    for (int i = 1; i <= 5; ++i) {
        // The paths are 131 MB long, so a line has to be cut, and it must be cut in front: the end
        // with the file name and the reason is what tells the entries apart.
        EXPECT_LE(lines[i].size(), 120) << lines[i].toStdString();
        EXPECT_TRUE(
            lines[i].endsWith("datei" + QString::number(i - 1) + ".txt: der Pfad ist zu lang"))
            << lines[i].toStdString();
    }
    EXPECT_EQ(lines.last(), "… und 95 weitere.");
    EXPECT_TRUE(FilesBelow(Out()).empty());
}

TEST(NodeText, ShortensNamesLongerThanADiskTakes) {
    // 255 characters are still shown whole. At 256 the text is cut to 254 and an ellipsis, so the
    // result is again 255 long.
    EXPECT_EQ(NodeText(std::string(255, 'a')), QString(255, 'a'));
    EXPECT_EQ(NodeText(std::string(256, 'a')), QString(254, 'a') + "…");
    // The limit counts characters, not UTF-8 bytes: 254 times ä remain, though they would take 508
    // bytes in UTF-8.
    EXPECT_EQ(NodeText(std::string(300, '\xe4')), QString(254, u'ä') + "…");
    EXPECT_EQ(NodeText(""), "");
}

} // namespace
