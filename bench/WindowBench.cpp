// Loading a large archive into the explorer window, against a bare reader
// listing of the same archive; selecting and sorting a large directory; a
// directory with very many subdirectories, which must not make a load
// quadratic; an archive of 1,000,000 entries shown in the window against
// kelvatar-cli list, in time and memory; a keystroke in the filter box over
// it; a chain of folders 150,000 deep; extract-all through the window against
// kelvatar-cli extract; Esc inside a packed entry of 1 GiB until the run has
// ended; the preview of entries of 16 MiB; and "Archiv prüfen" against
// kelvatar-cli test.
#include "Application.h"
#include "Dialogs.h"
#include "FileListModel.h"
#include "FilterBox.h"
#include "FolderDialog.h"
#include "Main.h"
#include "MenuItem.h"
#include "MillionArchive.h"
#include "PreviewContent.h"
#include "PreviewDialog.h"
#include "Registry.h"
#include "SprBuilder.h"
#include "SprReader.h"
#include "StatusBar.h"
#include "TempDir.h"
#include "UiPrompts.h"

#include <QAction>
#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int Entries = 200'000;
constexpr int Groups = 50;
constexpr int FoldersPerGroup = 99; // 50 + 50 * 99 = 5,000 directories
constexpr int LargeDirectoryFiles = 50'000;

TTempDir& BenchDir() {
    static TTempDir dir;
    return dir;
}

// 200,000 entries in 5,000 directories of two levels; the first folder holds
// 50,000 files, the other 4,949 share the rest; files of one directory stand
// together. Their sizes differ (the data is not there; nothing reads it).
const std::string& LargeArchive() {
    static const std::string file = [] {
        TSprBuilder b;
        std::vector<std::uint32_t> folders;
        for (int g = 0; g < Groups; ++g) {
            const auto group = b.AddDir("gruppe" + std::to_string(g));
            for (int f = 0; f < FoldersPerGroup; ++f)
                folders.push_back(b.AddDir("ordner" + std::to_string(f), group));
        }
        const auto rest = std::size_t(Entries - LargeDirectoryFiles);
        const std::size_t others = folders.size() - 1;
        int entry = 0;
        const auto add = [&](std::uint32_t Folder) {
            const auto index = b.AddFile(Folder, "datei_" + std::to_string(entry), ".dat", "");
            b.File(index).UnpackedSize = std::uint32_t(entry) * 2654435761u % 1'000'000;
            ++entry;
        };
        while (entry < LargeDirectoryFiles)
            add(folders[0]);
        for (std::size_t k = 0; k < others; ++k) {
            const std::size_t count = rest / others + (k < rest % others ? 1 : 0);
            for (std::size_t i = 0; i < count; ++i)
                add(folders[k + 1]);
        }
        const std::string name = BenchDir().File("large.spr");
        b.Write(name);
        return name;
    }();
    return file;
}

// The archive of reader_bench.
const std::string& MillionArchive() {
    static const std::string file = [] {
        const std::string name = BenchDir().File("million.spr");
        WriteMillionArchive(name);
        return name;
    }();
    return file;
}

// One directory with Count subdirectories, one file in each.
std::string WideArchive(int Count) {
    TSprBuilder b;
    const auto wide = b.AddDir("breit");
    for (int k = 0; k < Count; ++k)
        b.AddFile(b.AddDir("unter" + std::to_string(k), wide), "datei", ".dat", "");
    const std::string name = BenchDir().File("wide" + std::to_string(Count) + ".spr");
    b.Write(name);
    return name;
}

// A chain of Levels folders, each the only one in the one above it, with
// Files files at its bottom: every path is too long to extract and is shown
// shortened.
std::string ChainArchive(int Levels, int Files) {
    TSprBuilder b;
    std::uint32_t folder = SprNoParent;
    for (int level = 0; level < Levels; ++level)
        folder = b.AddDir("ordner", folder);
    for (int i = 0; i < Files; ++i)
        b.AddFile(folder, "datei" + std::to_string(i), ".txt", "");
    const std::string name = BenchDir().File("chain" + std::to_string(Levels) + ".spr");
    b.Write(name);
    return name;
}

