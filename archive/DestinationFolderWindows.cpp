// The destination folder on Windows: folders are reached by name, and
// reparse points count as links.
#include "DestinationFolder.h"

#include <fcntl.h>
#include <io.h>
#include <system_error>
#include <windows.h>

namespace fs = std::filesystem;

namespace {

// A name that someone else makes and removes again meanwhile is tried again
// this often before the creation counts as failed.
constexpr int CreateAttempts = 4;
// The longest name, in UTF-16 units.
constexpr std::size_t NameLimit = 255;

// A file made (Handle), refused (Refusal), or neither: the creation error.
struct TCreated {
    // A descriptor of the C runtime, not a Windows HANDLE; whoever receives it has to close it.
    int Handle = -1;
    TCreateRefusal Refusal = TCreateRefusal::None;
};

// Any other error gives None, which ends as a creation error instead of a refusal.
TCreateRefusal NameRefusal(DWORD Error) {
    if (Error == ERROR_FILENAME_EXCED_RANGE)
        return TCreateRefusal::NameTooLong;
    if (Error == ERROR_INVALID_NAME)
        return TCreateRefusal::NameInvalid;
    return TCreateRefusal::None;
}

TFileIdentity IdentityAt(const fs::path& Path) {
    // Access 0 asks for attributes only, so a file that others hold open can be looked at too. The
    // reparse flag opens a link itself instead of its target, and without the backup flag folders
    // could not be opened.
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

// Existing matters only once the name turns out to be taken. Replacing normally takes two rounds:
// the first finds and removes the old file, the second creates the new one.
TCreated CreateIn(const fs::path& Folder, const fs::path& Name, const TFileIdentity& Protected,
                  TExisting Existing) {
    const fs::path path = Folder / Name;
    for (int attempt = 0; attempt < CreateAttempts; ++attempt) {
        // CREATE_NEW fails on a taken name, so nothing is written into a file that is already
        // there.
        const HANDLE handle =
            CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            // On success the descriptor owns the handle and closing it closes both; only after a
            // failed conversion is the handle still ours to close.
            const int descriptor =
                _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
            if (descriptor < 0)
                CloseHandle(handle);
            return {descriptor};
        }
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            return {-1, NameRefusal(error)};
        const DWORD attributes = GetFileAttributesW(path.c_str());
        // The name was taken a moment ago and cannot be looked up now, so the next round tries to
        // create it afresh.
        if (attributes == INVALID_FILE_ATTRIBUTES)
            continue;
        const bool link = attributes & FILE_ATTRIBUTE_REPARSE_POINT;
        const bool folder = attributes & FILE_ATTRIBUTE_DIRECTORY;
        // A real folder is not replaced, whatever Existing says. A link to a folder goes on and is
        // taken off by RemoveDirectoryW, which leaves its target alone.
        if (folder && !link)
            return {};
        // Tested before Keep and Ask, so that the protected file is reported as such in every
        // mode.
        if (Protected.Known && IdentityAt(path) == Protected)
            return {-1, TCreateRefusal::Protected};
        if (Existing == TExisting::Keep)
            return {-1, TCreateRefusal::Kept};
        if (Existing == TExisting::Ask)
            return {-1, TCreateRefusal::Exists};
        // DeleteFileW refuses read-only files.
        if (attributes & FILE_ATTRIBUTE_READONLY)
            SetFileAttributesW(path.c_str(), attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
        const bool removed = folder ? RemoveDirectoryW(path.c_str()) : DeleteFileW(path.c_str());
        if (!removed && GetLastError() != ERROR_FILE_NOT_FOUND)
            return {};
    }
    return {};
}

// Enters Name below Folder, making it when it is missing: false with the
// refusal set when something other than a real folder stands there.
bool EnterOne(const fs::path& Folder, const fs::path& Name, TCreateRefusal& Refusal) {
    const fs::path path = Folder / Name;
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // Someone else may have made the name since the first look; the second look below decides
        // whether it is a folder.
        if (!CreateDirectoryW(path.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
            Refusal = NameRefusal(GetLastError());
            return false;
        }
        attributes = GetFileAttributesW(path.c_str());
    }
    // Refusal stays as it was, None, which tells the callers to raise a creation error.
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    // A link to a folder is turned away too: entries below it would otherwise land wherever it
    // points.
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        Refusal = TCreateRefusal::NotAFolder;
        return false;
    }
    return true;
}

// Runs before anything is made, so that a path refused for its length leaves no folders behind. A
// component of 255 units passes, one of 256 does not.
TCreateRefusal CheckNames(const fs::path& Relative) {
    for (const fs::path& part : Relative)
        if (part.native().size() > NameLimit)
            return TCreateRefusal::NameTooLong;
    return TCreateRefusal::None;
}

} // namespace

