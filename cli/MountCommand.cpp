// mount: the archive as a read-only FUSE file system, its folders and files
// where extraction would write them, read at any offset.
#define FUSE_USE_VERSION 312

#include "Arguments.h"
#include "Help.h"
#include "MountTree.h"
#include "Output.h"
#include "PrefaultedMemory.h"
#include "Report.h"
#include "SprEntryAccess.h"
#include "SprLandings.h"
#include "SprReader.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fuse_lowlevel.h>
#include <memory>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>
#include <vector>

namespace {

const TOption ForegroundOption{'f', "foreground", false};
const TOption CacheOption{0, "cache", true};

// Nothing in the mount changes while it stands, so the kernel may keep every
// name and attribute as long as it likes.
constexpr double Forever = 24 * 60 * 60;

struct TMount {
    TSprReader Reader;
    TMountTree Tree;
    TPrefaultedMemory PointMemory;
    std::unique_ptr<TSprEntryAccess> Access;
    struct stat Base {};
    bool Foreground = false;
    std::mutex LogLock;
    std::set<int> Logged;

    // Says once per entry why its reads fail: on stderr in the foreground,
    // else to the system log.
    void LogFailure(int Index, const std::string& Why) {
        const std::string text = EntryNamed(Reader, Index) + ": " + Why;
        std::lock_guard lock(LogLock);
        if (!Logged.insert(Index).second)
            return;
        if (Foreground) {
            PrintMessage(text);
            FlushMessages();
        } else
            syslog(LOG_WARNING, "%s", text.c_str());
    }
};

TMount& MountOf(fuse_req_t Request) {
    return *static_cast<TMount*>(fuse_req_userdata(Request));
}

struct stat Attributes(const TMount& Mount, std::uint64_t Inode, const TMountTree::TNode& Node) {
    struct stat st = Mount.Base;
    st.st_ino = Inode;
    if (Node.IsFolder()) {
        st.st_mode = S_IFDIR | 0555;
        st.st_nlink = 2;
    } else {
        st.st_mode = S_IFREG | 0444;
        st.st_nlink = 1;
        st.st_size = off_t(Node.Size);
        st.st_blocks = blkcnt_t((Node.Size + 511) / 512);
    }
    return st;
}

void Lookup(fuse_req_t Request, fuse_ino_t Parent, const char* Name) {
    const TMount& mount = MountOf(Request);
    const std::uint64_t inode = mount.Tree.Lookup(Parent, Name);
    if (inode == 0) {
        fuse_reply_err(Request, ENOENT);
        return;
    }
    fuse_entry_param entry{};
    entry.ino = inode;
    entry.generation = 1;
    entry.attr = Attributes(mount, inode, *mount.Tree.Node(inode));
    entry.attr_timeout = entry.entry_timeout = Forever;
    fuse_reply_entry(Request, &entry);
}

void GetAttr(fuse_req_t Request, fuse_ino_t Inode, fuse_file_info*) {
    const TMount& mount = MountOf(Request);
    const TMountTree::TNode* node = mount.Tree.Node(Inode);
    if (!node) {
        fuse_reply_err(Request, ENOENT);
        return;
    }
    const struct stat st = Attributes(mount, Inode, *node);
    fuse_reply_attr(Request, &st, Forever);
}

// Offsets 0 and 1 are "." and "..", then the children in name order.
void ReadDir(fuse_req_t Request, fuse_ino_t Inode, size_t Size, off_t Offset, fuse_file_info*) {
    const TMount& mount = MountOf(Request);
    const TMountTree::TNode* node = mount.Tree.Node(Inode);
    if (!node || !node->IsFolder()) {
        fuse_reply_err(Request, node ? ENOTDIR : ENOENT);
        return;
    }
    std::vector<char> buffer(Size);
    std::size_t used = 0;
    for (auto k = std::size_t(Offset); k < node->Listing.size() + 2; ++k) {
        const std::uint64_t inode = k == 0 ? Inode : k == 1 ? node->Parent : node->Listing[k - 2];
        const TMountTree::TNode& child = *mount.Tree.Node(inode);
        const char* name = k == 0 ? "." : k == 1 ? ".." : child.Name.c_str();
        struct stat st {};
        st.st_ino = inode;
        st.st_mode = child.IsFolder() ? S_IFDIR : S_IFREG;
        const std::size_t need =
            fuse_add_direntry(Request, buffer.data() + used, Size - used, name, &st, off_t(k + 1));
        if (need > Size - used)
            break;
        used += need;
    }
    fuse_reply_buf(Request, buffer.data(), used);
}

void Open(fuse_req_t Request, fuse_ino_t Inode, fuse_file_info* Info) {
    const TMountTree::TNode* node = MountOf(Request).Tree.Node(Inode);
    if (!node)
        fuse_reply_err(Request, ENOENT);
    else if (node->IsFolder())
        fuse_reply_err(Request, EISDIR);
    else if ((Info->flags & O_ACCMODE) != O_RDONLY)
        fuse_reply_err(Request, EROFS);
    else {
        // The content never changes: what the kernel has cached stays valid.
        Info->keep_cache = 1;
        fuse_reply_open(Request, Info);
    }
}

void Read(fuse_req_t Request, fuse_ino_t Inode, size_t Size, off_t Offset, fuse_file_info*) {
    TMount& mount = MountOf(Request);
    const TMountTree::TNode* node = mount.Tree.Node(Inode);
    if (!node || node->IsFolder()) {
        fuse_reply_err(Request, node ? EISDIR : ENOENT);
        return;
    }
    try {
        // A short reply would tell the kernel that the file ends there, so a
        // damaged entry is read on until the access names its damage.
        // One buffer per worker thread, grown to the largest read it served.
        thread_local std::vector<char> buffer;
        if (buffer.size() < Size)
            buffer.resize(Size);
        std::size_t done = 0;
        while (done < Size && std::uint64_t(Offset) + done < node->Size)
            done += mount.Access->Read(node->Entry, std::uint64_t(Offset) + done,
                                       buffer.data() + done, Size - done);
        fuse_reply_buf(Request, buffer.data(), done);
    } catch (const ESprEntryDamaged& damage) {
        mount.LogFailure(node->Entry, damage.Check().Reason);
        fuse_reply_err(Request, EIO);
    } catch (const std::exception& error) {
        mount.LogFailure(node->Entry, EntryErrorText(mount.Reader, node->Entry, error));
        fuse_reply_err(Request, EIO);
    }
}

// Goes on in a new process of its own session, with the standard streams on
// /dev/null, and ends this one once the child is ready, with the exit code
// of what was reported so far. fuse_daemonize does the same, but always
// ends with 0, and a mount that warned of skipped entries ends with 1 here.
void Daemonize(const TReport& Report) {
    // The parent ends without writing what it holds.
    FlushMessages();
    int ready[2];
    if (::pipe(ready) != 0)
        throw std::runtime_error("der Hintergrundprozess lässt sich nicht starten");
    const pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error("der Hintergrundprozess lässt sich nicht starten");
    if (child > 0) {
        ::close(ready[1]);
        char started = 0;
        const bool ok = ::read(ready[0], &started, 1) == 1;
        std::fflush(stdout);
        std::_Exit(ok ? Report.ExitCode() : ExitErrors);
    }
    ::close(ready[0]);
    ::setsid();
    if (::chdir("/") != 0) {
        // The archive is open already; nothing else needs the folder.
    }
    const int null = ::open("/dev/null", O_RDWR);
    for (const int stream : {0, 1, 2})
        ::dup2(null, stream);
    ::close(null);
    openlog("kelvatar-cli", LOG_PID, LOG_USER);
    const char started = 1;
    if (::write(ready[1], &started, 1) != 1) {
        // The parent is gone; the mount stands all the same.
    }
    ::close(ready[1]);
}

// The cache size in MiB: plain decimal digits, at least 1.
std::size_t CacheBytes(const std::string& Text) {
    std::size_t mib = 0;
    const auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), mib);
    if (Text.empty() || error != std::errc() || end != Text.data() + Text.size() || mib == 0 ||
        mib > (std::size_t(1) << 20))
        throw EUsageError{"--cache braucht eine Größe in MiB von 1 bis 1048576, nicht \"" + Text +
                          "\""};
    return mib << 20;
}

} // namespace

