// "Eigenschaften": the values of the archive and of an entry against what the
// builder put into the archive, and the dialog that shows them.
#include "FileBytes.h"
#include "PropertiesDialog.h"
#include "PropertyValues.h"
#include "SizeTexts.h"
#include "SprBuilder.h"
#include "SprReader.h"
#include "TempDir.h"
#include "WindowTestSupport.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <gtest/gtest.h>

inline void PrintTo(const TProperty& Property, std::ostream* Out) {
    *Out << Property.Label.toStdString() << ": " << Property.Value.toStdString();
}

namespace {

class Properties : public testing::Test {
  protected:
    // An SPCR archive with key byte 0x33: a stored entry, a packed one of
    // 10,000 bytes and one with a method the reader does not know.
    Properties() : FBuilder(SprSignatureR, 0x33) {
        FBuilder.AddPath("a\\hallo.txt", "hallo");
        FBuilder.AddPackedPath("a\\c\\lang.txt", std::string(10'000, 'x'));
        FBuilder.AddPath("a\\c\\fremd.bin", "12345678");
        FBuilder.File(2).Method = "LZMA";
        FBuilder.File(2).UnpackedSize = 100;
    }
    void Open(const std::string& Bytes) {
        WriteFileBytes(FDir.File("archiv.spr"), Bytes);
        FReader.OpenArchive(TDiskName(FDir.File("archiv.spr")));
    }

    TTempDir FDir;
    TSprBuilder FBuilder;
    TSprReader FReader;
};

} // namespace

TEST_F(Properties, OfTheArchiveAsBuilt) {
    const std::string bytes = FBuilder.Build();
    Open(bytes);
    const std::uint64_t packed = 5 + FBuilder.File(1).Data.size() + FBuilder.File(2).Data.size();
    const TProperties expected{
        {"Datei", QDir::toNativeSeparators(QString::fromStdString(FDir.File("archiv.spr")))},
        {"Größe", ByteCountText(bytes.size())},
        {"Variante", "SPCR"},
        {"Schlüsselbyte", "51 (0x33)"},
        {"Einträge", "3"},
        {"Ordner", "2"},
        // The two folders' names, and a name and a suffix per entry.
        {"Namen", "8"},
        {"Entpackt", "10.105 Bytes (9,9 KiB)"},
        {"Gepackt", ByteCountText(packed)},
        {"Verhältnis", QStringLiteral("%1 %").arg((packed * 200 / 10'105 + 1) / 2)},
        {"Schäden", "beim Öffnen keine gefunden"},
    };
    EXPECT_EQ(ArchiveProperties(FReader), expected);
}

TEST_F(Properties, OfEachEntryAsBuilt) {
    Open(FBuilder.Build());
    // The data follow the 56-byte header: 5 stored bytes, then the packed
    // entry's signature, four bytes the format ignores, and its stream.
    const QString packedSize = ByteCountText(FBuilder.File(1).Data.size());
    const std::vector<TProperties> expected{
        {{"Pfad", "a/hallo.txt"},
         {"Größe", "5 Bytes"},
         {"Gepackt", "5 Bytes"},
         {"Verhältnis", "100 %"},
         {"Methode", "gespeichert"},
         {"Datenposition", "56 (0x38)"},
         {"Zustand", "kein Schaden erkennbar"}},
        {{"Pfad", "a/c/lang.txt"},
         {"Größe", "10.000 Bytes (9,8 KiB)"},
         {"Gepackt", packedSize},
         {"Verhältnis",
          QStringLiteral("%1 %").arg((FBuilder.File(1).Data.size() * 200 / 10'000 + 1) / 2)},
         {"Methode", "SLZX"},
         {"Datenposition", "65 (0x41)"},
         {"Zustand", "kein Schaden erkennbar"}},
    };
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(EntryProperties(FReader, i), expected[std::size_t(i)]) << i;
    const TProperties unknown = EntryProperties(FReader, 2);
    EXPECT_EQ(unknown[4], (TProperty{"Methode", "LZMA"}));
    EXPECT_EQ(unknown[6],
              (TProperty{"Zustand", "beschädigt: Kompressionsverfahren unbekannt: LZMA"}));
}

TEST_F(Properties, DamageFoundOnOpening) {
    // The file table comes last; the archive ends 20 bytes into it.
    FBuilder.SetOrder({TSprBuilder::TPiece::Data, TSprBuilder::TPiece::Pool,
                       TSprBuilder::TPiece::Dirs, TSprBuilder::TPiece::Files});
    const std::string bytes = FBuilder.Build();
    Open(bytes.substr(0, bytes.size() - 3 * 52 + 20));
    const TProperties values = ArchiveProperties(FReader);
    EXPECT_EQ(values.back(),
              (TProperty{"Schäden", "– die Dateitabelle reicht über das Dateiende hinaus (136 "
                                    "von 156 Bytes fehlen)"}));
}

TEST_F(Properties, ArchiveWithoutEntries) {
    Open(TSprBuilder(SprSignatureR).Build());
    const TProperties values = ArchiveProperties(FReader);
    EXPECT_EQ(values[2], (TProperty{"Variante", "SPCR"}));
    EXPECT_EQ(values[4], (TProperty{"Einträge", "0"}));
    EXPECT_EQ(values[9], (TProperty{"Verhältnis", "–"}));
}

TEST(PropertiesDialog, ShowsTheEntryGroupOnlyWithAnEntry) {
    TfrmProperties dialog(nullptr);
    dialog.show();
    dialog.ShowProperties({{"Datei", "/tmp/a.spr"}, {"Variante", "SPCD"}}, {{"Pfad", "a\\b.txt"}});
    EXPECT_TRUE(dialog.gbEntry->isVisible());
    QStringList shown;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        shown << label->text();
    EXPECT_TRUE(shown.contains("Variante:") && shown.contains("SPCD") && shown.contains("a\\b.txt"))
        << shown.join(", ").toStdString();
    dialog.ShowProperties({{"Datei", "/tmp/a.spr"}}, {});
    EXPECT_FALSE(dialog.gbEntry->isVisible());
    EXPECT_EQ(dialog.findChildren<QLabel*>().size(), 2);
}
