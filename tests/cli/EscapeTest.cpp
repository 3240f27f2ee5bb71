// What text output shows of bytes that it does not print as they are, as a
// table: names in an archive (Windows-1252), in the listing and in the
// warning that names them, and patterns from the command line (UTF-8 or
// not), in the message that they choose nothing. Printable text is looked at
// eight bytes at a time, so escapes stand at the start, inside and at the
// end of such words.
#include "CliRun.h"
#include "SprBuilder.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace std::string_literals;

enum class TFrom { Name, Pattern };

struct TEscapeCase {
    const char* Name;
    TFrom From;
    std::string Bytes;
    // As text output shows them.
    std::string Shown;
};

void PrintTo(const TEscapeCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

// The control every nine bytes, so that it stands at each of the eight
// places of a word in turn.
std::string EveryPlace(const std::string& Control) {
    std::string text;
    for (int i = 0; i < 8; ++i)
        text += Control + "abcdefgh";
    return text;
}

std::vector<TEscapeCase> Cases() {
    return {
        {"PlainTextLongerThanAWord", TFrom::Name, "eine lange Datei.txt", "eine lange Datei.txt"},
        {"ControlsAtEachPlaceOfAWord", TFrom::Name, EveryPlace("\x1B"), EveryPlace("\\x1B")},
        {"DeleteInTheLastBytes", TFrom::Name, "abcdefghijk\x7F", "abcdefghijk\\x7F"},
        {"TabAndLineFeed", TFrom::Name, "a\tb\nc", "a\\x09b\\x0Ac"},
        {"ZeroByte", TFrom::Name, "a\0b"s, "a\\x00b"},
        // Undefined in the code page, decoded to the C1 controls of the same value.
        {"UndefinedBytes", TFrom::Name, "x\x81\x8D\x8F\x90\x9D", "x\\x81\\x8D\\x8F\\x90\\x9D"},
        {"DefinedHighBytes", TFrom::Name, "\x80\x85\x9F\xA0\xFF", "€…Ÿ\u00A0ÿ"},
        {"Umlauts", TFrom::Name, "gr\xFC\xDF\x65 \xC4pfel", "grüße Äpfel"},
        {"ContinuationByteAlone", TFrom::Pattern, "a\x80z", "a\\x80z"},
        {"SequenceCutShortAtTheEnd", TFrom::Pattern, "abcdefgh\xE2\x82", "abcdefgh\\xE2\\x82"},
        {"SequenceCutShortByPlainText", TFrom::Pattern, "\xE2\x82xyz", "\\xE2\\x82xyz"},
        {"Overlong", TFrom::Pattern, "\xC0\xAF \xE0\x80\xAF", "\\xC0\\xAF \\xE0\\x80\\xAF"},
        {"Surrogate", TFrom::Pattern, "\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"PastTheLastCodePoint", TFrom::Pattern, "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        {"C1ControlInUtf8", TFrom::Pattern, "\xC2\x85zeile", "\\x85zeile"},
        {"ValidUtf8", TFrom::Pattern, "\xC2\xA0\xE2\x82\xAC\xF0\x9F\x98\x80",
         "\xC2\xA0\xE2\x82\xAC\xF0\x9F\x98\x80"},
    };
}

class EscapeTest : public testing::TestWithParam<TEscapeCase> {
  protected:
    // Each name in a folder named as its row, packed with a method unknown,
    // so that a warning names it as well.
    static void SetUpTestSuite() {
        TSprBuilder b;
        for (const TEscapeCase& c : Cases())
            if (c.From == TFrom::Name)
                b.AddFileRecord(
                    {b.AddDir(c.Name), b.AddString(c.Bytes), b.AddString(""), 1, "ABCD", "1", {}});
        Cli = new TCli;
        b.Write((Cli->Folder() / "a.spr").string());
    }
    static void TearDownTestSuite() {
        delete Cli;
        Cli = nullptr;
    }
    static TCli* Cli;
};
TCli* EscapeTest::Cli = nullptr;

} // namespace

TEST_P(EscapeTest, ShowsWhatCannotBePrintedAsItIs) {
    const TEscapeCase& c = GetParam();
    if (c.From == TFrom::Name) {
        const std::string path = std::string(c.Name) + "/" + c.Shown;
        const TCliRun run = Cli->Run("list a.spr " + Quote(std::string(c.Name) + "/*"));
        EXPECT_EQ(run.Out, "         1  " + path + "\n1 Datei\n");
        EXPECT_EQ(run.Err,
                  "kelvatar-cli: Warnung: " + path + ": Kompressionsverfahren unbekannt: ABCD\n");
        EXPECT_EQ(run.Exit, 1);
    } else {
        const TCliRun run = Cli->Run("list a.spr " + Quote(c.Bytes));
        EXPECT_EQ(run.Out, "0 Dateien\n");
        EXPECT_EQ(run.Err, "kelvatar-cli: Fehler: " + c.Shown + ": nicht im Archiv gefunden\n");
        EXPECT_EQ(run.Exit, 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Escapes, EscapeTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<TEscapeCase>& Info) {
                             return std::string(Info.param.Name);
                         });