// 20,000 small stored entries (200 to 3,800 bytes) in 500 folders, the
// archive of bench/extract_vs_tar.sh.
const std::string& ExtractArchive() {
    static const std::string file = [] {
        constexpr int Files = 20'000, Folders = 500;
        TSprBuilder b;
        std::vector<std::uint32_t> folders;
        for (int d = 0; d < Folders; ++d)
            folders.push_back(b.AddDir("ordner" + std::to_string(d)));
        for (int i = 0; i < Files; ++i) {
            std::string content(200 + std::size_t(i % 37) * 100, '\0');
            for (std::size_t k = 0; k < content.size(); ++k)
                content[k] = char('a' + (k * 7 + std::size_t(i)) % 26);
            b.AddFile(folders[std::size_t(i % Folders)], "datei" + std::to_string(i), ".txt",
                      content);
        }
        const std::string name = BenchDir().File("extract.spr");
        b.Write(name);
        return name;
    }();
    return file;
}

// Answers the open dialog with one file name and the folder dialog with one
// folder, every time.
class TOpenAnswer : public TUiPrompts {
  public:
    explicit TOpenAnswer(const std::string& FileName)
        : FFileName(QString::fromStdString(FileName)) {}
    void SetFolder(const std::string& Folder) { FFolder = QString::fromStdString(Folder); }
    // A hostile archive is loaded with a warning about its damage.
    void AllowWarnings() { FWarningsAllowed = true; }
    bool ExecuteFileDialog(TFileDialog& Dialog) override {
        Dialog.SetFileName(FFileName);
        return true;
    }
    bool ExecuteFolderDialog(TPBFolderDialog& Dialog) override {
        Dialog.SetFolder(FFolder);
        return !FFolder.isEmpty();
    }
    // The check's verdict on a whole archive is the one message expected.
    void ShowMessage(const QString& Text) override {
        if (Text != QLatin1String("Keine Fehler gefunden."))
            qFatal("%s", qPrintable(Text));
    }
    void ShowWarning(const QString& Text) override {
        if (!FWarningsAllowed)
            qFatal("%s", qPrintable(Text));
    }
    void ShowError(const QString& Text) override { qFatal("%s", qPrintable(Text)); }
    // The folders extracted into are made first and empty: nothing to ask.
    QString Ask(const QString& Text, const QStringList&) override {
        qFatal("%s", qPrintable(Text));
    }

  private:
    QString FFileName;
    QString FFolder;
    bool FWarningsAllowed = false;
};

// The window as the program shows it, opening FileName through "Öffnen".
class TLoadedWindow {
  public:
    explicit TLoadedWindow(const std::string& FileName) : FAnswer(FileName), FScope(FAnswer) {
        frmMain = new TfrmMain;
        frmMain->show();
        QCoreApplication::processEvents();
    }
    ~TLoadedWindow() { delete frmMain; }
    TLoadedWindow(const TLoadedWindow&) = delete;
    TLoadedWindow& operator=(const TLoadedWindow&) = delete;

    void Load() { frmMain->ffnen1->Action()->trigger(); }
    // Into Folder, made first, as a folder chosen in the dialog exists.
    void ExtractAll(const std::string& Folder) {
        std::filesystem::create_directories(Folder);
        FAnswer.SetFolder(Folder);
        frmMain->Allfiles1->Action()->trigger();
    }
    void Check() { frmMain->Archivprfen1->Action()->trigger(); }
    void AllowWarnings() { FAnswer.AllowWarnings(); }

  private:
    TOpenAnswer FAnswer;
    TUiPromptsScope FScope;
};

double Seconds(std::chrono::steady_clock::duration Duration) {
    return std::chrono::duration<double>(Duration).count();
}

// Processor time of the whole process, all its threads.
double CpuSeconds() {
    return double(std::clock()) / CLOCKS_PER_SEC;
}

std::size_t ListArchive(const std::string& FileName) {
    TSprReader reader;
    reader.OpenArchive(TDiskName(FileName));
    std::size_t bytes = 0;
    for (int i = 0; i < reader.FileCount(); ++i)
        bytes += reader.GetFilePath(i).Bytes().size() + reader.GetFileSize(i);
    return bytes;
}

