// Dragging entries out of the list to a file manager or the desktop: they are
// written into a folder of the program's own below the system's temporary
// folder and offered as file URLs, which is how file managers take dropped
// files. Each drag has a sub-folder of its own, which goes when the drag
// ends without a drop, or, after a drop, when the next drag starts (the
// target may still be copying from it: file managers end the drag before they
// copy, and some ask first what to do); the whole folder goes with the
// object, at the program's end.
#pragma once

#include "ArchiveText.h"

#include <QString>
#include <memory>
#include <vector>

class QMimeData;
class QTemporaryDir;
class TSprReader;
struct TSprRunEvents;

class TDragOut {
  public:
    // Entries to drag, written with their paths less Folder: the archive path
    // (Windows-1252, ending in a backslash) of the folder they are dragged
    // from, so that a file lands as itself and a sub-folder with its tree.
    struct TSet {
        TArchivePath Folder;
        std::vector<int> Entries;
    };
    TDragOut();
    ~TDragOut();
    TDragOut(const TDragOut&) = delete;
    TDragOut& operator=(const TDragOut&) = delete;

    // Removes the folders of the drags before, then writes the entries of
    // Reader into a new folder for this drag, telling Events, and returns the
    // files and folders at its top as file URLs. None when nothing could be
    // written or the run was cancelled; the new folder is gone again then.
    std::unique_ptr<QMimeData> Prepare(TSprReader& Reader, const std::vector<TSet>& Sets,
                                       const TSprRunEvents& Events);
    // The folder of the drag prepared last; empty when it is gone.
    const QString& DragFolder() const { return FDragFolder; }
    // The drag whose folder is DragFolder is over: without a drop its folder
    // goes at once.
    void Release(const QString& DragFolder, bool Dropped);

    // The program's folder of dragged files; empty until the first drag.
    QString Folder() const;

  private:
    void Remove(const QString& DragFolder);

    std::unique_ptr<QTemporaryDir> FFolder;
    int FDrags = 0;
    QString FDragFolder;
};
