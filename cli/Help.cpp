/*
 * Prints the usage texts, which are constants built into the program. Full help goes to stdout
 * through WriteOut, while the short hint after a wrong call goes to stderr. Both look the verb up
 * in one table by its exact name, and the same lookup decides whether a word is a verb at all, so
 * a verb without a row there is not recognised. An empty name stands for the program as a whole,
 * which has its own synopsis and text outside the table. Nothing is kept between calls.
 */
#include "Help.h"

#include "Output.h"

#include <cstdio>

namespace {

// One row of the verb table. The pointers refer to string literals, which live as long as the
// program, so a row owns nothing and can be handed out by address.
struct TVerbHelp {
    const char* Verb;
    // Held without the leading "Aufruf: " and without a final newline, because PrintHelp and
    // PrintUsageHint each put their own text around it. It may span several lines, as for cat.
    const char* Synopsis;
    // Must end with a newline, since PrintHelp adds nothing after it.
    const char* Text;
};

// Serves the program's own help and is also what PrintUsageHint falls back on when it does not
// know the verb.
const char* const ProgramSynopsis = "kelvatar-cli BEFEHL [OPTIONEN] ARCHIV [MUSTER...]";

// The list of commands is written by hand and has to be kept in step with Verbs, including the
// _WIN32 condition around mount and convert. The help command is named here but has no row in
// Verbs, so IsVerb("help") is false.
const char* const ProgramText =
    "Befehle:\n"
    "  list     Einträge mit Größe und Pfad auflisten\n"
    "  info     Variante, Schlüssel und Kopfwerte des Archivs zeigen\n"
    "  cat      Inhalt eines Eintrags auf die Standardausgabe schreiben\n"
    "  extract  Einträge unter einem Ordner entpacken\n"
    "  test     Einträge im Speicher entpacken und beschädigte nennen\n"
#ifndef _WIN32
    "  mount    Archiv als Ordner einhängen, nur zum Lesen (FUSE)\n"
    "  convert  Einträge als tar-, komprimiertes tar- oder zip-Archiv schreiben\n"
#endif
    "  help     Hilfe zu einem Befehl zeigen (kelvatar-cli help BEFEHL)\n"
    "\n"
    "Muster wählen Einträge nach ihrem Pfad, wie list ihn zeigt (/ zwischen den Ordnern):\n"
    "  *        beliebig viele Zeichen eines Namens\n"
    "  ?        ein Zeichen\n"
    "  [a-z]    ein Zeichen aus der Menge; [!a-z] eines, das nicht darin ist;\n"
    "           [*] ein Stern\n"
    "  **       als ganzer Name: beliebig viele Ordner, auch keiner\n"
    "\\ trennt Ordner wie /. Ein Ordnername wählt alles darunter. Ein Muster, das\n"
    "auf keinen Eintrag passt, wird genannt und ergibt am Ende den Rückgabewert 2.\n"
    "\n"
    "Optionen aller Befehle:\n"
    "  -h, --help  Hilfe zum Befehl\n"
    "  --          Ende der Optionen; was folgt, ist Archiv, Muster oder Pfad\n"
    "kelvatar-cli --version zeigt die Version.\n"
    "\n"
    "Rückgabewert: 0 alles in Ordnung; 1 Warnungen (beschädigtes Archiv, beschädigte\n"
    "oder übersprungene Einträge); 2 Fehler (Archiv nicht lesbar, Datei nicht\n"
    "schreibbar, Muster ohne Treffer, falscher Aufruf).\n";

// Lookup goes by name, so the order of the rows has no effect on it. mount and convert are left
// out on Windows under the same condition as their declarations in Commands.h, which makes IsVerb
// false for them there. The options described here repeat by hand those that each verb passes to
// TArguments; a change to one needs the other.
const TVerbHelp Verbs[] = {
    {"list", "kelvatar-cli list [-l | --json] [--] ARCHIV [MUSTER...]",
     "Listet die Einträge des Archivs, oder die von MUSTER gewählten, mit entpackter\n"
     "Größe und Pfad; die letzte Zeile nennt ihre Zahl.\n"
     "\n"
     "  -l, --long  dazu gepackte Größe, Verhältnis (gepackt zu entpackt) und\n"
     "              Methode; die letzte Zeile nennt die Summen\n"
     "  --json      ein JSON-Feld, je Eintrag ein Objekt: index, size, stored,\n"
     "              path (wie im Archiv, mit \\), packed_size, method (null für\n"
     "              gespeicherte Einträge) und damage (null oder kind und reason)\n"
     "\n"
     "Schäden des Archivs und der Einträge werden auf der Fehlerausgabe gemeldet\n"
     "(Rückgabewert 1).\n"},
    {"info", "kelvatar-cli info [--json] [--] ARCHIV",
     "Zeigt Variante, Schlüsselbyte und die Werte des Archivkopfs: Zahl, Lage und\n"
     "Größe der Namens-, Verzeichnis- und Dateitabelle.\n"
     "\n"
     "  --json  dieselben Werte als JSON-Objekt, dazu die Schäden des Archivs\n"},
    {"cat",
     "kelvatar-cli cat [--] ARCHIV PFAD\n"
     "       kelvatar-cli cat --index N [--] ARCHIV",
     "Schreibt den Inhalt eines Eintrags unverändert auf die Standardausgabe.\n"
     "PFAD ist der Pfad, wie list ihn zeigt (\\ geht auch zwischen den Ordnern).\n"
     "\n"
     "  --index N  den Eintrag mit der Nummer N (ab 0, nur Ziffern)\n"},
    {"extract", "kelvatar-cli extract [-C ORDNER] [-k] [-v | -q] [-j N] [--] ARCHIV [MUSTER...]",
     "Entpackt alle Einträge, oder die von MUSTER gewählten, mit ihren Ordnern\n"
     "unter ORDNER; ohne MUSTER auch die leeren Ordner des Archivs. Vorhandene\n"
     "Dateien werden ersetzt. Einträge, deren Pfad aus dem Ordner hinausführt\n"
     "oder über einen Link oder eine Datei statt eines Ordners führt, werden\n"
     "übersprungen (Rückgabewert 1); nach einem Eintrag, der nicht geschrieben\n"
     "werden kann, geht es weiter (Rückgabewert 2).\n"
     "\n"
     "  -C ORDNER        Zielordner, sonst der aktuelle Ordner\n"
     "  -k, --keep       vorhandene Dateien behalten; sie werden gezählt\n"
     "  -v, --verbose    jede Datei nennen, wenn sie geschrieben wird\n"
     "  -q, --quiet      nur Fehler melden, keine Warnungen und keinen Fortschritt\n"
     "  -j, --jobs N     auf N Kernen entpacken (Vorgabe: jeder Kern, den das\n"
     "                   Programm nutzen darf)\n"
     "\n"
     "Auf einem Terminal zeigt die Fehlerausgabe den Fortschritt.\n"},
    {"test", "kelvatar-cli test [-j N] [--] ARCHIV [MUSTER...]",
     "Entpackt jeden Eintrag, oder die von MUSTER gewählten, im Speicher, nennt\n"
     "jeden beschädigten mit Nummer, Pfad und Grund, in der Reihenfolge des\n"
     "Archivs, und zählt sie in der letzten Zeile. Beschädigte Einträge ergeben\n"
     "den Rückgabewert 1.\n"
     "\n"
     "  -j, --jobs N  auf N Kernen entpacken (Vorgabe: jeder Kern, den das\n"
     "                Programm nutzen darf)\n"},
#ifndef _WIN32
    {"mount", "kelvatar-cli mount [-f] [--cache MIB] [--] ARCHIV ORDNER",
     "Hängt das Archiv unter ORDNER ein, nur zum Lesen: seine Ordner und Dateien\n"
     "mit den Namen, unter denen extract sie schreibt; was extract überspringt,\n"
     "fehlt (Warnung beim Einhängen). Jede Datei lässt sich an jeder Stelle lesen,\n"
     "auch von mehreren Programmen zugleich; Größen wie im Archiv, als Zeit die\n"
     "der Archivdatei. Wo ein beschädigter Eintrag nicht weiter gelesen werden\n"
     "kann, schlägt das Lesen mit einem Ein-/Ausgabefehler fehl; der Grund steht im\n"
     "Systemprotokoll (mit -f auf der Fehlerausgabe).\n"
     "\n"
     "  -f, --foreground  im Vordergrund bleiben; Strg+C hängt aus\n"
     "  --cache MIB       Speicher für Wiederaufsetzpunkte gepackter Einträge\n"
     "                    (Vorgabe 48 MiB, genug für 1,3 GiB entpackter Inhalte)\n"
     "\n"
     "Ohne -f kehrt der Befehl zurück, sobald der Ordner eingehängt ist.\n"
     "Aushängen: fusermount3 -u ORDNER.\n"},
    {"convert", "kelvatar-cli convert [--format FORMAT] [-q] [-j N] [--] ARCHIV ZIEL [MUSTER...]",
     "Schreibt alle Einträge, oder die von MUSTER gewählten, mit ihren Ordnern in\n"
     "ein Archiv eines verbreiteten Formats, das die Endung von ZIEL bestimmt:\n"
     ".tar (pax, Namen in UTF-8), .tar.gz oder .tgz, .tar.xz, .tar.zst, .zip.\n"
     "ZIEL - schreibt auf die Standardausgabe und braucht --format. Namen,\n"
     "übersprungene Einträge, Warnungen und Rückgabewerte wie bei extract; als\n"
     "Zeit jeder Datei die der Archivdatei. Es entstehen keine Zwischendateien.\n"
     "\n"
     "  --format FORMAT  tar, tar.gz, tar.xz, tar.zst oder zip, statt der Endung\n"
     "  -q, --quiet      nur Fehler melden\n"
     "  -j, --jobs N     auf N Kernen entpacken (Vorgabe: jeder Kern, den das\n"
     "                   Programm nutzen darf); voraus entpackt wird in\n"
     "                   höchstens 8 MiB je Kern\n"},
#endif
};

// Compares whole names, case included: "list" is found, "List" and "lis" are not. The pointer
// leads into the static table and stays valid; it is null when no row matches, which callers must
// check before using it.
const TVerbHelp* FindVerb(const std::string& Verb) {
    for (const TVerbHelp& help : Verbs)
        if (Verb == help.Verb)
            return &help;
    return nullptr;
}

} // namespace

