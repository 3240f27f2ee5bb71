// Dragging entries out: what the MIME data offer, what lies behind the URLs,
// what could not be written, and the program's folder going away.
#include "DragOut.h"

#include "FileBytes.h"
#include "RunReport.h"
#include "SprBuilder.h"
#include "SprReader.h"
#include "TempDir.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

using TFiles = std::map<std::string, std::string>;

class DragOut : public testing::Test {
  protected:
    DragOut() {
        TSprBuilder b;
        b.AddPath("gfx\\logo.ppm", "logo");                   // 0
        b.AddPath("gfx\\men\xFC\\start.ppm", "start");        // 1
        b.AddPackedPath("gfx\\men\xFC\\ende.ppm", "ende");    // 2
        b.AddPath("sound\\t\xFCr.wav", "knarr");              // 3
        b.AddPackedPath("gfx\\kaputt.txt", "nur der Anfang"); // 4
        b.File(4).UnpackedSize = 1000;
        b.AddPath("gfx\\..\\..\\weg", "hinaus"); // 5
        b.Write(FDir.File("a.spr"));
        FReader.OpenArchive(TDiskName(FDir.File("a.spr")));
    }
    // The URLs as names relative to the drag's folder.
    static QStringList Names(const QMimeData& Data, const QString& Folder) {
        QStringList names;
        for (const QUrl& url : Data.urls()) {
            EXPECT_TRUE(url.isLocalFile());
            EXPECT_EQ(QFileInfo(url.toLocalFile()).path(), Folder);
            names << QFileInfo(url.toLocalFile()).fileName();
        }
        return names;
    }

    TTempDir FDir;
    TSprReader FReader;
};

} // namespace

TEST_F(DragOut, OffersTheFilesAndFoldersOfTheSelectionAsFileUrls) {
    TDragOut drag;
    EXPECT_TRUE(drag.Folder().isEmpty());
    TRunReport report;
    const std::unique_ptr<QMimeData> data =
        drag.Prepare(FReader, {{TArchivePath("gfx\\"), {0, 1, 2, 4, 5}}}, report.Events(true));
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->hasUrls());
    const QString first = drag.Folder() + "/1";
    EXPECT_EQ(drag.DragFolder(), first);
    EXPECT_EQ(Names(*data, first), QStringList({"kaputt.txt", "logo.ppm", "menü"}));
    EXPECT_EQ(FilesBelow(first.toStdString()), (TFiles{{"logo.ppm", "logo"},
                                                       {"menü/start.ppm", "start"},
                                                       {"menü/ende.ppm", "ende"},
                                                       {"kaputt.txt", "nur der Anfang"}}));
    ASSERT_EQ(report.Problems().size(), 2u);
    EXPECT_EQ(report.Problems()[0].Index, 4);
    EXPECT_EQ(report.Problems()[0].Kind, TRunProblemKind::Damaged);
    EXPECT_EQ(report.Problems()[0].Reason, "gepackte Daten enden nach 14 von 1000 Bytes");
    EXPECT_EQ(report.Problems()[1].Index, 5);
    EXPECT_EQ(report.Problems()[1].Kind, TRunProblemKind::Skipped);
    EXPECT_EQ(report.Problems()[1].Reason, "der Pfad führt auf keine Datei im Zielordner");

    // Files of several folders (a filter's matches) land side by side, and
    // the earlier drag's files go: one drag at a time, never two copies.
    TRunReport next;
    const std::unique_ptr<QMimeData> flat = drag.Prepare(
        FReader, {{TArchivePath("gfx\\men\xFC\\"), {1}}, {TArchivePath("sound\\"), {3}}},
        next.Events(true));
    ASSERT_TRUE(flat);
    EXPECT_EQ(Names(*flat, drag.Folder() + "/2"), QStringList({"start.ppm", "tür.wav"}));
    EXPECT_TRUE(next.Problems().empty());
    EXPECT_FALSE(QFileInfo::exists(first));
}

TEST_F(DragOut, NothingToOfferWhenNothingCouldBeWritten) {
    TDragOut drag;
    TRunReport report;
    EXPECT_EQ(drag.Prepare(FReader, {{TArchivePath("gfx\\"), {5}}}, report.Events(true)), nullptr);
    ASSERT_EQ(report.Problems().size(), 1u);
    EXPECT_EQ(report.Problems()[0].Index, 5);
    EXPECT_TRUE(drag.DragFolder().isEmpty());
    EXPECT_TRUE(QDir(drag.Folder()).isEmpty());
}

TEST_F(DragOut, LeavesTheReadersProgressAlone) {
    int calls = 0;
    FReader.OnProgress = [&](TSprReader*, int, const TArchivePath&) { return ++calls, false; };
    TDragOut drag;
    TRunReport report;
    drag.Prepare(FReader, {{TArchivePath("gfx\\"), {5}}}, report.Events(true));
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(FReader.OnProgress);
}

// A drag cancelled while its files are written offers nothing and leaves
// nothing behind, the file cut off included.
TEST_F(DragOut, ACancelledPreparationLeavesNothing) {
    TDragOut drag;
    TSprRunEvents events;
    int told = 0;
    events.OnProgress = [&](TSprReader*, int, const TArchivePath&) { return ++told == 2; };
    EXPECT_EQ(drag.Prepare(FReader, {{TArchivePath("gfx\\"), {0, 1, 2}}}, events), nullptr);
    EXPECT_EQ(told, 2);
    EXPECT_TRUE(drag.DragFolder().isEmpty());
    EXPECT_TRUE(QDir(drag.Folder()).isEmpty());
}

// Without a drop a drag's folder goes at once; after a drop its target may
// still copy from it, so it stays until the next drag.
TEST_F(DragOut, ADragsFolderGoesWhenItEndsWithoutADrop) {
    TDragOut drag;
    ASSERT_TRUE(drag.Prepare(FReader, {{TArchivePath("sound\\"), {3}}}, {}));
    const QString cancelled = drag.DragFolder();
    drag.Release(cancelled, false);
    EXPECT_FALSE(QFileInfo::exists(cancelled));

    ASSERT_TRUE(drag.Prepare(FReader, {{TArchivePath("sound\\"), {3}}}, {}));
    const QString dropped = drag.DragFolder();
    drag.Release(dropped, true);
    EXPECT_TRUE(QFileInfo::exists(dropped + "/tür.wav"));
    ASSERT_TRUE(drag.Prepare(FReader, {{TArchivePath("sound\\"), {3}}}, {}));
    EXPECT_FALSE(QFileInfo::exists(dropped));
}

TEST_F(DragOut, TheProgramsFolderGoesWithIt) {
    QString folder;
    {
        TDragOut drag;
        ASSERT_TRUE(drag.Prepare(FReader, {{TArchivePath("sound\\"), {3}}}, {}));
        folder = drag.Folder();
        EXPECT_TRUE(QFileInfo(folder).isDir());
        EXPECT_TRUE(QFileInfo(folder).fileName().startsWith("kelvatar-"));
    }
    EXPECT_FALSE(QFileInfo::exists(folder));
}