std::size_t OpenFolderLimit() {
    return 0;
}

void AllowKernelPathResolution(bool) {}

// No handles are kept: each folder is looked at by name on every file.
struct TDestinationFolder::TState {
    fs::path Root;
    bool Made = false;

    // The folder as the user named it, made when it is missing.
    bool MakeRoot() {
        if (!Made) {
            // Only the outcome counts, so the error codes are dropped. is_directory follows links:
            // unlike the folders below it, the root may be a link. A failure is not remembered,
            // and the next call tries again.
            std::error_code ignored;
            fs::create_directories(Root, ignored);
            Made = fs::is_directory(Root, ignored);
        }
        return Made;
    }

    // For "a/b" this enters Root/a, then Root/a/b. An empty Relative, as for a file at the top,
    // only makes the root. False with Refusal still None means that the system failed.
    bool EnterFolder(const fs::path& Relative, TCreateRefusal& Refusal) {
        if (!MakeRoot())
            return false;
        fs::path at = Root;
        for (const fs::path& part : Relative) {
            if (!EnterOne(at, part, Refusal))
                return false;
            at /= part;
        }
        return true;
    }
};

// Creates nothing on disk yet; the root is made with the first file or folder.
TDestinationFolder::TDestinationFolder(const std::string& Folder, const TFileIdentity& Protected)
    : FState(std::make_unique<TState>(TState{PathFromUtf8(Folder)})), FFolder(Folder),
      FProtected(Protected) {}

// Defaulted here, where TState is complete and can be deleted.
TDestinationFolder::~TDestinationFolder() = default;

std::string TDestinationFolder::FullName(const TDiskName& Relative) const {
    return Utf8FromPath(PathFromUtf8(FFolder) / Relative.Path());
}

TCreateRefusal TDestinationFolder::MakeFile(const TDiskName& Name, TExisting Existing,
                                            TFileStream& Out) {
    const fs::path Relative = Name.Path();
    if (const TCreateRefusal refusal = CheckNames(Relative); refusal != TCreateRefusal::None)
        return refusal;
    TCreateRefusal refusal = TCreateRefusal::None;
    if (!FState->EnterFolder(Relative.parent_path(), refusal)) {
        if (refusal != TCreateRefusal::None)
            return refusal;
        throw EFCreateError(FullName(Name));
    }
    const TCreated made =
        CreateIn(FState->Root / Relative.parent_path(), Relative.filename(), FProtected, Existing);
    if (made.Refusal != TCreateRefusal::None)
        return made.Refusal;
    if (made.Handle < 0)
        throw EFCreateError(FullName(Name));
    Out = TFileStream::Adopt(made.Handle);
    return TCreateRefusal::None;
}

TCreateRefusal TDestinationFolder::MakeFolder(const TDiskName& Name) {
    const fs::path Relative = Name.Path();
    if (const TCreateRefusal refusal = CheckNames(Relative); refusal != TCreateRefusal::None)
        return refusal;
    TCreateRefusal refusal = TCreateRefusal::None;
    // Entering every component, the last included, is what makes the folder; one that already
    // exists is a success.
    if (!FState->EnterFolder(Relative, refusal) && refusal == TCreateRefusal::None)
        throw EFCreateError(FullName(Name));
    return refusal;
}

void TDestinationFolder::RemoveFile(const TDiskName& Relative) {
    DeleteFileW((FState->Root / Relative.Path()).c_str());
}

// Unlike MakeFile, this makes no missing folders and reports refusals as exceptions: a name that
// is too long or invalid arrives without a handle and becomes EFCreateError.
TFileStream CreateDestinationFile(const std::string& FileName, const TFileIdentity& Protected) {
    const fs::path path = PathFromUtf8(FileName);
    const fs::path name = path.filename();
    if (name.empty() || name == "." || name == "..")
        throw EFCreateError(FileName);
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const TCreated made = CreateIn(folder, name, Protected, TExisting::Replace);
    if (made.Refusal == TCreateRefusal::Protected)
        throw EFProtectedError(FileName);
    if (made.Handle < 0)
        throw EFCreateError(FileName);
    return TFileStream::Adopt(made.Handle);
}
