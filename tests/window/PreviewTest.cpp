// The preview: which view an entry's bytes get, what is read of a large or
// damaged entry, and what the preview window says about it.
#include "PreviewContent.h"
#include "PreviewDialog.h"
#include "PreviewViews.h"
#include "SprBuilder.h"
#include "SprReader.h"
#include "TempDir.h"
#include "WindowTestSupport.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QLabel>
#include <QScreen>
#include <QStackedWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A small picture in one of the formats Qt writes.
std::string Encoded(const char* Format) {
    QImage image(6, 4, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(40 * x, 60 * y, 128));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, Format))
        ADD_FAILURE() << "Qt cannot write " << Format;
    return bytes.toStdString();
}

// Qt reads GIF but does not write it: a 1 x 1 picture, by hand.
const std::string Gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00"
                      "!\xf9\x04\x01\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00"
                      "\x02\x02\x44\x01\x00;",
                      43);

std::string Repeated(const std::string& Piece, std::size_t Size) {
    std::string text;
    while (text.size() < Size)
        text += Piece;
    text.resize(Size);
    return text;
}

struct TPreviewCase {
    const char* Name;
    // Adds entry 0 to the archive.
    std::function<void(TSprBuilder&)> Add;
    TPreviewKind Kind;
    // The bytes the preview gets.
    std::string Bytes;
    bool Cut = false;
    // The reason the entry is damaged; empty when it is whole.
    std::string Damage = {};
    std::uint32_t Limit = PreviewLimit;
};

void PrintTo(const TPreviewCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

std::function<void(TSprBuilder&)> Stored(const std::string& Content) {
    return [Content](TSprBuilder& B) { B.AddPath("d\\e", Content); };
}

std::function<void(TSprBuilder&)> Packed(const std::string& Content) {
    return [Content](TSprBuilder& B) { B.AddPackedPath("d\\e", Content); };
}

std::vector<TPreviewCase> PreviewCases() {
    const std::string utf8 = "Grüße aus Köln\r\n\tZeile 2 mit \x1B[1mFettschrift\x1B[0m\n";
    const std::string cp1252 = "Gr\xFC\xDF\x65 aus K\xF6ln, 5 \x80\n";
    // The zero bytes count: the length comes from the literal, not from a figure.
    constexpr char elf[] = "\x7F"
                           "ELF\x02\x01\x01\x00\x00\x00text";
    const std::string binary(elf, sizeof elf - 1);
    const std::string umlauts = Repeated("ä", 3000);
    return {
        {"Utf8Text", Stored(utf8), TPreviewKind::Text, utf8},
        {"PackedUtf8Text", Packed(utf8), TPreviewKind::Text, utf8},
        {"Cp1252Text", Stored(cp1252), TPreviewKind::Cp1252Text, cp1252},
        {"Empty", Stored(""), TPreviewKind::Text, ""},
        {"Png", Stored(Encoded("png")), TPreviewKind::Picture, Encoded("png")},
        {"Bmp", Packed(Encoded("bmp")), TPreviewKind::Picture, Encoded("bmp")},
        {"Ppm", Stored(Encoded("ppm")), TPreviewKind::Picture, Encoded("ppm")},
        {"Pgm", Stored(Encoded("pgm")), TPreviewKind::Picture, Encoded("pgm")},
        {"Jpeg", Stored(Encoded("jpeg")), TPreviewKind::Picture, Encoded("jpeg")},
        {"Gif", Stored(Gif), TPreviewKind::Picture, Gif},
        {"Binary", Packed(binary), TPreviewKind::Binary, binary},
        // Undefined in Windows-1252 and no UTF-8: no text either.
        {"UndefinedCp1252Byte", Stored("abc\x81\x64\x65\x66"), TPreviewKind::Binary,
         "abc\x81\x64\x65\x66"},
        // A picture whose last bytes are missing is no picture.
        {"CutPicture", Stored(Encoded("png").substr(0, 30)), TPreviewKind::Binary,
         Encoded("png").substr(0, 30)},
        {"PackedLargerThanTheLimit", Packed(Repeated("abc\n", 5000)), TPreviewKind::Text,
         Repeated("abc\n", 1000), true, "", 1000},
        // The limit falls inside a two-byte character: still UTF-8.
        {"LimitInsideACharacter", Stored(umlauts), TPreviewKind::Text, umlauts.substr(0, 1001),
         true, "", 1001},
        {"PackedStreamEndsEarly",
         [](TSprBuilder& B) {
             B.AddPackedPath("d\\e", "hello world");
             B.File(0).UnpackedSize = 100000;
         },
         TPreviewKind::Text, "hello world", false, "gepackte Daten enden nach 11 von 100000 Bytes"},
        {"UnknownMethod",
         [](TSprBuilder& B) {
             B.AddPath("d\\e", "12345");
             B.File(0).Method = "LZMA";
         },
         TPreviewKind::Text, "", false, "Kompressionsverfahren unbekannt: LZMA"},
        // Stored data that run past the archive's end: the bytes up to it.
        {"StoredPastTheEnd",
         [](TSprBuilder& B) {
             B.SetOrder({TSprBuilder::TPiece::Pool, TSprBuilder::TPiece::Dirs,
                         TSprBuilder::TPiece::Files, TSprBuilder::TPiece::Data});
             B.AddPath("d\\e", "Anfang");
             B.File(0).UnpackedSize = 1000;
         },
         TPreviewKind::Text, "Anfang", false, "Daten reichen über das Dateiende hinaus"},
        // The content is whole, the record is not.
        {"MissingFolder",
         [](TSprBuilder& B) {
             B.AddPath("d\\e", "Inhalt");
             B.File(0).DirIndex = 7;
         },
         TPreviewKind::Text, "Inhalt", false, "Verzeichnis 7 gibt es nicht"},
    };
}

class PreviewChoice : public testing::TestWithParam<TPreviewCase> {};

} // namespace

