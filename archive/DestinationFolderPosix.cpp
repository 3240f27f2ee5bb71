// The destination folder on POSIX systems: every folder is reached through a
// handle on the one above it, never through a link.
#include "DestinationFolder.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <list>
#include <memory>
#include <string_view>
#include <sys/resource.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <unordered_map>
#include <vector>
#ifdef __linux__
#include <linux/openat2.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#endif

namespace fs = std::filesystem;

namespace {

// A name that someone else makes and removes again meanwhile is tried again
// this often before the creation counts as failed.
constexpr int CreateAttempts = 4;
// Paths of at most this many components are made in one call from the folder
// itself; deeper ones from the deepest folder kept open, since the kernel
// walks every component again on each call.
constexpr std::size_t OneCallDepth = 32;

// A file made (Handle), refused (Refusal), or neither: the creation error.
struct TCreated {
    int Handle = -1;
    TCreateRefusal Refusal = TCreateRefusal::None;
};

// A failure that only says that the file system takes no such name.
TCreateRefusal NameRefusal(int Error) {
    if (Error == ENAMETOOLONG)
        return TCreateRefusal::NameTooLong;
    if (Error == EILSEQ || Error == EINVAL)
        return TCreateRefusal::NameInvalid;
    return TCreateRefusal::None;
}

// Exists tells that something was seen at the name just now, so that the
// first attempt to create can be left out.
TCreated CreateIn(int Folder, const char* Name, const TFileIdentity& Protected, TExisting Existing,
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
                return {-1, NameRefusal(errno)};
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
        if (Existing == TExisting::Keep)
            return {-1, TCreateRefusal::Kept};
        if (Existing == TExisting::Ask)
            return {-1, TCreateRefusal::Exists};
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
// the refusal set when something other than a real folder stands there or
// the name is not one the file system takes.
int EnterOne(int Folder, const char* Name, TCreateRefusal& Refusal) {
    int handle = OpenFolder(Folder, Name, O_NOFOLLOW);
    if (handle < 0 && errno == ENOENT) {
        if (::mkdirat(Folder, Name, 0777) != 0 && errno != EEXIST) {
            Refusal = NameRefusal(errno);
            return -1;
        }
        handle = OpenFolder(Folder, Name, O_NOFOLLOW);
    }
    if (handle < 0 && (errno == ELOOP || errno == ENOTDIR))
        Refusal = TCreateRefusal::NotAFolder;
    else if (handle < 0)
        Refusal = NameRefusal(errno);
    return handle;
}

// A component longer than a name may be, before the system is asked at all.
// Paths are taken as their text here: a deep path split into its components
// costs an allocation each, on every file.
TCreateRefusal CheckNames(std::string_view Relative) {
    // From each name's start to the last separator within the longest name
    // from there: a few steps however many short names a deep path has.
    for (std::size_t from = 0; Relative.size() - from > NAME_MAX;) {
        const std::size_t slash = Relative.rfind('/', from + NAME_MAX);
        if (slash == std::string_view::npos || slash < from)
            return TCreateRefusal::NameTooLong;
        from = slash + 1;
    }
    return TCreateRefusal::None;
}

// How many bytes A and B have the same from their start, compared in blocks:
// paths entered one after another mostly share all but their last folders.
std::size_t SameStart(std::string_view A, std::string_view B) {
    constexpr std::size_t Block = 256;
    const std::size_t size = std::min(A.size(), B.size());
    std::size_t same = 0;
    while (same + Block <= size && std::memcmp(A.data() + same, B.data() + same, Block) == 0)
        same += Block;
    while (same < size && A[same] == B[same])
        ++same;
    return same;
}

// The folder part of a relative path and its last component.
std::pair<std::string_view, std::string> SplitLast(const std::string& Relative) {
    const std::size_t slash = Relative.rfind('/');
    if (slash == std::string::npos)
        return {{}, Relative};
    return {std::string_view(Relative).substr(0, slash), Relative.substr(slash + 1)};
}

} // namespace

std::size_t OpenFolderLimit() {
    constexpr std::size_t Fewest = 4, Most = 1024;
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        return std::clamp<std::size_t>(std::size_t(limit.rlim_cur / 4), Fewest, Most);
    return Most;
}

void AllowKernelPathResolution(bool Allowed) {
    ResolveBeneath = Allowed;
}

// A folder is reached from the deepest folder kept open on its way, one
// component at a time. Two kinds are kept: the folders used last, most recent
// first (archives hold many files per folder in a row, and the folders just
// above one entered serve the entries that climb the tree again), and
// checkpoints, the folders at every Spacing-th depth, so that a folder is
// never more than Spacing levels below a kept one, whatever order the entries
// come in; Spacing grows as the folders known outnumber the checkpoints the
// handles allow. A kept handle stays valid only while nothing on its way has
// moved: the folders at and above every kept one are known as a tree, each
// watched for being moved or removed, and any such event drops them all. A
// folder's watch is given back once no kept folder lies at or below it, so the
// watches stay as few as the kept folders' ways. A kept folder is found by its
// path's hash and checked against the path through the folders above it, so
// that no path is held per folder. Where nothing can be watched, no folder is
// kept from one file to the next.
struct TDestinationFolder::TState {
    std::string Folder;
    int Root = -1;
    // Of the handles kept, half are checkpoints and the rest the folders used
    // last, less one: a walk holds one of its own besides.
    std::size_t CheckpointLimit = OpenFolderLimit() / 2;
    std::size_t RecentLimit = OpenFolderLimit() - CheckpointLimit - 1;
    // A folder entered, known while it is kept or one below it is known.
    struct TKnown {
        TKnown* Parent = nullptr;
        std::string Name;
        std::size_t Depth = 0;
        int Watched = -1;
        // The folders known directly below it.
        std::size_t Below = 0;
        // Open while kept, with its path's hash.
        int Handle = -1;
        std::size_t Hash = 0;
        bool Checkpoint = false;
        bool Recent = false;
        std::list<TKnown*>::iterator RecentAt;
    };
    // A folder on the path entered: where its path ends, and its hash.
    struct TLevel {
        std::size_t End;
        std::size_t Hash;
    };
    // A known folder by the one above it and its name.
    struct TChild {
        const TKnown* Parent;
        std::string_view Name;
        bool operator==(const TChild&) const = default;
    };
    struct TChildHash {
        std::size_t operator()(const TChild& Child) const {
            return std::hash<const TKnown*>()(Child.Parent) * 31 +
                   std::hash<std::string_view>()(Child.Name);
        }
    };
    // The destination itself, above all known folders.
    TKnown Top;
    std::unordered_map<TChild, std::unique_ptr<TKnown>, TChildHash> Known;
    // The kept folders, by their path's hash and most recent first.
    std::unordered_multimap<std::size_t, TKnown*> Index;
    std::list<TKnown*> Recent;
    std::vector<TKnown*> Checkpoints;
    std::size_t Spacing = 1;
    // The path entered now and its folders. What a path shares with the one
    // before is neither looked at nor hashed again, so that entering a deep
    // path costs the length of what is new in it.
    std::string Path;
    std::vector<TLevel> Way;
    // The known folders of the way entered last, when it was reached: the
    // first Shared folders of the path entered now are these.
    std::vector<TKnown*> LastWay;
    std::size_t Shared = 0;
    int Watch = -1;
    // Watch descriptors by the known folders on them: one folder reached on
    // two ways (a bind mount) has one watch.
    std::unordered_map<int, std::size_t> WatchUses;
    // Watches given back since the events were last read: each leaves one.
    std::size_t Unread = 0;
    bool Moved = false;