// The iteration time is the window's load; the counters give the bare
// listing measured in the same iteration and the ratio of the two.
void BM_LoadAgainstListing(benchmark::State& State) {
    const std::string& file = LargeArchive();
    TLoadedWindow window(file);
    double loadTotal = 0, listingTotal = 0, loadCpu = 0, listingCpu = 0;
    for (auto _ : State) {
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = CpuSeconds();
        benchmark::DoNotOptimize(ListArchive(file));
        const auto t1 = std::chrono::steady_clock::now();
        const double c1 = CpuSeconds();
        window.Load();
        const auto t2 = std::chrono::steady_clock::now();
        const double c2 = CpuSeconds();
        listingTotal += Seconds(t1 - t0);
        loadTotal += Seconds(t2 - t1);
        listingCpu += c1 - c0;
        loadCpu += c2 - c1;
        State.SetIterationTime(Seconds(t2 - t1));
    }
    const double n = double(State.iterations());
    State.counters["listing_ms"] = listingTotal / n * 1000;
    State.counters["load_ms"] = loadTotal / n * 1000;
    State.counters["load/listing"] = loadTotal / listingTotal;
    // On a machine shared with others the processor time says more.
    State.counters["cpu_load/listing"] = loadCpu / listingCpu;
    State.counters["entries"] = frmMain->Reader().FileCount();
}
BENCHMARK(BM_LoadAgainstListing)->UseManualTime()->Unit(benchmark::kMillisecond);

// Selecting the folder of 50,000 files after another one: the list is filled,
// sorted and drawn.
void BM_SelectLargeDirectory(benchmark::State& State) {
    TLoadedWindow window(LargeArchive());
    window.Load();
    TDirNode* group = frmMain->tvDirectories->ArchiveNode()->Child(0);
    TDirNode* large = group->Child(0);
    TDirNode* small = group->Child(1);
    for (auto _ : State) {
        State.PauseTiming();
        frmMain->tvDirectories->SetCurrentNode(small);
        QCoreApplication::processEvents();
        State.ResumeTiming();
        frmMain->tvDirectories->SetCurrentNode(large);
        QCoreApplication::processEvents();
    }
    State.counters["items"] = frmMain->Files().rowCount();
}
BENCHMARK(BM_SelectLargeDirectory)->Unit(benchmark::kMillisecond);

// Sorting the folder of 50,000 files by size, as a click on "Größe" does, and
// drawing it; from the order by name each time.
void BM_SortLargeDirectoryBySize(benchmark::State& State) {
    TLoadedWindow window(LargeArchive());
    window.Load();
    frmMain->tvDirectories->SetCurrentNode(
        frmMain->tvDirectories->ArchiveNode()->Child(0)->Child(0));
    QCoreApplication::processEvents();
    for (auto _ : State) {
        State.PauseTiming();
        frmMain->lvFiles->sortByColumn(TFileListModel::ColName, Qt::AscendingOrder);
        QCoreApplication::processEvents();
        State.ResumeTiming();
        frmMain->lvFiles->sortByColumn(TFileListModel::ColSize, Qt::AscendingOrder);
        QCoreApplication::processEvents();
    }
    State.counters["items"] = frmMain->Files().rowCount();
}
BENCHMARK(BM_SortLargeDirectoryBySize)->Unit(benchmark::kMillisecond);