TEST_P(PreviewChoice, ReadsTheFirstBytesAndChoosesTheirView) {
    const TPreviewCase& c = GetParam();
    TTempDir dir;
    TSprBuilder b;
    c.Add(b);
    b.Write(dir.File("a.spr"));
    TSprReader reader;
    reader.OpenArchive(TDiskName(dir.File("a.spr")));

    const TPreviewContent content = ReadPreview(reader, 0, c.Limit);
    EXPECT_EQ(content.Kind, c.Kind);
    EXPECT_EQ(content.Bytes.size(), qsizetype(c.Bytes.size()));
    EXPECT_TRUE(content.Bytes.toStdString() == c.Bytes) << "the bytes differ";
    EXPECT_EQ(content.EntrySize, reader.GetFileSize(0));
    EXPECT_EQ(content.Cut, c.Cut);
    EXPECT_EQ(content.Damage.toStdString(), c.Damage);
    EXPECT_EQ(content.Picture.isNull(), c.Kind != TPreviewKind::Picture);
}

INSTANTIATE_TEST_SUITE_P(Entries, PreviewChoice, testing::ValuesIn(PreviewCases()),
                         [](const testing::TestParamInfo<TPreviewCase>& Info) {
                             return std::string(Info.param.Name);
                         });

// Apart from the table, whose rows are made in every run of the test program:
// 16 MiB of text are made only when this test runs.
TEST(PreviewChoice, LargerThan16MiBShowsTheFirst16MiB) {
    const std::string large = Repeated("Zeile mit Umlauten: äöü\n", PreviewLimit + 100);
    TTempDir dir;
    TSprBuilder b;
    b.AddPath("d\\e", large);
    b.Write(dir.File("a.spr"));
    TSprReader reader;
    reader.OpenArchive(TDiskName(dir.File("a.spr")));
    const TPreviewContent content = ReadPreview(reader, 0, PreviewLimit);
    EXPECT_EQ(content.Kind, TPreviewKind::Text);
    EXPECT_TRUE(content.Bytes.toStdString() == large.substr(0, PreviewLimit)) << "the bytes differ";
    EXPECT_TRUE(content.Cut);
    EXPECT_TRUE(content.Damage.isEmpty());
}

TEST(PreviewChoice, PictureFormatAndSize) {
    TPreviewContent content;
    ASSERT_EQ(ChoosePreviewKind(QByteArray::fromStdString(Encoded("png")), false, &content),
              TPreviewKind::Picture);
    EXPECT_EQ(content.PictureFormat, "png");
    EXPECT_EQ(content.Picture.size(), QSize(6, 4));
    EXPECT_EQ(content.PictureSize, QSize(6, 4));

    // Larger than a screen: read scaled down, its own size kept.
    QByteArray wide;
    QBuffer buffer(&wide);
    buffer.open(QIODevice::WriteOnly);
    QImage photo(3000, 1000, QImage::Format_RGB32);
    photo.fill(Qt::darkGreen);
    photo.save(&buffer, "jpeg");
    ASSERT_EQ(ChoosePreviewKind(wide, false, &content), TPreviewKind::Picture);
    EXPECT_EQ(content.PictureFormat, "jpeg");
    EXPECT_EQ(content.PictureSize, QSize(3000, 1000));
    EXPECT_EQ(content.Picture.size(), QSize(PreviewPictureBound, PreviewPictureBound / 3));

    // Cut off after the first byte of "ä", UTF-8 only when the cut is known.
    EXPECT_EQ(ChoosePreviewKind("abc\xC3", true), TPreviewKind::Text);
    EXPECT_EQ(ChoosePreviewKind("abc\xC3", false), TPreviewKind::Cp1252Text);
}