    explicit TState(std::string Name) : Folder(std::move(Name)) { Watch = NewWatch(); }
    ~TState() {
        Drop();
        if (Watch >= 0)
            ::close(Watch);
        if (Root >= 0)
            ::close(Root);
    }

    static int NewWatch() {
#ifdef __linux__
        return ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
#else
        return -1;
#endif
    }

    // Forgets every known folder, closing those kept.
    void Drop() {
        for (const auto& [child, known] : Known)
            if (known->Handle >= 0)
                ::close(known->Handle);
        Known.clear();
        Index.clear();
        Recent.clear();
        Checkpoints.clear();
        WatchUses.clear();
        Top.Below = 0;
        LastWay.clear();
    }

    // Reads the events so far: a folder watched has moved or gone, a watch
    // still used is lost, or the queue ran over and may have lost either.
    void Read() {
#ifdef __linux__
        alignas(inotify_event) char events[4096];
        for (ssize_t got; Watch >= 0 && (got = ::read(Watch, events, sizeof events)) > 0;)
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                if (event->mask & (IN_MOVE_SELF | IN_DELETE_SELF | IN_UNMOUNT | IN_Q_OVERFLOW) ||
                    (event->mask & IN_IGNORED && WatchUses.contains(event->wd)))
                    Moved = true;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
#endif
        Unread = 0;
    }

