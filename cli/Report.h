// What a verb tells the user on stderr about an archive and its entries, and
// the exit code that follows from it. The judgements are the reader's; this
// only words and counts them.
#pragma once

#include "Commands.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

class TSprReader;

class TReport {
  public:
    // Quiet leaves out everything but errors; the exit code stays the same.
    explicit TReport(bool Quiet = false) : FQuiet(Quiet) {}

    // "Warnung: " and the text; unless Raises is false, the exit code
    // becomes at least 1.
    void Warning(std::string_view Text, bool Raises = true);
    // "Fehler: " and the text; the exit code becomes 2.
    void Error(std::string_view Text);
    // A plain notice; the exit code stays.
    void Note(std::string_view Text);
    void Raise(int ExitCode);
    // A warning as Warning prints it (nothing when quiet), appended to Out;
    // PrintWarnings prints Count warnings so made, together and in their
    // order, as Warning would print each. For warnings made on several
    // threads.
    void AppendWarning(std::string& Out, std::string_view Text) const;
    void PrintWarnings(std::string_view Made, std::size_t Count);
    int ExitCode() const { return FExitCode; }

    // Called before each message that is printed (to clear a progress line).
    std::function<void()> BeforeMessage;

  private:
    void Print(std::string_view Lead, std::string_view Text);

    bool FQuiet;
    int FExitCode = ExitOk;
};

// "1 Datei", "3 Dateien".
std::string FilesText(std::uint64_t Count);

// Opens the archive and warns of what is wrong with it as a whole; with
// DamageRaises false the warnings leave the exit code, for a verb that judges
// only the entry it works on.
void OpenReported(TSprReader& Reader, const std::string& FileName, TReport& Report,
                  bool DamageRaises = true);

// An entry's path as text output shows it: decoded, '/' between folders,
// shortened when it is too long to be a path.
std::string ShownPath(const TSprReader& Reader, int Index);
// The entry as a message names it: its shown path, or its number where the
// path is empty (a record that names nothing).
std::string EntryNamed(const TSprReader& Reader, int Index);
// The same for the entry Index whose shown path is Path, appended to Out.
void AppendEntryNamed(std::string& Out, std::string_view Path, int Index);

// The message of an error that ended the work on an entry. A read error says
// nothing of why; the reader's judgement of the entry may, and is added.
std::string EntryErrorText(TSprReader& Reader, int Index, const std::exception& Error);
