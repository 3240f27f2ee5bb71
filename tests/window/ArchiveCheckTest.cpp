// "Archiv prüfen": what the check finds in an archive with damaged entries,
// how it stops, and the line that sums it up.
#include "ArchiveCheck.h"

#include "CheckResultDialog.h"
#include "SprBuilder.h"
#include "SprReader.h"
#include "TempDir.h"
#include "WindowTestSupport.h"

#include <QLabel>
#include <QTreeView>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

struct TFound {
    int Index;
    std::string Path;
    std::string Reason;
    bool operator==(const TFound&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and prints findings with it when a comparison
// fails.
void PrintTo(const TFound& Found, std::ostream* Out) {
    *Out << Found.Index << " " << Found.Path << ": " << Found.Reason;
}

// Reduces the findings to the three compared fields, in the order the check reported them, so a
// wrong order fails the comparison too.
std::vector<TFound> Found(const TCheckResult& Result) {
    std::vector<TFound> found;
    for (const TCheckFinding& f : Result.Damaged)
        found.push_back({f.Index, f.Path, f.Reason});
    return found;
}

class ArchiveCheck : public testing::Test {
  protected:
    // Whole and damaged entries side by side.
    ArchiveCheck() {
        // Entries are numbered from 0 in the order they are added, and the File calls below rely
        // on that. An entry put in between would shift the indices here and in the expected
        // findings.
        FBuilder.AddPath("d\\ganz.txt", "ganz");
        FBuilder.AddPackedPath("d\\kurz.txt", "hello world");
        // The text unpacks to 11 bytes while the record now claims 1000, which gives the "11 von
        // 1000" of the expected reason.
        FBuilder.File(1).UnpackedSize = 1000;
        FBuilder.AddPackedPath("d\\gepackt.txt", std::string(5000, 'p'));
        FBuilder.AddPath("d\\fremd.bin", "12345");
        // The content stays as it was; naming a method makes the entry a packed one whose
        // signature is not a known method.
        FBuilder.File(3).Method = "LZMA";
        FBuilder.AddPath("d\\ohne Ordner.txt", "x");
        // The AddPath calls share the one directory d, index 0, so 9 lies past the directory
        // table. With no folder to name, the finding shows the bare file name.
        FBuilder.File(4).DirIndex = 9;
        FBuilder.AddPath("d\\" + std::string(300, 'n'), "zu lang");
    }
    // Writes the archive as FBuilder stands now; changes made to the builder after this call do
    // not reach the file.
    void Open() {
        FBuilder.Write(FDir.File("a.spr"));
        FReader.OpenArchive(TDiskName(FDir.File("a.spr")));
    }

    // Declared first and so destroyed last: the folder outlives the reader that has a file in it
    // open.
    TTempDir FDir;
    TSprBuilder FBuilder;
    TSprReader FReader;
};

// The events that tell the entries about to be checked, and stop the check
// before entry Stop.
TSprRunEvents Progress(std::vector<int>& Told, int Stop = -1) {
    // The callback keeps a reference to Told, which must outlive the events. Returning true stops
    // the check; the default Stop of -1 matches no entry, since indices start at 0.
    TSprRunEvents events;
    events.OnProgress = [&Told, Stop](TSprReader*, int Index, const TArchivePath&) {
        Told.push_back(Index);
        return Index == Stop;
    };
    return events;
}

} // namespace

TEST_F(ArchiveCheck, NamesEachDamagedEntryWithItsReasonInEntryOrder) {
    Open();
    // One worker and several: the same result.
    for (const unsigned workers : {1u, 4u}) {
        std::vector<int> told;
        const TCheckResult result = CheckArchive(FReader, Progress(told), workers);
        // Progress comes in entry order with four workers as well, and damaged entries are
        // announced like whole ones.
        EXPECT_EQ(told, (std::vector<int>{0, 1, 2, 3, 4, 5}));
        EXPECT_EQ(result.Total, 6);
        EXPECT_EQ(result.Checked, 6);
        EXPECT_FALSE(result.Cancelled);
        EXPECT_TRUE(result.ArchiveDamage.empty());
        // Entries 0 and 2 are whole and absent. The 300-byte name of entry 5 is cut to 39 bytes
        // and 0x85, the ellipsis of Windows-1252.
        EXPECT_EQ(
            Found(result),
            (std::vector<TFound>{
                {1, "d\\kurz.txt", "gepackte Daten enden nach 11 von 1000 Bytes"},
                {3, "d\\fremd.bin", "Kompressionsverfahren unbekannt: LZMA"},
                {4, "ohne Ordner.txt", "Verzeichnis 9 gibt es nicht"},
                {5, "d\\" + std::string(39, 'n') + "\x85", "ein Pfadteil ist länger als 255 Bytes"},
            }));
        EXPECT_EQ(CheckSummaryText(result), "6 Dateien geprüft, 4 davon beschädigt.");
    }
}

TEST_F(ArchiveCheck, StopsWhenToldAndKeepsWhatItFound) {
    Open();
    std::vector<int> told;
    const TCheckResult result = CheckArchive(FReader, Progress(told, 3));
    EXPECT_TRUE(result.Cancelled);
    // Entry 3 is announced but not checked. Of entries 0, 1 and 2 just entry 1 is damaged, hence
    // one finding.
    EXPECT_EQ(result.Checked, 3);
    EXPECT_EQ(Found(result).size(), 1u);
    EXPECT_EQ(CheckSummaryText(result),
              "Abgebrochen: 3 von 6 Dateien geprüft, 1 davon beschädigt.");
}

// The archive shrinks after it was opened: the entries that can no longer be
// read are damaged, and the check goes on past them. The entry is larger than
// what the file layer reads ahead, so that it really reads the file again.
TEST_F(ArchiveCheck, GoesOnAfterAnEntryThatCannotBeRead) {
    FBuilder = TSprBuilder();
    // With the data laid out last, cutting the end of the file damages content and leaves the
    // tables whole.
    FBuilder.SetOrder({TSprBuilder::TPiece::Pool, TSprBuilder::TPiece::Dirs,
                       TSprBuilder::TPiece::Files, TSprBuilder::TPiece::Data});
    FBuilder.AddPath("d\\a", "erste");
    FBuilder.AddPath("d\\b", std::string(200 * 1024, 'b'));
    Open();
    // The ten bytes cut belong to the second entry, whose data ends the file; the first entry
    // stays readable.
    std::filesystem::resize_file(FDir.File("a.spr"),
                                 std::filesystem::file_size(FDir.File("a.spr")) - 10);
    const TCheckResult result = CheckArchive(FReader, {});
    EXPECT_EQ(result.Checked, 2);
    EXPECT_EQ(Found(result), (std::vector<TFound>{{1, "d\\b", "Stream-Lesefehler"}}));
}

TEST(CheckSummaryText, SaysWhatWasFoundAndHowFarTheCheckCame) {
    // Builds a result from its counts. The summary needs just the number of findings, so they are
    // identical dummies.
    const auto result = [](int Total, int Checked, bool Cancelled, int Damaged, bool Archive) {
        TCheckResult r;
        r.Total = Total;
        r.Checked = Checked;
        r.Cancelled = Cancelled;
        r.Damaged.assign(std::size_t(Damaged), {0, "", "kaputt"});
        if (Archive)
            r.ArchiveDamage = {"die Dateitabelle reicht über das Dateiende hinaus"};
        return r;
    };
    // The cases cover the singular, the grouping of thousands, and the wording without damaged
    // entries: "keine Fehler gefunden" gives way to "keine davon beschädigt" as soon as the
    // archive itself is damaged.
    const std::vector<std::pair<TCheckResult, QString>> cases{
        {result(120, 120, false, 0, false), "Keine Fehler gefunden."},
        {result(0, 0, false, 0, false), "Keine Fehler gefunden."},
        {result(20000, 20000, false, 1234, false),
         "20.000 Dateien geprüft, 1.234 davon beschädigt."},
        {result(1, 1, false, 1, false), "1 Datei geprüft, 1 davon beschädigt."},
        {result(5, 5, false, 0, true),
         "5 Dateien geprüft, keine davon beschädigt; das Archiv selbst ist beschädigt."},
        {result(20000, 8110, true, 0, false),
         "Abgebrochen: 8.110 von 20.000 Dateien geprüft, keine Fehler gefunden."},
        {result(9, 0, true, 0, true),
         "Abgebrochen: 0 von 9 Dateien geprüft, keine davon beschädigt; das Archiv selbst ist "
         "beschädigt."},
    };
    for (const auto& [r, text] : cases)
        EXPECT_EQ(CheckSummaryText(r), text);
}

TEST(CheckResultDialog, ListsTheDamagedEntriesAndTheArchivesOwnDamage) {
    TfrmCheckResult dialog(nullptr);
    // isVisible is false for children of a window that is not shown, so without this the last
    // check on lbArchiveDamage would prove nothing.
    dialog.show();
    TCheckResult result;
    result.Total = result.Checked = 3;
    result.ArchiveDamage = {"die Namenstabelle fasst nur 2 der 5 Namenslängen"};
    // The e of "grüße" is written as \x65 because a hex escape takes in every hex digit after it;
    // a plain e would join \xDF.
    result.Damaged = {{0, "gr\xFC\xDF\x65\\a.txt", "Kompressionsverfahren unbekannt: LZMA"},
                      {2, "b.txt", "gepackte Daten enden nach 3 von 9 Bytes"}};
    dialog.ShowResult("/daten/alt.spr", result);
    EXPECT_EQ(dialog.windowTitle(), "Archiv prüfen – alt.spr");
    EXPECT_EQ(dialog.lbSummary->text(),
              "3 Dateien geprüft, 2 davon beschädigt; das Archiv selbst ist beschädigt.");
    EXPECT_EQ(dialog.lbArchiveDamage->text(),
              "Beim Öffnen gefunden:\n– die Namenstabelle fasst nur 2 der 5 Namenslängen");
    // Read again after the second ShowResult, so the dialog has to refill this model rather than
    // put a new one in its place.
    const QAbstractItemModel* rows = dialog.lvDamaged->model();
    ASSERT_EQ(rows->rowCount(), 2);
    EXPECT_EQ(rows->headerData(0, Qt::Horizontal).toString(), "Datei");
    EXPECT_EQ(rows->headerData(1, Qt::Horizontal).toString(), "Fehler");
    EXPECT_EQ(rows->index(0, 0).data().toString(), "grüße\\a.txt");
    EXPECT_EQ(rows->index(1, 1).data().toString(), "gepackte Daten enden nach 3 von 9 Bytes");

    result.ArchiveDamage.clear();
    result.Damaged.pop_back();
    // A second result replaces the first: the row count falls from two to one, and the label for
    // archive damage disappears.
    dialog.ShowResult("/daten/alt.spr", result);
    EXPECT_FALSE(dialog.lbArchiveDamage->isVisible());
    EXPECT_EQ(rows->rowCount(), 1);
}
