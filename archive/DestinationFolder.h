// Where extracted files are created: below a folder the user chose, or at a
// name the user chose, never through a link, and never over the archive that
// is being read.
#pragma once

#include "FileStream.h"

#include <cstddef>
#include <filesystem>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>

// Why a file below the folder was not created, where that is no error.
enum class TCreateRefusal {
    None,
    // A folder on the way exists but is no real folder (a link, a file).
    NotAFolder,
    // The file there is the protected one, the open archive.
    Protected,
    // A file exists there and existing files are to be kept.
    Kept,
};

class TDestinationFolder {
  public:
    // Folder is taken as the user named it: it may itself be a link. It is
    // created with its missing parents when the first file is made, not
    // before. Protected names the file that must never be replaced.
    TDestinationFolder(const std::string& Folder, const TFileIdentity& Protected);
    ~TDestinationFolder();
    TDestinationFolder(const TDestinationFolder&) = delete;
    TDestinationFolder& operator=(const TDestinationFolder&) = delete;

    // Replace existing files (the default) or keep them.
    void SetKeepExisting(bool Keep) { FKeepExisting = Keep; }

    // Creates the file at Relative below the folder as a new, empty regular
    // file, making the folders on the way. Each folder is entered one
    // component at a time and never through a link. Whatever stands at the
    // file's own name and is no folder (a file, a link, a FIFO, a device) is
    // removed first, never opened or followed. On a refusal Out stays closed;
    // a folder that cannot be made, or a folder where the file goes, is the
    // creation error (EFCreateError).
    TCreateRefusal MakeFile(const std::filesystem::path& Relative, TFileStream& Out);

  private:
    // A handle on the folder at Relative (empty: the folder itself), or -1
    // with Refusal set.
    int EnterFolder(const std::filesystem::path& Relative, TCreateRefusal& Refusal);
    int RootHandle();
    std::string FullName(const std::filesystem::path& Relative) const;

    std::string FFolder;
    TFileIdentity FProtected;
    bool FKeepExisting = false;
    int FRoot = -1;
    // The folders entered last, by relative path, most recent first. Archives
    // hold many files per folder in a row; a handle each is kept for the
    // last few hundred only, since an archive may hold far more folders than
    // a process may have files open.
    std::size_t FOpenFolderLimit;
    using TOpenFolders = std::list<std::pair<std::string, int>>;
    TOpenFolders FOpenFolders;
    std::unordered_map<std::string, TOpenFolders::iterator> FOpenFolderIndex;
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