// Differs from the result of PrintHelp for the empty name: no row has an empty verb, so this gives
// false, while PrintHelp prints the program's help and returns true.
bool IsVerb(const std::string& Verb) {
    return FindVerb(Verb) != nullptr;
}

bool PrintHelp(const std::string& Verb) {
    // Has to come before the lookup, which would find no row for an empty name and turn the
    // program's help into a failure.
    if (Verb.empty()) {
        WriteOut(std::string("Aufruf: ") + ProgramSynopsis + "\n\n" + ProgramText);
        return true;
    }
    const TVerbHelp* help = FindVerb(Verb);
    if (!help)
        return false;
    // The synopsis ends its own line and a blank line sets off the description: for info, "Aufruf:
    // kelvatar-cli info [--json] [--] ARCHIV", an empty line, then the text.
    WriteOut(std::string("Aufruf: ") + help->Synopsis + "\n\n" + help->Text);
    return true;
}

// Unlike PrintHelp, this accepts an unknown or empty verb and still prints something useful. For
// "test" the second line reads "Mehr dazu: kelvatar-cli help test"; for a word that is no verb it
// ends after "help".
void PrintUsageHint(const std::string& Verb) {
    const TVerbHelp* help = FindVerb(Verb);
    std::string text = "Aufruf: ";
    text += help ? help->Synopsis : ProgramSynopsis;
    text += "\nMehr dazu: kelvatar-cli help";
    // Added only for a verb with a row, so that the command suggested to the user is one PrintHelp
    // can answer.
    if (help)
        text += std::string(" ") + help->Verb;
    text += '\n';
    // fputs adds no newline of its own, hence the one appended above. Using stderr keeps the hint
    // out of stdout, where a verb's output may be piped into another program.
    std::fputs(text.c_str(), stderr);
}
