/*
 * Words warnings, errors and notices for stderr and keeps the highest exit code they call for.
 * Single messages pass through Print, which runs BeforeMessage first; warnings collected as text
 * beforehand are printed and counted in one step by PrintWarnings. The free functions supply the
 * wording for archives and entries that verbs put into such messages.
 */
#include "Report.h"

#include "Output.h"
#include "SprReader.h"

#include <algorithm>
#include <charconv>
#include <iterator>

void TReport::Warning(std::string_view Text, bool Raises) {
    // Raised ahead of the quiet check, so a silenced warning still shows in the exit code.
    if (Raises)
        Raise(ExitWarnings);
    if (!FQuiet)
        Print("Warnung: ", Text);
}

void TReport::Error(std::string_view Text) {
    Raise(ExitErrors);
    Print("Fehler: ", Text);
}

void TReport::Note(std::string_view Text) {
    if (!FQuiet)
        Print({}, Text);
}

void TReport::AppendWarning(std::string& Out, std::string_view Text) const {
    if (!FQuiet)
        AppendMessage(Out, "Warnung: ", Text);
}

// Count comes separately because a quiet report leaves Made empty, yet its warnings must still
// raise the exit code.
void TReport::PrintWarnings(std::string_view Made, std::size_t Count) {
    if (Count == 0)
        return;
    Raise(ExitWarnings);
    if (BeforeMessage && !Made.empty())
        BeforeMessage();
    PrintMessages(Made);
}

// The code never falls: a warning (1) after an error (2) leaves 2.
void TReport::Raise(int ExitCode) {
    FExitCode = std::max(FExitCode, ExitCode);
}

void TReport::Print(std::string_view Lead, std::string_view Text) {
    if (BeforeMessage)
        BeforeMessage();
    PrintMessage(Lead, Text);
}

std::string FilesText(std::uint64_t Count) {
    return std::to_string(Count) + (Count == 1 ? " Datei" : " Dateien");
}

void OpenReported(TSprReader& Reader, const std::string& FileName, TReport& Report,
                  bool DamageRaises) {
    Reader.OpenArchive(TDiskName(FileName));
    for (const std::string& damage : Reader.ArchiveDamage())
        Report.Warning("Archiv " + ShortenedName(FileName) + " ist beschädigt: " + damage,
                       DamageRaises);
}

std::string ShownPath(const TSprReader& Reader, int Index) {
    return Reader.DisplayPath(Index).Text();
}

std::string EntryNamed(const TSprReader& Reader, int Index) {
    std::string named;
    AppendEntryNamed(named, ShownPath(Reader, Index), Index);
    return named;
}

void AppendEntryNamed(std::string& Out, std::string_view Path, int Index) {
    if (!Path.empty()) {
        Out += Path;
        return;
    }
    // Room for any 32-bit int, at most 11 characters with its sign, so to_chars cannot run out.
    char number[16];
    Out += "Eintrag ";
    Out.append(number, std::to_chars(number, std::end(number), Index).ptr);
}

std::string EntryErrorText(TSprReader& Reader, int Index, const std::exception& Error) {
    std::string text = Error.what();
    if (dynamic_cast<const EReadError*>(&Error) == nullptr)
        return text;
    try {
        const TSprEntryCheck check = Reader.CheckEntry(Index);
        if (check.Damaged())
            text += " (" + check.Reason + ")";
    } catch (const EStreamError&) {
        // The judgement needs a read as well; the error is told as it is.
    }
    return text;
}
