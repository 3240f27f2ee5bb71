// kelvatar-cli: the explorer's archive functions on the command line.
#include "Commands.h"
#include "FileStream.h"

#include <cstdio>
#include <exception>
#include <iostream>
#include <map>

namespace {

const char* const Usage =
    "Aufruf: kelvatar-cli BEFEHL [OPTIONEN] ARCHIV\n"
    "\n"
    "Befehle:\n"
    "  list [--json] ARCHIV    jeden Eintrag mit entpackter Größe und Pfad auflisten\n"
    "  info ARCHIV             Variante, Schlüssel und Kopfwerte des Archivs zeigen\n"
    "  cat --index N ARCHIV    Inhalt von Eintrag N (ab 0) auf die Standardausgabe\n"
    "  extract [-C ORDNER] ARCHIV\n"
    "                          alle Einträge unter ORDNER (sonst dem aktuellen Ordner)\n"
    "                          entpacken; vorhandene Dateien werden überschrieben\n"
    "  test ARCHIV             jeden Eintrag im Speicher entpacken und beschädigte nennen\n"
    "  --help                  diese Hilfe zeigen\n"
    "\n"
    "Rückgabewert: 0 alles in Ordnung, 1 Warnungen oder beschädigte Einträge,\n"
    "2 Fehler (Archiv nicht lesbar, Datei nicht schreibbar, falscher Aufruf).\n";

} // namespace

int main(int argc, char** argv) {
    IgnoreFileSizeSignal();
    const TArgs args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        std::fputs(Usage, args.empty() ? stderr : stdout);
        return args.empty() ? ExitErrors : ExitOk;
    }
    const std::map<std::string, int (*)(const TArgs&)> verbs = {
        {"list", RunList},       {"info", RunInfo}, {"cat", RunCat},
        {"extract", RunExtract}, {"test", RunTest},
    };
    const auto verb = verbs.find(args[0]);
    try {
        if (verb == verbs.end())
            throw EUsageError{"unbekannter Befehl: " + args[0]};
        return verb->second(TArgs(args.begin() + 1, args.end()));
    } catch (const EUsageError& error) {
        std::cerr << "kelvatar-cli: " << error.Message << "\n\n" << Usage;
        return ExitErrors;
    } catch (const std::exception& error) {
        std::cerr << "kelvatar-cli: " << error.what() << "\n";
        return ExitErrors;
    }
}