    // Drops every kept folder when one of them, or a folder above one, has
    // moved or gone since the last look; their watches go with them.
    void Look() {
        Read();
        if (Watch >= 0 && !Moved)
            return;
        Drop();
        if (Watch >= 0) {
            ::close(Watch);
            Watch = NewWatch();
        }
        Moved = false;
    }

    // The watch on the folder open at Handle; -1 where it cannot be watched.
    int WatchFolder([[maybe_unused]] int Handle) {
#ifdef __linux__
        if (Watch >= 0) {
            char self[32];
            std::snprintf(self, sizeof self, "/proc/self/fd/%d", Handle);
            const int watched =
                ::inotify_add_watch(Watch, self, IN_MOVE_SELF | IN_DELETE_SELF | IN_ONLYDIR);
            if (watched >= 0) {
                ++WatchUses[watched];
                return watched;
            }
            // Unwatched, a kept folder could be moved away unnoticed.
            ::close(Watch);
            Watch = -1;
        }
#endif
        return -1;
    }

    void Unwatch(int Watched) {
        const auto uses = WatchUses.find(Watched);
        if (Watch < 0 || uses == WatchUses.end() || --uses->second > 0)
            return;
        WatchUses.erase(uses);
#ifdef __linux__
        ::inotify_rm_watch(Watch, Watched);
#endif
        // Each leaves an event; read before they fill the queue, whose
        // running over counts as a move.
        if (++Unread == 4096)
            Read();
    }

    // The folder Name below Parent, open at Handle, known (and watched) from
    // now on.
    TKnown& Enter(TKnown& Parent, std::string_view Name, int Handle) {
        if (const auto found = Known.find(TChild{&Parent, Name}); found != Known.end())
            return *found->second;
        auto known = std::make_unique<TKnown>();
        known->Parent = &Parent;
        known->Name = Name;
        known->Depth = Parent.Depth + 1;
        known->Watched = WatchFolder(Handle);
        TKnown& made = *known;
        Known.emplace(TChild{&Parent, made.Name}, std::move(known));
        ++Parent.Below;
        return made;
    }

    // Lets go of Folder and the folders above it that are neither kept nor
    // have a known folder below.
    void Forget(TKnown* Folder) {
        while (Folder != &Top && Folder->Handle < 0 && Folder->Below == 0) {
            TKnown* parent = Folder->Parent;
            Unwatch(Folder->Watched);
            Known.erase(Known.find(TChild{parent, Folder->Name}));
            --parent->Below;
            Folder = parent;
        }
    }

