#include "shows/folder_change_watch.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace vemo::qt {
namespace {

constexpr std::uint32_t kEntryChanges = IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE
                                        | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// Notices that say the watch itself has ended.
constexpr std::uint32_t kWatchEnded = IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT;

// File systems on this computer's own disks and memory (and an overlay of them, as a live system or
// a container mounts it), where every change passes through this kernel and so raises a notice.
// Network and shared file systems (NFS, SMB, FUSE, a virtual machine's shared folders) change under
// other computers' hands without one.
bool LocalFileSystem(const std::filesystem::path& folder)
{
    struct statfs system {};
    if (::statfs(folder.c_str(), &system) != 0)
        return false;
    constexpr std::array<unsigned long, 7> kLocal{EXT4_SUPER_MAGIC, XFS_SUPER_MAGIC,  BTRFS_SUPER_MAGIC,
                                                  TMPFS_MAGIC,      F2FS_SUPER_MAGIC, OVERLAYFS_SUPER_MAGIC,
                                                  0x2fc12fc1UL /* ZFS */};
    return std::find(kLocal.begin(), kLocal.end(), static_cast<unsigned long>(system.f_type)) != kLocal.end();
}

} // namespace

FolderChangeWatch::FolderChangeWatch(std::filesystem::path folder)
    : folder_(std::move(folder))
    , notices_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
}

FolderChangeWatch::~FolderChangeWatch()
{
    if (notices_ >= 0)
        ::close(notices_);
}

void FolderChangeWatch::Arm()
{
    Disarm();
    struct stat status {};
    if (notices_ < 0 || ::stat(folder_.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)
        || !LocalFileSystem(folder_))
        return;
    watch_ = ::inotify_add_watch(notices_, folder_.c_str(), kEntryChanges);
    device_ = status.st_dev;
    inode_ = status.st_ino;
}

void FolderChangeWatch::Disarm()
{
    // A watch the kernel has ended already refuses this harmlessly.
    if (watch_ >= 0)
        ::inotify_rm_watch(notices_, watch_);
    watch_ = -1;
    stale_ = false;
}

bool FolderChangeWatch::DrainNotices()
{
    bool any = false;
    alignas(struct inotify_event) std::array<char, 16384> buffer;
    for (;;) {
        const ssize_t read = ::read(notices_, buffer.data(), buffer.size());
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            return any || errno != EAGAIN;
        if (read == 0)
            return true;
        any = true;
        for (ssize_t at = 0; at < read;) {
            struct inotify_event notice {};
            std::memcpy(&notice, buffer.data() + at, sizeof notice);
            if ((notice.mask & kWatchEnded) != 0 && notice.wd == watch_)
                stale_ = true;
            at += static_cast<ssize_t>(sizeof notice + notice.len);
        }
    }
}

bool FolderChangeWatch::StillAtPath() const
{
    struct stat status {};
    return ::stat(folder_.c_str(), &status) == 0 && status.st_dev == device_ && status.st_ino == inode_;
}

bool FolderChangeWatch::ChangedSinceAsked()
{
    if (watch_ >= 0) {
        const bool changed = DrainNotices();
        if (!stale_ && StillAtPath())
            return changed;
    }
    // No watch yet, or not on the folder at the path now: watch the one there, whose notices start
    // from here.
    Arm();
    if (watch_ >= 0)
        DrainNotices();
    return true;
}

} // namespace vemo::qt
