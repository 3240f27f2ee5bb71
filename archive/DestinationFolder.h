// Where extracted files are created: below a folder the user chose, or at a
// name the user chose, never through a link, and never over the archive that
// is being read. One header; the ways of the systems are in
// DestinationFolderPosix.cpp and DestinationFolderWindows.cpp.
#pragma once

#include "FileStream.h"

#include <filesystem>
#include <memory>
#include <string>

// Why a file below the folder was not created, where that is no error.
enum class TCreateRefusal {
    None,
    // A folder on the way exists but is no real folder (a link, a file).
    NotAFolder,
    // The file there is the protected one, the open archive.
    Protected,
    // A file exists there and existing files are to be kept.
    Kept,
    // A file exists there and the caller wants to be asked; nothing changed.
    Exists,
    // A component is longer than the file system's names may be.
    NameTooLong,
    // The file system takes no name like this one.
    NameInvalid,
};

// What becomes of a file that stands at the name of one to be created.
enum class TExisting { Replace, Keep, Ask };

class TDestinationFolder {
  public:
    // Folder is taken as the user named it: it may itself be a link. It is
    // created with its missing parents when the first file is made, not
    // before. Protected names the file that must never be replaced.
    TDestinationFolder(const std::string& Folder, const TFileIdentity& Protected);
    ~TDestinationFolder();
    TDestinationFolder(const TDestinationFolder&) = delete;
    TDestinationFolder& operator=(const TDestinationFolder&) = delete;

    // Relative names are '/'-separated, as EntryPathToDisk gives them.
    // Creates the file at Relative below the folder as a new, empty regular
    // file, making the folders on the way. Each folder is entered one
    // component at a time and never through a link; a folder handle kept
    // from before is used only while it is still the folder at its name.
    // Whatever stands at the file's own name and is no folder (a file, a
    // link, a FIFO, a device) is removed first, never opened or followed,
    // unless Existing says to keep it or to ask. On a refusal Out stays
    // closed; a folder that cannot be made, or a folder where the file goes,
    // is the creation error (EFCreateError).
    TCreateRefusal MakeFile(const TDiskName& Relative, TExisting Existing, TFileStream& Out);
    // Makes the folder at Relative with the folders on the way.
    TCreateRefusal MakeFolder(const TDiskName& Relative);
    // Removes the file at Relative that MakeFile made (an entry cut off).
    void RemoveFile(const TDiskName& Relative);
    // The file's name for messages.
    std::string FullName(const TDiskName& Relative) const;

  private:
    // The system's own state: handles, the folders kept open.
    struct TState;
    std::unique_ptr<TState> FState;
    std::string FFolder;
    TFileIdentity FProtected;
};

// Where the kernel can resolve a path below a folder without following any
// link (openat2 on Linux), a file in an existing folder is made in one call;
// elsewhere, and after AllowKernelPathResolution(false), every folder is
// entered one component at a time. The two ways must agree; tests run both.
void AllowKernelPathResolution(bool Allowed);

// Creates one file at FileName, a name the user chose (its folder may be
// reached through links), as a new, empty regular file: whatever stands at
// that name and is no folder is removed first, never opened or followed. A
// folder there is EFCreateError; the Protected file is EFProtectedError.
TFileStream CreateDestinationFile(const std::string& FileName, const TFileIdentity& Protected);

// The folder handles a destination keeps open at most: a quarter of the files
// the process may open, no fewer than a few and no more than 1,024.
std::size_t OpenFolderLimit();