    // Keeps Folder open at Handle.
    void Hold(TKnown& Folder, int Handle, std::size_t Hash) {
        Folder.Handle = Handle;
        Folder.Hash = Hash;
        Index.emplace(Hash, &Folder);
    }

    // Closes Folder once it is neither one used last nor a checkpoint.
    void Release(TKnown& Folder) {
        if (Folder.Recent || Folder.Checkpoint)
            return;
        ::close(Folder.Handle);
        Folder.Handle = -1;
        for (auto [at, end] = Index.equal_range(Folder.Hash); at != end; ++at)
            if (at->second == &Folder) {
                Index.erase(at);
                break;
            }
        Forget(&Folder);
    }

    // Makes the kept Folder the one used last; the least recent one past the
    // limit is let go.
    void Use(TKnown& Folder) {
        if (Folder.Recent) {
            Recent.splice(Recent.begin(), Recent, Folder.RecentAt);
            return;
        }
        Recent.push_front(&Folder);
        Folder.RecentAt = Recent.begin();
        Folder.Recent = true;
        if (Recent.size() > RecentLimit)
            LetGoLeastRecent();
    }

    void LetGoLeastRecent() {
        TKnown& last = *Recent.back();
        Recent.pop_back();
        last.Recent = false;
        Release(last);
    }

    // The checkpoints that Keeps says to keep stay, the others are let go.
    template <typename TKeeps> void Recheck(TKeeps Keeps) {
        std::vector<TKnown*> kept;
        for (TKnown* checkpoint : Checkpoints)
            if (Keeps(*checkpoint)) {
                kept.push_back(checkpoint);
            } else {
                checkpoint->Checkpoint = false;
                Release(*checkpoint);
            }
        Checkpoints = std::move(kept);
    }

    // The spacing at which the checkpoints of Count folders fit their
    // limit, a power of two so that a wider one keeps a part of them.
    void Space(std::size_t Count) {
        std::size_t spacing = 1;
        while (spacing * CheckpointLimit < Count)
            spacing *= 2;
        if (spacing > Spacing)
            Recheck([&](const TKnown& Checkpoint) { return Checkpoint.Depth % spacing == 0; });
        Spacing = spacing;
    }

    // Past this many known folders (a few times the deepest path an archive
    // may hold), the least recent kept ones go with their ways, then the
    // checkpoints off the way of the one used last.
    void Trim() {
        constexpr std::size_t MostKnown = std::size_t(1) << 16;
        while (Known.size() > MostKnown && Recent.size() > 1)
            LetGoLeastRecent();
        if (Known.size() <= MostKnown)
            return;
        Recheck([&](const TKnown& Checkpoint) {
            const TKnown* below = Recent.empty() ? &Top : Recent.front();
            while (below->Depth > Checkpoint.Depth)
                below = below->Parent;
            return below == &Checkpoint;
        });
    }

    static std::size_t Fold(std::size_t Hash, char Byte) {
        return Hash * 1099511628211u + static_cast<unsigned char>(Byte);
    }

    // Takes Relative as the path entered now: its folders, the end and the
    // hash of each, those it shares with the path before kept from there.
    void Follow(std::string_view Relative) {
        const std::size_t same = SameStart(Relative, Path);
        // The folders that end before the first byte that differs, and the
        // one that ends there in both paths.
        std::size_t levels = std::size_t(
            std::partition_point(Way.begin(), Way.end(),
                                 [&](const TLevel& Level) { return Level.End < same; }) -
            Way.begin());
        if (levels < Way.size() && Way[levels].End == same &&
            (same == Relative.size() || Relative[same] == '/'))
            ++levels;
        Shared = std::min(levels, LastWay.size());
        Way.resize(levels);
        Path.resize(same);
        Path.append(Relative.substr(same));
        if (!Way.empty() && Way.back().End == Path.size())
            return;
        // On from the '/' after the last folder shared.
        std::size_t i = 0, hash = 0;
        if (!Way.empty()) {
            i = Way.back().End + 1;
            hash = Fold(Way.back().Hash, '/');
        }
        for (; i < Path.size(); ++i) {
            if (Path[i] == '/')
                Way.push_back({i, hash});
            hash = Fold(hash, Path[i]);
        }
        Way.push_back({Path.size(), hash});
    }

