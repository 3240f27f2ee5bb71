// Kelvatar as the desktop and Debian see it: the desktop entry, the MIME
// type, the installed tree and the Debian package, checked with the tools
// that read them.
#include "FileBytes.h"
#include "SprBuilder.h"
#include "TempDir.h"
#include "Version.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path Source = KELVATAR_SOURCE_DIR;
const fs::path Build = KELVATAR_BUILD_DIR;
const std::string Version = KELVATAR_VERSION;

struct TRun {
    int Exit;
    // Standard output and standard error together.
    std::string Output;
};

std::string Quote(const std::string& Text) {
    std::string quoted = "'";
    for (const char c : Text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

TRun Shell(const std::string& Command) {
    FILE* pipe = popen(("(" + Command + ") 2>&1").c_str(), "r");
    std::string output;
    std::array<char, 4096> buffer;
    for (std::size_t got; (got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
        output.append(buffer.data(), got);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

std::vector<std::string> Lines(const std::string& Text) {
    std::vector<std::string> lines;
    std::istringstream in(Text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The files a full installation holds, below the prefix /usr.
const std::vector<std::string> InstalledFiles = {
    "usr/bin/kelvatar",
    "usr/bin/kelvatar-cli",
    "usr/share/applications/kelvatar.desktop",
    "usr/share/doc/kelvatar/changelog.gz",
    "usr/share/doc/kelvatar/copyright",
    "usr/share/icons/hicolor/128x128/apps/kelvatar.png",
    "usr/share/icons/hicolor/16x16/apps/kelvatar.png",
    "usr/share/icons/hicolor/22x22/apps/kelvatar.png",
    "usr/share/icons/hicolor/24x24/apps/kelvatar.png",
    "usr/share/icons/hicolor/256x256/apps/kelvatar.png",
    "usr/share/icons/hicolor/32x32/apps/kelvatar.png",
    "usr/share/icons/hicolor/48x48/apps/kelvatar.png",
    "usr/share/icons/hicolor/64x64/apps/kelvatar.png",
    "usr/share/icons/hicolor/scalable/apps/kelvatar.svg",
    "usr/share/man/de/man1/kelvatar-cli.1.gz",
    "usr/share/man/de/man1/kelvatar.1.gz",
    "usr/share/man/man1/kelvatar-cli.1.gz",
    "usr/share/man/man1/kelvatar.1.gz",
    "usr/share/mime/packages/kelvatar.xml",
};

// Width and height from a PNG file's header.
std::pair<int, int> PngSize(const fs::path& File) {
    const std::string bytes = ReadFileBytes(File.string());
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0)
        return {0, 0};
    const auto be32 = [&](std::size_t At) {
        return int(std::uint8_t(bytes[At])) << 24 | int(std::uint8_t(bytes[At + 1])) << 16 |
               int(std::uint8_t(bytes[At + 2])) << 8 | int(std::uint8_t(bytes[At + 3]));
    };
    return {be32(16), be32(20)};
}

// A shared MIME database in Data (an XDG_DATA_HOME) that holds nothing but
// our package; update-mime-database's complaints, if any.
TRun MakeMimeDatabase(const fs::path& Data) {
    fs::create_directories(Data / "mime/packages");
    fs::copy_file(Source / "packaging/kelvatar-mime.xml", Data / "mime/packages/kelvatar.xml");
    return Shell("XDG_DATA_HOME=" + Quote(Data) + " update-mime-database " + Quote(Data / "mime"));
}

TEST(DesktopEntry, PassesDesktopFileValidate) {
    const TRun validated =
        Shell("desktop-file-validate " + Quote(Source / "packaging/kelvatar.desktop"));
    EXPECT_EQ(validated.Exit, 0) << validated.Output;
    // Hints and warnings are printed too, without failing.
    EXPECT_EQ(validated.Output, "");
}

TEST(MimePackage, IsWellFormedAndTakenWithoutComplaint) {
    const TRun linted = Shell("xmllint --noout " + Quote(Source / "packaging/kelvatar-mime.xml"));
    EXPECT_EQ(linted.Exit, 0) << linted.Output;
    EXPECT_EQ(linted.Output, "");

    const TTempDir data;
    const TRun updated = MakeMimeDatabase(data.Path());
    EXPECT_EQ(updated.Exit, 0) << updated.Output;
    EXPECT_EQ(updated.Output, "");
}

struct TFileTypeCase {
    const char* Name;
    std::string FileName;
    // Writes the file's content.
    std::function<void(const std::string& File)> Write;
    bool Archive;
};

void PrintTo(const TFileTypeCase& Case, std::ostream* Out) {
    *Out << Case.FileName;
}

class FileType : public testing::TestWithParam<TFileTypeCase> {};

// xdg-mime as a desktop without a file manager of its own asks it, through
// the shared MIME database, here one in a throwaway XDG_DATA_HOME that holds
// nothing but our package.
TEST_P(FileType, IsTheArchiveTypeByNameOrSignature) {
    const TFileTypeCase& Case = GetParam();
    const TTempDir dir;
    const fs::path data = dir.Path() / "data";
    ASSERT_EQ(MakeMimeDatabase(data).Exit, 0);
    fs::create_directories(dir.Path() / "nothing");
    const std::string file = dir.File(Case.FileName);
    Case.Write(file);

    const TRun query =
        Shell("env -i PATH=/usr/bin:/bin HOME=" + Quote(dir.Path()) +
              " XDG_DATA_HOME=" + Quote(data) + " XDG_DATA_DIRS=" + Quote(dir.Path() / "nothing") +
              " xdg-mime query filetype " + Quote(file));
    ASSERT_EQ(query.Exit, 0) << query.Output;
    if (Case.Archive)
        EXPECT_EQ(query.Output, "application/x-zarnovik-spr\n");
    else
        EXPECT_NE(query.Output, "application/x-zarnovik-spr\n");
}

void CopyDemo(const std::string& File) {
    fs::copy_file(Source / "examples/demo.spr", File);
}

void WriteVariantR(const std::string& File) {
    TSprBuilder builder(SprSignatureR);
    builder.AddPath("a\\b", "c");
    builder.Write(File);
}

void WriteOther(const std::string& File) {
    WriteFileBytes(File, std::string("PK\3\4 kein Archiv", 17));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileType,
    testing::Values(TFileTypeCase{"DemoArchive", "demo.spr", CopyDemo, true},
                    TFileTypeCase{"DemoWithoutSuffix", "demo", CopyDemo, true},
                    TFileTypeCase{"VariantRWithoutSuffix", "archiv", WriteVariantR, true},
                    TFileTypeCase{"OtherBytesWithoutSuffix", "fremd", WriteOther, false}),
    [](const testing::TestParamInfo<TFileTypeCase>& Info) { return Info.param.Name; });

TEST(Install, PutsProgramsDesktopFilesIconsAndManualPagesInPlace) {
    const TTempDir dest;
    const TRun installed = Shell("DESTDIR=" + Quote(dest.Path()) + " cmake --install " +
                                 Quote(Build) + " --prefix /usr");
    ASSERT_EQ(installed.Exit, 0) << installed.Output;

    std::vector<std::string> files;
    for (const auto& [path, content] : FilesBelow(dest.Path()))
        files.push_back(path);
    EXPECT_EQ(files, InstalledFiles);

    // Each size's folder holds the picture of that size.
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        EXPECT_EQ(PngSize(dest.Path() / "usr/share/icons/hicolor" / folder / "apps/kelvatar.png"),
                  std::make_pair(size, size))
            << folder;
    }
    const TRun version = Shell(Quote(dest.Path() / "usr/bin/kelvatar") + " --version");
    EXPECT_EQ(version.Exit, 0);
    EXPECT_EQ(version.Output, "kelvatar " + Version + "\n");

    // The manual pages, English by default and German for a German locale,
    // carry the version and format without a warning.
    for (const auto& [folder, section] :
         {std::pair{"man1", ".SH DESCRIPTION"}, std::pair{"de/man1", ".SH BESCHREIBUNG"}})
        for (const char* page : {"kelvatar", "kelvatar-cli"}) {
            const std::string file =
                Quote(dest.Path() / "usr/share/man" / folder / (std::string(page) + ".1.gz"));
            const TRun roff = Shell("gzip -dc " + file);
            EXPECT_NE(roff.Output.find("\"Kelvatar " + Version + "\""), std::string::npos)
                << folder << "/" << page;
            EXPECT_NE(roff.Output.find(section), std::string::npos) << folder << "/" << page;
            const TRun formatted = Shell("gzip -dc " + file + " | groff -k -Tutf8 -man -ww -z");
            EXPECT_EQ(formatted.Exit, 0) << folder << "/" << page;
            EXPECT_EQ(formatted.Output, "") << folder << "/" << page;
        }
}

// The options written in a manual page's source (\-x, \-\-name).
std::set<std::string> OptionsIn(const fs::path& Page) {
    const std::string text = ReadFileBytes(Page.string());
    std::set<std::string> options;
    const std::regex option(R"(\\-(\\-)?[a-zA-Z][a-zA-Z-]*)");
    for (auto match = std::sregex_iterator(text.begin(), text.end(), option);
         match != std::sregex_iterator(); ++match)
        options.insert(match->str());
    return options;
}

// The English pages are the German ones translated: the same options, none
// left out.
TEST(ManualPages, InEnglishNameTheOptionsOfTheGermanOnes) {
    for (const char* page : {"kelvatar.1.in", "kelvatar-cli.1.in"}) {
        const std::set<std::string> german = OptionsIn(Source / "packaging/man/de" / page);
        EXPECT_GT(german.size(), 2U) << page;
        EXPECT_EQ(OptionsIn(Source / "packaging/man" / page), german) << page;
    }
}

TEST(DebianPackage, HoldsTheInstallationWithComputedDependencies) {
    const TTempDir out;
    const TRun packed = Shell("cpack -G DEB --config " + Quote(Build / "CPackConfig.cmake") +
                              " -B " + Quote(out.Path()));
    ASSERT_EQ(packed.Exit, 0) << packed.Output;
    const fs::path deb = out.Path() / ("kelvatar_" + Version + "_amd64.deb");
    ASSERT_TRUE(fs::exists(deb)) << packed.Output;

    std::vector<std::string> files;
    for (const std::string& line : Lines(Shell("dpkg-deb --contents " + Quote(deb)).Output)) {
        // "-rw-r--r-- root/root 537 2026-01-01 12:00 ./usr/share/..."
        const std::string path = line.substr(line.rfind(' ') + 1);
        if (line[0] != 'd')
            files.push_back(path.substr(2));
        EXPECT_NE(line.find(" root/root "), std::string::npos) << line;
    }
    std::ranges::sort(files);
    EXPECT_EQ(files, InstalledFiles);

    const auto field = [&](const std::string& Name) {
        return Shell("dpkg-deb --field " + Quote(deb) + " " + Name).Output;
    };
    EXPECT_EQ(field("Package"), "kelvatar\n");
    EXPECT_EQ(field("Version"), Version + "\n");
    EXPECT_EQ(field("Architecture"), "amd64\n");
    EXPECT_EQ(field("Section"), "utils\n");
    // From dpkg-shlibdeps: the libraries the programs are linked with.
    const std::string depends = field("Depends");
    for (const char* library :
         {"libc6", "libstdc++6", "libqt6core6", "libqt6gui6", "libqt6widgets6"})
        EXPECT_NE(depends.find(library), std::string::npos) << depends;
    // Loaded at run time, so dpkg-shlibdeps cannot see it: Qt's German
    // translation, which names the keys in the menus.
    EXPECT_NE(depends.find("qt6-translations-l10n"), std::string::npos) << depends;
    EXPECT_NE(field("Recommends").find("shared-mime-info"), std::string::npos);

    // No maintainer scripts: the MIME database, the desktop entries and the
    // icon cache are refreshed by the file triggers of the packages that
    // keep them.
    const TRun control = Shell("dpkg-deb --ctrl-tarfile " + Quote(deb) + " | tar -t | sort");
    EXPECT_EQ(control.Output, "./control\n./md5sums\n");

    // Debian's own judgement of the package: no error and no warning.
    const TRun lintian = Shell("lintian --fail-on error,warning " + Quote(deb));
    EXPECT_EQ(lintian.Exit, 0) << lintian.Output;
    for (const std::string& line : Lines(lintian.Output))
        EXPECT_FALSE(line.starts_with("E: ") || line.starts_with("W: ")) << line;
}

} // namespace
