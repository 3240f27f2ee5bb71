// The question before a run replaces a file that stands where an entry is to
// be written: "Ersetzen", "Überspringen", "Alle ersetzen", "Alle
// überspringen" or "Abbrechen", through the prompts seam.
#pragma once

#include "SprRun.h"

class TSprReader;

// Asks about File (a disk name) at the place of entry Index of Reader.
TSprReplaceAnswer AskReplace(const TSprReader& Reader, int Index, const TDiskName& File);