    // The name of folder K of the path entered now.
    std::string_view Name(std::size_t K) const {
        const std::size_t from = K == 0 ? 0 : Way[K - 1].End + 1;
        return std::string_view(Path).substr(from, Way[K].End - from);
    }

    // Whether Known is the folder at Way[K], K past the folders shared with
    // the way entered last: those above it are named as the path says, up to
    // the shared ones.
    bool IsAt(const TKnown* Known, std::size_t K) const {
        if (Known->Depth != K + 1)
            return false;
        for (; Known->Depth > Shared; Known = Known->Parent, --K)
            if (Known->Name != Name(K))
                return false;
        return Known == (Shared == 0 ? &Top : LastWay[Shared - 1]);
    }

    // The kept folder at Way[K], or none.
    TKnown* KeptAt(std::size_t K) const {
        if (K < Shared)
            return LastWay[K]->Handle >= 0 ? LastWay[K] : nullptr;
        for (auto [kept, end] = Index.equal_range(Way[K].Hash); kept != end; ++kept)
            if (IsAt(kept->second, K))
                return kept->second;
        return nullptr;
    }

    // The folder as the user named it, links and all, made when it is missing.
    int RootHandle() {
        if (Root >= 0)
            return Root;
        std::error_code ignored;
        fs::create_directories(PathFromUtf8(Folder), ignored);
        Root = OpenFolder(AT_FDCWD, Folder.c_str());
        return Root;
    }

