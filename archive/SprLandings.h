// Where the entries of an archive land below a destination folder.
#pragma once

#include "EntryPath.h"
#include "SprReader.h"
#include "SprRun.h"

#include <cstdint>
#include <list>
#include <unordered_map>

// Worked out folder by folder: a folder's disk path is made once from its
// parent's, and the few folders made last are kept, so that a run over the
// entries of deep folders costs the length of each name, not of each path.
// The paths are those of EntryPathToDisk on each entry's archive path with
// StripPrefix taken off its front.
class TSprReader::TLandings {
  public:
    explicit TLandings(const TSprReader& Reader, TArchivePath StripPrefix = {});

    // Where the entry lands, or why it is skipped.
    TSprLanding Of(int Index);
    // The same for a folder record; skipped as well when its path does not
    // start with StripPrefix.
    TSprLanding OfFolder(std::uint32_t Dir);
    // The entry's path as DisplayPath gives it, its folder's part kept.
    TArchivePath Shown(int Index);

  private:
    struct TKept {
        std::uint32_t Dir;
        // The folder's path in the archive, and on disk with StripPrefix
        // taken off.
        std::string Archive;
        TDiskPathBuilder Path;
    };
    // Only for folders whose path is at least as long as StripPrefix.
    const TKept& Built(std::uint32_t Dir);
    // Keeps a folder built, letting go of the one used longest ago.
    void Keep(TKept Kept);
    // The entry's folder where Built takes it, else SprNoParent.
    std::uint32_t BuiltDir(int Index) const;

    const TSprReader& FReader;
    const TArchivePath FStripPrefix;
    std::list<TKept> FKept; // most recent first
    std::unordered_map<std::uint32_t, std::list<TKept>::iterator> FIndex;
};