int RunMount(const TArgs& Arguments) {
    const TArguments args(Arguments, {ForegroundOption, CacheOption});
    if (args.HelpWanted()) {
        PrintHelp("mount");
        return ExitOk;
    }
    if (args.Operands().size() != 2)
        throw EUsageError{args.Operands().size() < 2 ? "ARCHIV und ORDNER werden gebraucht"
                                                     : "zu viele Argumente"};
    const std::size_t cache =
        args.Value(CacheOption) ? CacheBytes(*args.Value(CacheOption)) : SprAccessDefaultCache;
    const std::string& folder = args.Operands()[1];

    TReport report;
    auto mount = std::make_unique<TMount>();
    mount->Foreground = args.Has(ForegroundOption);
    OpenReported(mount->Reader, ArchiveOperand(args), report);
    TSprReader& reader = mount->Reader;
    TSprReader::TLandings landed(reader);
    for (int i = 0; i < reader.FileCount(); ++i) {
        const TSprLanding landing = landed.Of(i);
        std::optional<TSprSkipReason> skip = landing.Skip;
        if (!skip && !mount->Tree.AddFile(i, landing.Relative, reader.GetFileSize(i)))
            skip = TSprSkipReason::NotAFolder;
        if (skip)
            report.Warning(EntryNamed(reader, i) + ": übersprungen, " + SkipReasonText(*skip));
    }
    mount->Tree.Finish();
    mount->Access = std::make_unique<TSprEntryAccess>(reader, cache, &mount->PointMemory);
    struct stat archive {};
    if (::stat(reader.FileName().Path().c_str(), &archive) == 0) {
        mount->Base.st_atim = mount->Base.st_mtim = mount->Base.st_ctim = archive.st_mtim;
    }
    mount->Base.st_uid = ::getuid();
    mount->Base.st_gid = ::getgid();

    fuse_lowlevel_ops operations{};
    operations.lookup = Lookup;
    operations.getattr = GetAttr;
    operations.readdir = ReadDir;
    operations.open = Open;
    operations.read = Read;
    const char* fuseArgs[] = {"kelvatar-cli", "-o",
                              "ro,default_permissions,fsname=kelvatar,subtype=kelvatar"};
    fuse_args fuseArguments = FUSE_ARGS_INIT(3, const_cast<char**>(fuseArgs));
    fuse_session* session =
        fuse_session_new(&fuseArguments, &operations, sizeof operations, mount.get());
    if (!session) {
        fuse_opt_free_args(&fuseArguments);
        throw std::runtime_error("FUSE lässt sich nicht einrichten");
    }
    int status = ExitErrors;
    if (fuse_set_signal_handlers(session) == 0) {
        if (fuse_session_mount(session, folder.c_str()) == 0) {
            // In the background the command returns once the mount stands;
            // from then on the system log hears of failing reads.
            if (!mount->Foreground)
                Daemonize(report);
            // The loop ends with 0 when unmounted, with the signal's number
            // after Ctrl+C (both clean), or with -errno.
            fuse_loop_config* loop = fuse_loop_cfg_create();
            status = fuse_session_loop_mt(session, loop) >= 0 ? report.ExitCode() : ExitErrors;
            fuse_loop_cfg_destroy(loop);
            fuse_session_unmount(session);
        } else {
            report.Error(folder + ": kann nicht eingehängt werden");
        }
        fuse_remove_signal_handlers(session);
    }
    fuse_session_destroy(session);
    fuse_opt_free_args(&fuseArguments);
    return status == ExitErrors ? ExitErrors : report.ExitCode();
}