    // Enters the folder at Relative from the deepest folder kept open on its
    // way, or from the destination itself, one component at a time, making
    // what is missing: linear in the depth however deep the tree. -1 with
    // Refusal set, or -1 alone for the creation error.
    int EnterFolder(std::string_view Relative, TCreateRefusal& Refusal) {
        const int root = RootHandle();
        if (root < 0 || Relative.empty())
            return root;
        Look();
        Trim();
        // The folders on the way, the deepest kept one looked for first.
        Follow(Relative);
        TKnown* at = &Top;
        std::size_t next = 0; // the first folder on the way still to enter
        for (std::size_t k = Way.size(); k-- > 0;)
            if (TKnown* kept = KeptAt(k)) {
                at = kept;
                Use(*at);
                next = k + 1;
                break;
            }
        // The way from there up, as far as it differs from the one before.
        LastWay.resize(Way.size());
        for (TKnown* up = at; up->Depth > Shared; up = up->Parent)
            LastWay[up->Depth - 1] = up;
        if (next < Way.size())
            Space(Known.size() + Way.size() - next);
        int handle = next == 0 ? root : at->Handle;
        bool held = false; // by the walk alone, kept by no folder
        for (; next < Way.size(); ++next) {
            const std::string_view name = Name(next);
            const int entered = EnterOne(handle, std::string(name).c_str(), Refusal);
            if (entered < 0) {
                if (held)
                    ::close(handle);
                Forget(at);
                LastWay.clear();
                return -1;
            }
            TKnown& below = Enter(*at, name, entered);
            if (held)
                ::close(handle);
            // The last folders on the way are kept for the entries that climb
            // it again; a walk longer than that keeps only the checkpoints.
            const bool recent = Way.size() - next <= RecentLimit;
            const bool checkpoint =
                below.Depth % Spacing == 0 && Checkpoints.size() < CheckpointLimit;
            held = !recent && !checkpoint;
            if (!held)
                Hold(below, entered, Way[next].Hash);
            if (checkpoint) {
                below.Checkpoint = true;
                Checkpoints.push_back(&below);
            }
            if (recent)
                Use(below);
            LastWay[next] = &below;
            handle = entered;
            at = &below;
        }
        return handle;
    }
};

TDestinationFolder::TDestinationFolder(const std::string& Folder, const TFileIdentity& Protected)
    : FState(std::make_unique<TState>(Folder)), FFolder(Folder), FProtected(Protected) {}

TDestinationFolder::~TDestinationFolder() = default;

std::string TDestinationFolder::FullName(const TDiskName& Relative) const {
    return FFolder + (FFolder.ends_with('/') ? "" : "/") + Relative.Utf8();
}

TCreateRefusal TDestinationFolder::MakeFile(const TDiskName& Relative, TExisting Existing,
                                            TFileStream& Out) {
    const std::string& path = Relative.Utf8();
    if (const TCreateRefusal refusal = CheckNames(path); refusal != TCreateRefusal::None)
        return refusal;
    // The common case in one call: the folders exist, nothing stands at the
    // name. Anything else (a folder to make, a file to replace, a link in
    // the way) takes the way below, which tells the cases apart.
    const int root = FState->RootHandle();
    bool exists = false;
    if (root >= 0 && ResolveBeneath &&
        std::size_t(std::count(path.begin(), path.end(), '/')) < OneCallDepth &&
        path.size() < PATH_MAX) {
        const int handle = OpenBeneath(root, path.c_str(),
                                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (handle >= 0) {
            Out = TFileStream::Adopt(handle);
            return TCreateRefusal::None;
        }
        exists = errno == EEXIST;
        if (Unsupported(errno))
            ResolveBeneath = false;
    }
    TCreateRefusal refusal = TCreateRefusal::None;
    const auto [parent, name] = SplitLast(path);
    const int folder = FState->EnterFolder(parent, refusal);
    if (refusal != TCreateRefusal::None)
        return refusal;
    if (folder < 0)
        throw EFCreateError(FullName(Relative));
    const TCreated made = CreateIn(folder, name.c_str(), FProtected, Existing, exists);
    if (made.Refusal != TCreateRefusal::None)
        return made.Refusal;
    if (made.Handle < 0)
        throw EFCreateError(FullName(Relative));
    Out = TFileStream::Adopt(made.Handle);
    return TCreateRefusal::None;
}

TCreateRefusal TDestinationFolder::MakeFolder(const TDiskName& Relative) {
    if (const TCreateRefusal refusal = CheckNames(Relative.Utf8()); refusal != TCreateRefusal::None)
        return refusal;
    TCreateRefusal refusal = TCreateRefusal::None;
    if (FState->EnterFolder(Relative.Utf8(), refusal) < 0 && refusal == TCreateRefusal::None)
        throw EFCreateError(FullName(Relative));
    return refusal;
}

void TDestinationFolder::RemoveFile(const TDiskName& Relative) {
    TCreateRefusal refusal = TCreateRefusal::None;
    const auto [parent, name] = SplitLast(Relative.Utf8());
    const int folder = FState->EnterFolder(parent, refusal);
    if (folder >= 0)
        ::unlinkat(folder, name.c_str(), 0);
}

TFileStream CreateDestinationFile(const std::string& FileName, const TFileIdentity& Protected) {
    const fs::path path = PathFromUtf8(FileName);
    const fs::path name = path.filename();
    if (name.empty() || name == "." || name == "..")
        throw EFCreateError(FileName);
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const int handle = OpenFolder(AT_FDCWD, folder.c_str());
    if (handle < 0)
        throw EFCreateError(FileName);
    const TCreated made = CreateIn(handle, name.c_str(), Protected, TExisting::Replace, false);
    ::close(handle);
    if (made.Refusal == TCreateRefusal::Protected)
        throw EFProtectedError(FileName);
    if (made.Handle < 0)
        throw EFCreateError(FileName);
    return TFileStream::Adopt(made.Handle);
}
