// Dragging entries out of the list to a file manager or the desktop: they are
// written into a folder of the program's own below the system's temporary
// folder and offered as file URLs, which is how file managers take dropped
// files. The folder goes when the object does, at the program's end.
#pragma once

#include "ExtractRun.h"

#include <QString>
#include <memory>
#include <string>
#include <vector>

class QMimeData;
class QTemporaryDir;
class TSprReader;

class TDragOut {
  public:
    // Entries to drag, written with their paths less Folder: the archive path
    // (Windows-1252, ending in a backslash) of the folder they are dragged
    // from, so that a file lands as itself and a sub-folder with its tree.
    struct TSet {
        TArchivePath Folder;
        std::vector<int> Entries;
    };
    explicit TDragOut(TSprReader& Reader);
    ~TDragOut();
    TDragOut(const TDragOut&) = delete;
    TDragOut& operator=(const TDragOut&) = delete;

    // Writes the entries into a new folder for this drag and returns the
    // files and folders at its top as file URLs; none when nothing could be
    // written. Problems() then tells what was not written, or written
    // damaged. The reader's events are its own meanwhile and given back
    // afterwards.
    std::unique_ptr<QMimeData> Prepare(const std::vector<TSet>& Sets);
    const std::vector<TRunProblem>& Problems() const { return FProblems; }

    // The program's folder of dragged files; empty until the first drag.
    QString Folder() const;

  private:
    TSprReader& FReader;
    std::unique_ptr<QTemporaryDir> FFolder;
    int FDrags = 0;
    std::vector<TRunProblem> FProblems;
};