TEST(PreviewViews, TextRowsHexRowsAndTheirColumns) {
    TTextView text(nullptr);
    text.SetText("eins\r\n\tzwei\n" + QByteArray(5000, 'x') + "\nvier\x1B", true);
    ASSERT_EQ(text.RowCount(), 5); // the long line takes two rows
    EXPECT_EQ(text.RowText(0), "eins");
    EXPECT_EQ(text.RowText(1), "        zwei");
    EXPECT_EQ(text.RowText(2).size(), 4096);
    EXPECT_EQ(text.RowText(3), QString(904, u'x'));
    EXPECT_EQ(text.RowText(4), QStringLiteral("vier␛"));
    text.SetText("Gr\xFC\xDF\x65 \x80", false);
    EXPECT_EQ(text.RowText(0), QStringLiteral("Grüße €"));

    THexView hex(nullptr);
    hex.SetBytes(QByteArray("Hallo, \x80\x00\x01 Welt!\xAD\xFFz", 19));
    ASSERT_EQ(hex.RowCount(), 2);
    EXPECT_EQ(hex.RowText(0),
              "00000000  48 61 6C 6C 6F 2C 20 80  00 01 20 57 65 6C 74 21  Hallo, €.. Welt!");
    // The missing bytes leave their columns blank.
    EXPECT_EQ(hex.RowText(1), "00000010  AD FF 7A " + QString(41, u' ') + QStringLiteral(".ÿz"));
}

TEST(PreviewWindow, SaysWhatItShowsAndWhy) {
    TfrmPreview preview(nullptr);
    TPreviewContent content;
    content.Kind = TPreviewKind::Binary;
    content.Bytes = QByteArray(100, '\0');
    content.EntrySize = 40'000'000;
    content.Cut = true;
    content.Damage = QStringLiteral("gepackte Daten enden nach 100 von 40000000 Bytes");
    preview.ShowContent(QStringLiteral("gross.bin"), QStringLiteral("daten/gross.bin"), content);
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("Vorschau – gross.bin"));
    EXPECT_EQ(preview.lbInfo->text(),
              QStringLiteral("daten/gross.bin\nBinärdaten, hexadezimal gezeigt · 40.000.000 "
                             "Bytes (38,1 MiB)"));
    EXPECT_EQ(preview.lbNotes->text(),
              QStringLiteral("Gezeigt werden nur die ersten 16 MiB der Datei.\nDie Datei ist "
                             "beschädigt: gepackte Daten enden nach 100 von 40000000 Bytes. "
                             "Gezeigt wird, was sich lesen ließ (100 Bytes)."));
    EXPECT_EQ(preview.pnViews->currentWidget(), preview.vwHex);
    EXPECT_EQ(preview.vwHex->RowCount(), 7);

    content = {};
    content.Kind = TPreviewKind::Picture;
    content.Bytes = QByteArray::fromStdString(Encoded("png"));
    content.EntrySize = std::uint32_t(content.Bytes.size());
    ChoosePreviewKind(content.Bytes, false, &content);
    preview.ShowContent(QStringLiteral("bild.png"), QStringLiteral("bild.png"), content);
    EXPECT_TRUE(
        preview.lbInfo->text().startsWith(QStringLiteral("bild.png\nBild (PNG, 6 × 4 Pixel) · ")));
    EXPECT_TRUE(preview.lbNotes->isHidden());
    EXPECT_EQ(preview.pnViews->currentWidget(), preview.vwPicture);
    // The views let go of what they no longer show.
    EXPECT_EQ(preview.vwHex->RowCount(), 0);
}

// A long path does not widen the preview: it keeps its size from one file to
// the next, and the tooltip has the whole path.
TEST(PreviewWindow, KeepsItsSizeForALongPath) {
    TfrmPreview preview(nullptr);
    preview.resize(500, 400);
    preview.show();
    TPreviewContent content;
    content.Kind = TPreviewKind::Binary;
    content.Bytes = QByteArray(10, 'x');
    content.EntrySize = 10;
    const QString path = QString(300, u'a') + QStringLiteral("/ende.bin");
    preview.ShowContent(QStringLiteral("ende.bin"), path, content);
    QCoreApplication::processEvents();
    EXPECT_EQ(preview.size(), QSize(500, 400));
    EXPECT_EQ(preview.lbInfo->toolTip(), path);
}

// The preview opens beside the window where the screen has room for it: to
// the right, else to the left, else at the screen's edge; never larger than
// the screen's available area.
TEST(PreviewWindow, IsPlacedBesideTheWindowOnTheScreen) {
    QWidget window;
    window.show();
    const QRect room = window.screen()->availableGeometry();
    TfrmPreview preview(nullptr);
    preview.show();
    const QSize frame = preview.frameGeometry().size() - preview.size();
    const int width = 300;
    preview.resize(width, 200);
    const int outer = width + frame.width();
    const struct {
        const char* Name;
        int Left, Width;
        int Expected;
    } cases[] = {
        {"right", room.left(), 200, 0},
        {"left", room.right() + 1 - 200, 200, 1},
        {"edge", room.left(), room.width(), 2},
    };
    for (const auto& c : cases) {
        window.setGeometry(c.Left, room.top() + 20, c.Width, 150);
        const QRect main = window.frameGeometry();
        preview.PlaceBeside(window);
        const int expected[] = {main.right() + 1, main.left() - outer, room.right() + 1 - outer};
        EXPECT_EQ(preview.frameGeometry().left(), expected[c.Expected]) << c.Name;
        EXPECT_EQ(preview.frameGeometry().top(), main.top()) << c.Name;
    }
    preview.resize(room.size() + QSize(500, 500));
    preview.PlaceBeside(window);
    EXPECT_TRUE(room.contains(preview.frameGeometry())) << room.width() << "x" << room.height();
}
