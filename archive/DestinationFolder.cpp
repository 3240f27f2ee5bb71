#include "DestinationFolder.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <system_error>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef __linux__
#include <linux/openat2.h>
#include <sys/syscall.h>
#endif

namespace fs = std::filesystem;

namespace {

// Handles kept on the folders entered last: a quarter of the files the
// process may have open, within these bounds.
constexpr std::size_t FewestOpenFolders = 64;
constexpr std::size_t MostOpenFolders = 1024;

std::size_t OpenFolderLimit() {
#ifndef _WIN32
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        return std::clamp<std::size_t>(std::size_t(limit.rlim_cur / 4), FewestOpenFolders,
                                       MostOpenFolders);
#endif
    return FewestOpenFolders;
}
// A name that someone else makes and removes again meanwhile is tried again
// this often before the creation counts as failed.
constexpr int CreateAttempts = 4;

// A file made (Handle), refused (Refusal), or neither: the creation error.
struct TCreated {
    int Handle = -1;
    TCreateRefusal Refusal = TCreateRefusal::None;
};

#ifdef _WIN32
using TPlace = fs::path; // folders are reached by name; reparse points count as links

TFileIdentity IdentityAt(const fs::path& Path) {
    const HANDLE handle = CreateFileW(
        Path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return {};
    BY_HANDLE_FILE_INFORMATION info;
    const bool known = GetFileInformationByHandle(handle, &info);
    CloseHandle(handle);
    if (!known)
        return {};
    return {info.dwVolumeSerialNumber,
            std::uint64_t(info.nFileIndexHigh) << 32 | info.nFileIndexLow, true};
}

TCreated CreateIn(const fs::path& Folder, const fs::path& Name, const TFileIdentity& Protected,
                  bool Keep) {
    const fs::path path = Folder / Name;
    for (int attempt = 0; attempt < CreateAttempts; ++attempt) {
        const HANDLE handle =
            CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            const int descriptor =
                _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
            if (descriptor < 0)
                CloseHandle(handle);
            return {descriptor};
        }
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            return {};
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            continue;
        const bool link = attributes & FILE_ATTRIBUTE_REPARSE_POINT;
        const bool folder = attributes & FILE_ATTRIBUTE_DIRECTORY;
        if (folder && !link)
            return {};
        if (Protected.Known && IdentityAt(path) == Protected)
            return {-1, TCreateRefusal::Protected};
        if (Keep)
            return {-1, TCreateRefusal::Kept};
        if (attributes & FILE_ATTRIBUTE_READONLY)
            SetFileAttributesW(path.c_str(), attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
        const bool removed = folder ? RemoveDirectoryW(path.c_str()) : DeleteFileW(path.c_str());
        if (!removed && GetLastError() != ERROR_FILE_NOT_FOUND)
            return {};
    }
    return {};
}

// Enters Name below Folder, making it when it is missing: false with
// NotAFolder when something other than a real folder stands there.
bool EnterOne(const fs::path& Folder, const fs::path& Name, TCreateRefusal& Refusal) {
    const fs::path path = Folder / Name;
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        if (!CreateDirectoryW(path.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
        attributes = GetFileAttributesW(path.c_str());
    }
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        Refusal = TCreateRefusal::NotAFolder;
        return false;
    }
    return true;
}
#else
// Exists tells that something was seen at the name just now, so that the
// first attempt to create can be left out.
TCreated CreateIn(int Folder, const char* Name, const TFileIdentity& Protected, bool Keep,
                  bool Exists) {
    for (int attempt = 0; attempt < CreateAttempts; ++attempt) {
        if (!Exists || attempt > 0) {
            const int handle =
                ::openat(Folder, Name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (handle >= 0)
                return {handle};
            if (errno == EINTR)
                continue;
            if (errno != EEXIST)
                return {};
        }
        // Something stands there: look at it without following it.
        struct stat status {};
        if (::fstatat(Folder, Name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT)
                continue;
            return {};
        }
        if (S_ISDIR(status.st_mode))
            return {};
        if (Protected.Known && std::uint64_t(status.st_dev) == Protected.Device &&
            std::uint64_t(status.st_ino) == Protected.Inode)
            return {-1, TCreateRefusal::Protected};
        if (Keep)
            return {-1, TCreateRefusal::Kept};
        // Removed, as tar does: a hard link to a file elsewhere keeps that
        // file unchanged, and a fresh file need not be emptied block by block.
        if (::unlinkat(Folder, Name, 0) != 0 && errno != ENOENT)
            return {};
    }
    return {};
}

#if defined(__linux__) && defined(SYS_openat2)
// Opens Path below Folder in one call, the kernel refusing every symbolic
// link on the way and any way out of Folder; -1 with errno as the system set
// it. ENOSYS (and EPERM from a sandbox) where the kernel has no such call.
int OpenBeneath(int Folder, const char* Path, int Flags, mode_t Mode) {
    open_how how{};
    how.flags = std::uint64_t(Flags);
    how.mode = Flags & O_CREAT ? Mode : 0;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    long handle;
    do
        handle = ::syscall(SYS_openat2, Folder, Path, &how, sizeof how);
    while (handle < 0 && errno == EINTR);
    return int(handle);
}
#else
int OpenBeneath(int, const char*, int, mode_t) {
    errno = ENOSYS;
    return -1;
}
#endif

// Whether the kernel resolves paths without links (Linux 5.6 and later);
// found out by the first call.
std::atomic<bool> ResolveBeneath{true};

// An answer of OpenBeneath that says only that the kernel cannot do it.
bool Unsupported(int Error) {
    return Error == ENOSYS || Error == EPERM || Error == EINVAL || Error == E2BIG;
}

// Opens the folder Name inside At (AT_FDCWD: the current folder) for reading.
int OpenFolder(int At, const char* Name, int Flags = 0) {
    int handle;
    do
        handle = ::openat(At, Name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | Flags);
    while (handle < 0 && errno == EINTR);
    return handle;
}

// Opens the folder Name inside Folder, making it when it is missing; -1 with
// NotAFolder when something other than a real folder stands there.
int EnterOne(int Folder, const char* Name, TCreateRefusal& Refusal) {
    int handle = OpenFolder(Folder, Name, O_NOFOLLOW);
    if (handle < 0 && errno == ENOENT) {
        if (::mkdirat(Folder, Name, 0777) != 0 && errno != EEXIST)
            return -1;
        handle = OpenFolder(Folder, Name, O_NOFOLLOW);
    }
    if (handle < 0 && (errno == ELOOP || errno == ENOTDIR))
        Refusal = TCreateRefusal::NotAFolder;
    return handle;
}

// Enters Relative below Root one component at a time, so that no link on the
// way is followed; -1 as EnterOne.
int WalkFolders(int Root, const fs::path& Relative, TCreateRefusal& Refusal) {
    int handle = -1;
    for (const fs::path& part : Relative) {
        const int next = EnterOne(handle < 0 ? Root : handle, part.c_str(), Refusal);
        if (handle >= 0)
            ::close(handle);
        if (next < 0)
            return -1;
        handle = next;
    }
    return handle;
}
#endif

} // namespace

void AllowKernelPathResolution([[maybe_unused]] bool Allowed) {
#ifndef _WIN32 // Windows has only the one way.
    ResolveBeneath = Allowed;
#endif
}

TDestinationFolder::TDestinationFolder(const std::string& Folder, const TFileIdentity& Protected)
    : FFolder(Folder), FProtected(Protected), FOpenFolderLimit(OpenFolderLimit()) {}

TDestinationFolder::~TDestinationFolder() {
#ifndef _WIN32
    for (const auto& [name, handle] : FOpenFolders)
        ::close(handle);
    if (FRoot >= 0)
        ::close(FRoot);
#endif
}

std::string TDestinationFolder::FullName(const fs::path& Relative) const {
    return Utf8FromPath(PathFromUtf8(FFolder) / Relative);
}

// The folder as the user named it, links and all, made when it is missing.
int TDestinationFolder::RootHandle() {
    if (FRoot >= 0)
        return FRoot;
    std::error_code ignored;
    fs::create_directories(PathFromUtf8(FFolder), ignored);
#ifdef _WIN32
    if (fs::is_directory(PathFromUtf8(FFolder), ignored))
        FRoot = 0;
#else
    FRoot = OpenFolder(AT_FDCWD, FFolder.c_str());
#endif
    return FRoot;
}

int TDestinationFolder::EnterFolder(const fs::path& Relative, TCreateRefusal& Refusal) {
    const int root = RootHandle();
    if (root < 0 || Relative.empty())
        return root;
    const std::string key = Utf8FromPath(Relative);
    if (const auto found = FOpenFolderIndex.find(key); found != FOpenFolderIndex.end()) {
        FOpenFolders.splice(FOpenFolders.begin(), FOpenFolders, found->second);
        return found->second->second;
    }
#ifdef _WIN32
    fs::path at = PathFromUtf8(FFolder);
    for (const fs::path& part : Relative) {
        if (!EnterOne(at, part, Refusal))
            return -1;
        at /= part;
    }
    const int handle = 0;
#else
    // In one call where the kernel refuses links itself; otherwise, or where
    // something is missing or in the way, one component at a time from the
    // folder itself, so that no link on the way is followed.
    int handle = -1;
    if (ResolveBeneath) {
        handle = OpenBeneath(root, key.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC, 0);
        if (handle < 0 && Unsupported(errno))
            ResolveBeneath = false;
    }
    if (handle < 0)
        handle = WalkFolders(root, Relative, Refusal);
    if (handle < 0)
        return -1;
#endif
    FOpenFolders.emplace_front(key, handle);
    FOpenFolderIndex.emplace(key, FOpenFolders.begin());
    if (FOpenFolders.size() > FOpenFolderLimit) {
#ifndef _WIN32
        ::close(FOpenFolders.back().second);
#endif
        FOpenFolderIndex.erase(FOpenFolders.back().first);
        FOpenFolders.pop_back();
    }
    return handle;
}

TCreateRefusal TDestinationFolder::MakeFile(const fs::path& Relative, TFileStream& Out) {
#ifndef _WIN32
    // The common case in one call: the folders exist, nothing stands at the
    // name. Anything else (a folder to make, a file to replace, a link in
    // the way) takes the way below, which tells the cases apart.
    const int root = RootHandle();
    bool exists = false;
    if (root >= 0 && ResolveBeneath) {
        const int handle = OpenBeneath(root, Relative.c_str(),
                                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (handle >= 0) {
            Out = TFileStream::Adopt(handle);
            return TCreateRefusal::None;
        }
        exists = errno == EEXIST;
        if (Unsupported(errno))
            ResolveBeneath = false;
    }
#endif
    TCreateRefusal refusal = TCreateRefusal::None;
    const int folder = EnterFolder(Relative.parent_path(), refusal);
    if (refusal != TCreateRefusal::None)
        return refusal;
    if (folder < 0)
        throw EFCreateError(FullName(Relative));
#ifdef _WIN32
    const TCreated made = CreateIn(PathFromUtf8(FFolder) / Relative.parent_path(),
                                   Relative.filename(), FProtected, FKeepExisting);
#else
    const TCreated made =
        CreateIn(folder, Relative.filename().c_str(), FProtected, FKeepExisting, exists);
#endif
    if (made.Refusal != TCreateRefusal::None)
        return made.Refusal;
    if (made.Handle < 0)
        throw EFCreateError(FullName(Relative));
    Out = TFileStream::Adopt(made.Handle);
    return TCreateRefusal::None;
}

TFileStream CreateDestinationFile(const std::string& FileName, const TFileIdentity& Protected) {
    const fs::path path = PathFromUtf8(FileName);
    const fs::path name = path.filename();
    if (name.empty() || name == "." || name == "..")
        throw EFCreateError(FileName);
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
#ifdef _WIN32
    const TCreated made = CreateIn(folder, name, Protected, false);
#else
    const int handle = OpenFolder(AT_FDCWD, folder.c_str());
    if (handle < 0)
        throw EFCreateError(FileName);
    const TCreated made = CreateIn(handle, name.c_str(), Protected, false, false);
    ::close(handle);
#endif
    if (made.Refusal == TCreateRefusal::Protected)
        throw EFProtectedError(FileName);
    if (made.Handle < 0)
        throw EFCreateError(FileName);
    return TFileStream::Adopt(made.Handle);
}
