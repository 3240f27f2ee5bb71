// The fastest a FUSE mount can be read here: one regular file of MIB
// mebibytes whose reads cost the server nothing, mounted with the options and
// the loop of kelvatar-cli mount, so that the mount's sequential read can be
// set against it. Stays in the foreground, says "bereit" on stdout once the
// mount stands, and ends on fusermount3 -u (or Ctrl+C).
//   fuse_floor [--direct-io] ORDNER MIB    the file is ORDNER/datei
#define FUSE_USE_VERSION 312

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fuse_lowlevel.h>
#include <iterator>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr fuse_ino_t FileInode = 2;
constexpr const char* FileName = "datei";
// Nothing changes while the mount stands, as in kelvatar-cli mount.
constexpr double Forever = 24 * 60 * 60;

struct TFloor {
    std::uint64_t Size = 0;
    bool DirectIo = false;
};

const TFloor& FloorOf(fuse_req_t Request) {
    return *static_cast<const TFloor*>(fuse_req_userdata(Request));
}

struct stat Attributes(const TFloor& Floor, fuse_ino_t Inode) {
    struct stat st {};
    st.st_ino = Inode;
    st.st_uid = ::getuid();
    st.st_gid = ::getgid();
    if (Inode == FUSE_ROOT_ID) {
        st.st_mode = S_IFDIR | 0555;
        st.st_nlink = 2;
    } else {
        st.st_mode = S_IFREG | 0444;
        st.st_nlink = 1;
        st.st_size = off_t(Floor.Size);
        st.st_blocks = blkcnt_t((Floor.Size + 511) / 512);
    }
    return st;
}

void Lookup(fuse_req_t Request, fuse_ino_t Parent, const char* Name) {
    if (Parent != FUSE_ROOT_ID || std::strcmp(Name, FileName) != 0) {
        fuse_reply_err(Request, ENOENT);
        return;
    }
    fuse_entry_param entry{};
    entry.ino = FileInode;
    entry.generation = 1;
    entry.attr = Attributes(FloorOf(Request), FileInode);
    entry.attr_timeout = entry.entry_timeout = Forever;
    fuse_reply_entry(Request, &entry);
}

void GetAttr(fuse_req_t Request, fuse_ino_t Inode, fuse_file_info*) {
    if (Inode != FUSE_ROOT_ID && Inode != FileInode) {
        fuse_reply_err(Request, ENOENT);
        return;
    }
    const struct stat st = Attributes(FloorOf(Request), Inode);
    fuse_reply_attr(Request, &st, Forever);
}

// ".", ".." and the file, so that ls shows what there is to read.
void ReadDir(fuse_req_t Request, fuse_ino_t Inode, size_t Size, off_t Offset, fuse_file_info*) {
    if (Inode != FUSE_ROOT_ID) {
        fuse_reply_err(Request, ENOTDIR);
        return;
    }
    std::vector<char> buffer(Size);
    std::size_t used = 0;
    const char* names[] = {".", "..", FileName};
    for (auto k = std::size_t(Offset); k < std::size(names); ++k) {
        struct stat st {};
        st.st_ino = k < 2 ? FUSE_ROOT_ID : FileInode;
        st.st_mode = k < 2 ? S_IFDIR : S_IFREG;
        const std::size_t need = fuse_add_direntry(Request, buffer.data() + used, Size - used,
                                                   names[k], &st, off_t(k + 1));
        if (need > Size - used)
            break;
        used += need;
    }
    fuse_reply_buf(Request, buffer.data(), used);
}

void Open(fuse_req_t Request, fuse_ino_t Inode, fuse_file_info* Info) {
    if (Inode != FileInode)
        fuse_reply_err(Request, EISDIR);
    else if ((Info->flags & O_ACCMODE) != O_RDONLY)
        fuse_reply_err(Request, EROFS);
    else {
        Info->keep_cache = 1;
        Info->direct_io = FloorOf(Request).DirectIo;
        fuse_reply_open(Request, Info);
    }
}

void Read(fuse_req_t Request, fuse_ino_t Inode, size_t Size, off_t Offset, fuse_file_info*) {
    const TFloor& floor = FloorOf(Request);
    if (Inode != FileInode) {
        fuse_reply_err(Request, EISDIR);
        return;
    }
    // One buffer per worker thread, as in the mount, grown to the largest
    // read it served; what it holds is never looked at.
    thread_local std::vector<char> buffer;
    if (buffer.size() < Size)
        buffer.resize(Size);
    const std::uint64_t at = std::uint64_t(Offset);
    const std::size_t size =
        at < floor.Size ? std::size_t(std::min<std::uint64_t>(Size, floor.Size - at)) : 0;
    fuse_reply_buf(Request, buffer.data(), size);
}

int Usage() {
    std::fputs("Aufruf: fuse_floor [--direct-io] ORDNER MIB\n", stderr);
    return 2;
}

} // namespace

int main(int Argc, char** Argv) {
    TFloor floor;
    int next = 1;
    if (next < Argc && std::string_view(Argv[next]) == "--direct-io") {
        floor.DirectIo = true;
        ++next;
    }
    if (Argc - next != 2)
        return Usage();
    const char* folder = Argv[next];
    const std::string_view mibText = Argv[next + 1];
    std::uint64_t mib = 0;
    const auto [end, error] = std::from_chars(mibText.data(), mibText.data() + mibText.size(), mib);
    if (error != std::errc() || end != mibText.data() + mibText.size() || mib == 0 ||
        mib > (std::uint64_t(1) << 30))
        return Usage();
    floor.Size = mib << 20;

    fuse_lowlevel_ops operations{};
    operations.lookup = Lookup;
    operations.getattr = GetAttr;
    operations.readdir = ReadDir;
    operations.open = Open;
    operations.read = Read;
    const char* fuseArgs[] = {"fuse_floor", "-o",
                              "ro,default_permissions,fsname=fuse_floor,subtype=fuse_floor"};
    fuse_args fuseArguments = FUSE_ARGS_INIT(3, const_cast<char**>(fuseArgs));
    fuse_session* session =
        fuse_session_new(&fuseArguments, &operations, sizeof operations, &floor);
    if (!session) {
        fuse_opt_free_args(&fuseArguments);
        std::fputs("fuse_floor: FUSE lässt sich nicht einrichten\n", stderr);
        return 1;
    }
    int status = 1;
    if (fuse_set_signal_handlers(session) == 0) {
        if (fuse_session_mount(session, folder) == 0) {
            std::puts("bereit");
            std::fflush(stdout);
            fuse_loop_config* loop = fuse_loop_cfg_create();
            status = fuse_session_loop_mt(session, loop) >= 0 ? 0 : 1;
            fuse_loop_cfg_destroy(loop);
            fuse_session_unmount(session);
        } else {
            std::fprintf(stderr, "fuse_floor: %s: kann nicht eingehängt werden\n", folder);
        }
        fuse_remove_signal_handlers(session);
    }
    fuse_session_destroy(session);
    fuse_opt_free_args(&fuseArguments);
    return status;
}