// Loading one directory with 10,000 and with 20,000 subdirectories: twice the
// subdirectories should cost about twice the time, not four times.
void BM_LoadWideDirectory(benchmark::State& State) {
    const int count = int(State.range(0));
    TLoadedWindow window(WideArchive(count));
    for (auto _ : State)
        window.Load();
    State.counters["per_subdir"] = benchmark::Counter(
        count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoadWideDirectory)->Arg(10'000)->Arg(20'000)->Unit(benchmark::kMillisecond);

// Runs kelvatar-cli as a child process, as a user would, its output thrown
// away.
void RunCli(const QStringList& Arguments) {
    QProcess cli;
    cli.setStandardOutputFile(QProcess::nullDevice());
    cli.setStandardErrorFile(QProcess::nullDevice());
    cli.start(QStringLiteral(KELVATAR_CLI), Arguments);
    if (!cli.waitForFinished(-1) || cli.exitStatus() != QProcess::NormalExit || cli.exitCode() != 0)
        qFatal("kelvatar-cli %s failed", qPrintable(Arguments.join(' ')));
}

// Times Cli and then Window in each iteration, after Prepare; the iteration
// time is the window's, and the counters give both and their ratio.
void TimeAgainstCli(benchmark::State& State, const std::function<void()>& Prepare,
                    const std::function<void()>& Cli, const std::function<void()>& Window) {
    double cliTotal = 0, windowTotal = 0;
    for (auto _ : State) {
        Prepare();
        const auto t0 = std::chrono::steady_clock::now();
        Cli();
        const auto t1 = std::chrono::steady_clock::now();
        Window();
        const auto t2 = std::chrono::steady_clock::now();
        cliTotal += Seconds(t1 - t0);
        windowTotal += Seconds(t2 - t1);
        State.SetIterationTime(Seconds(t2 - t1));
    }
    const double n = double(State.iterations());
    State.counters["cli_ms"] = cliTotal / n * 1000;
    State.counters["window_ms"] = windowTotal / n * 1000;
    State.counters["window/cli"] = windowTotal / cliTotal;
}

// A figure of this process from /proc/self/status, in KiB.
long StatusKiB(const char* Field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(Field))
            return line.mid(qsizetype(std::strlen(Field))).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Forgets the peak so far: the next VmHWM is the peak from now on.
void ResetPeakMemory() {
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

// Run in a child process of its own: the memory that opening File takes, by
// the bare reader or by the window showing it, as the peak above what the
// process held before; printed in KiB.
int MeasureMemory(const std::string& Mode, const std::string& File) {
    const auto report = [](long Base) {
        std::printf("%ld\n", StatusKiB("VmHWM:") - Base);
        return 0;
    };
    if (Mode == "reader") {
        ResetPeakMemory();
        const long base = StatusKiB("VmRSS:");
        TSprReader reader;
        reader.OpenArchive(TDiskName(File));
        return report(base);
    }
    TLoadedWindow window(File);
    if (Mode == "damaged")
        window.AllowWarnings();
    ResetPeakMemory();
    const long base = StatusKiB("VmRSS:");
    const auto start = std::chrono::steady_clock::now();
    window.Load();
    QCoreApplication::processEvents();
    std::fprintf(stderr, "%.2f s\n", Seconds(std::chrono::steady_clock::now() - start));
    return report(base);
}

double ChildMemoryMiB(const char* Mode, const std::string& File) {
    QProcess child;
    child.setStandardErrorFile(QProcess::nullDevice());
    child.start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--memory"), QString::fromLatin1(Mode), QString::fromStdString(File)});
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        qFatal("the memory measurement failed");
    return child.readAllStandardOutput().trimmed().toDouble() / 1024;
}

// Loading archives of many folders: a chain of 150,000 (and 300,000) folders
// with 20,000 files at its bottom, and 300,000 folders side by side with a
// file each. The time, and the memory the window takes against the bound of
// twice the archive's size and 64 MiB, measured once in a process of its own.
void BM_LoadManyFolders(benchmark::State& State) {
    const int folders = int(State.range(1));
    const std::string file =
        State.range(0) == 0 ? ChainArchive(folders, 20'000) : WideArchive(folders);
    TLoadedWindow window(file);
    for (auto _ : State) {
        window.Load();
        QCoreApplication::processEvents();
    }
    const double archive = double(std::filesystem::file_size(file)) / (1 << 20);
    const double shown = ChildMemoryMiB("window", file);
    State.counters["archive_MiB"] = archive;
    State.counters["reader_MiB"] = ChildMemoryMiB("reader", file);
    State.counters["window_MiB"] = shown;
    State.counters["window/bound"] = shown / (2 * archive + 64);
}
BENCHMARK(BM_LoadManyFolders)
    ->ArgNames({"wide", "folders"})
    ->Args({0, 150'000})
    ->Args({0, 300'000})
    ->Args({1, 300'000})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// The iteration time is the window loading and drawing 1,000,000 entries; the
// counters give kelvatar-cli list of the same archive (a whole process, its
// output thrown away), timed in the same iteration, and the ratio; then the
// memory of each, measured once in processes of their own.
void BM_MillionAgainstCli(benchmark::State& State) {
    const std::string& file = MillionArchive();
    TLoadedWindow window(file);
    TimeAgainstCli(
        State, [] {},
        [&] {
            RunCli({QStringLiteral("list"), QString::fromStdString(file)});
        },
        [&] {
            window.Load();
            QCoreApplication::processEvents();
        });
    const double reader = ChildMemoryMiB("reader", file);
    const double shown = ChildMemoryMiB("window", file);
    State.counters["reader_MiB"] = reader;
    State.counters["window_MiB"] = shown;
    State.counters["window/reader_mem"] = shown / reader;
}
BENCHMARK(BM_MillionAgainstCli)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// One keystroke in the filter box over 1,000,000 entries: the first letter
// (every entry matches), a later one (a thousand match), and one after which
// nothing matches. The iteration time is what the keystroke holds up typing
// for; the search runs on its own thread, and the counter result_ms gives the
// time until its result stands in the list, drawn.
void BM_FilterKeystroke(benchmark::State& State) {
    static const char* const Typed[] = {"d", "datei_123", "datei_123x"};
    const QString typed = QString::fromLatin1(Typed[State.range(0)]);
    TLoadedWindow window(MillionArchive());
    window.Load();
    QCoreApplication::processEvents();
    double resultTotal = 0;
    const auto settle = [] {
        while (frmMain->Filtering())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents();
    };
    for (auto _ : State) {
        State.PauseTiming();
        frmMain->edFilter->setText(typed.chopped(1));
        settle();
        State.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        frmMain->edFilter->setText(typed);
        QCoreApplication::processEvents();
        State.PauseTiming();
        settle();
        resultTotal += Seconds(std::chrono::steady_clock::now() - t0);
        State.ResumeTiming();
    }
    State.SetLabel(typed.toStdString());
    State.counters["matches"] = frmMain->Files().rowCount();
    State.counters["result_ms"] = resultTotal / double(State.iterations()) * 1000;
}
BENCHMARK(BM_FilterKeystroke)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The iteration time is the window's extract-all of the loaded archive, with
// its panel following the run's ticks and a message-loop pass at each; the
// counters give kelvatar-cli extract of the same archive into a fresh folder,
// timed in the same iteration, and the ratio of the two.
void BM_ExtractAllAgainstCli(benchmark::State& State) {
    const std::string& file = ExtractArchive();
    TLoadedWindow window(file);
    window.Load();
    const std::filesystem::path cliOut = BenchDir().Path() / "cli-out";
    const std::filesystem::path windowOut = BenchDir().Path() / "window-out";
    TimeAgainstCli(
        State,
        [&] {
            std::filesystem::remove_all(cliOut);
            std::filesystem::remove_all(windowOut);
        },
        [&] {
            RunCli({QStringLiteral("extract"), QStringLiteral("-C"),
                    QString::fromStdString(cliOut.string()), QString::fromStdString(file)});
        },
        [&] { window.ExtractAll(windowOut.string()); });
    State.counters["entries"] = frmMain->Reader().FileCount();
}
BENCHMARK(BM_ExtractAllAgainstCli)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// One packed entry of 1 GiB of text, which takes seconds to write.
const std::string& HugeArchive() {
    static const std::string file = [] {
        std::string text;
        text.reserve(std::size_t(1) << 30);
        for (int line = 0; text.size() < (std::size_t(1) << 30); ++line)
            text += "Zeile " + std::to_string(line) + ": Der Zwerg zählt die Schätze.\n";
        text.resize(std::size_t(1) << 30);
        TSprBuilder b;
        b.AddPackedPath("gross\\text.txt", text);
        const std::string name = BenchDir().File("huge.spr");
        b.Write(name);
        return name;
    }();
    return file;
}

// From Esc, pressed 300 ms into extract-all of a packed entry of 1 GiB, to
// the end of the run: the entry cut off, its file removed, the window back.
void BM_EscInsideALargeEntry(benchmark::State& State) {
    TLoadedWindow window(HugeArchive());
    window.Load();
    const std::filesystem::path out = BenchDir().Path() / "huge-out";
    for (auto _ : State) {
        std::filesystem::remove_all(out);
        std::chrono::steady_clock::time_point pressed;
        QTimer::singleShot(300, frmMain, [&] {
            pressed = std::chrono::steady_clock::now();
            QTest::keyClick(frmMain->lvFiles, Qt::Key_Escape);
        });
        window.ExtractAll(out.string());
        const auto ended = std::chrono::steady_clock::now();
        if (!frmMain->StatusBar1->Notice().endsWith(QStringLiteral("unvollständig und entfernt"))) {
            State.SkipWithError("the run was not cut off inside the entry");
            break;
        }
        State.SetIterationTime(Seconds(ended - pressed));
    }
}
BENCHMARK(BM_EscInsideALargeEntry)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// Entries of the preview's limit, one per view: text stored and packed,
// binary bytes, and a picture of 2048 x 2048 pixels as BMP (16 MiB) and as
// PNG.
const std::string& PreviewArchive() {
    static const std::string file = [] {
        std::string text;
        for (int line = 0; text.size() < PreviewLimit; ++line)
            text += "Zeile " + std::to_string(line) + ": Der Zwerg zählt die Schätze.\n";
        text.resize(PreviewLimit);
        std::string binary(PreviewLimit, '\0');
        std::uint32_t state = 1;
        for (char& c : binary) {
            state = state * 1664525 + 1013904223;
            c = char(state >> 24);
        }
        QImage image(2048, 2048, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb(x / 8, y / 8, (x ^ y) & 0xFF));
        const auto encoded = [&image](const char* Format) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, Format);
            return bytes.toStdString();
        };
        TSprBuilder b;
        b.AddPath("vorschau\\text.txt", text);
        b.AddPackedPath("vorschau\\gepackt.txt", text);
        b.AddPath("vorschau\\daten.bin", binary);
        b.AddPath("vorschau\\bild.bmp", encoded("bmp"));
        b.AddPath("vorschau\\bild.png", encoded("png"));
        const std::string name = BenchDir().File("preview.spr");
        b.Write(name);
        return name;
    }();
    return file;
}

// From F3 to the drawn preview: the entry read, its view chosen and filled,
// and the preview drawn.
void BM_Preview(benchmark::State& State) {
    TLoadedWindow window(PreviewArchive());
    window.Load();
    const int entry = int(State.range(0));
    frmMain->tvDirectories->SetCurrentNode(frmMain->tvDirectories->ArchiveNode()->Child(0));
    TFileListModel& files = frmMain->Files();
    for (int row = 0; row < files.rowCount(); ++row)
        if (files.EntryAt(row) == entry)
            frmMain->lvFiles->selectionModel()->setCurrentIndex(
                files.index(row, 0),
                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    for (auto _ : State) {
        frmMain->Vorschau1->Action()->trigger();
        frmMain->frmPreview->repaint();
    }
    State.SetLabel(frmMain->Reader().GetFilePath(entry).Bytes());
    State.counters["MiB"] = double(frmMain->Reader().GetFileSize(entry)) / (1 << 20);
}
BENCHMARK(BM_Preview)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// 1,000 packed entries of 64 KiB of text, 64 MiB in all: a check that
// unpacks rather than copies.
const std::string& PackedArchive() {
    static const std::string file = [] {
        TSprBuilder b;
        const auto folder = b.AddDir("gepackt");
        std::string text;
        for (int line = 0; text.size() < 64 * 1024; ++line)
            text += "Zeile " + std::to_string(line) + ": Der Zwerg zählt die Schätze.\n";
        text.resize(64 * 1024);
        for (int i = 0; i < 1000; ++i) {
            text[std::size_t(i) % text.size()] = char('a' + i % 26);
            b.AddPackedFile(folder, "datei" + std::to_string(i), ".txt", text);
        }
        const std::string name = BenchDir().File("packed.spr");
        b.Write(name);
        return name;
    }();
    return file;
}

// "Archiv prüfen" through the window, with its panel and message-loop
// passes, against kelvatar-cli test of the same archive: 20,000 small
// stored entries, where the window's work per entry counts most, and 1,000
// packed ones.
void BM_CheckAgainstCli(benchmark::State& State) {
    const std::string& file = State.range(0) == 0 ? ExtractArchive() : PackedArchive();
    TLoadedWindow window(file);
    window.Load();
    TimeAgainstCli(
        State, [] {},
        [&] {
            RunCli({QStringLiteral("test"), QString::fromStdString(file)});
        },
        [&] { window.Check(); });
    State.counters["entries"] = frmMain->Reader().FileCount();
}
BENCHMARK(BM_CheckAgainstCli)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// The offscreen platform warns each time the preview is raised.
void DropRaiseChatter(QtMsgType Type, const QMessageLogContext& Context, const QString& Message) {
    if (Message != QLatin1String("This plugin does not support raise()"))
        qt_message_output(Type, Context, Message);
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(DropRaiseChatter);
    QStandardPaths::setTestModeEnabled(true);
    TApplication application(argc, argv);
    application.SetUp();
    // The recent-files list of these runs stays out of the user's settings.
    TRegistry::SetStorageFolder(QString::fromStdString(BenchDir().File("registry")));
    if (argc == 4 && std::string(argv[1]) == "--memory")
        return MeasureMemory(argv[2], argv[3]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
