#pragma once

#include <sys/types.h>

#include <filesystem>

namespace vemo::qt {

// Tells whether the entries of a folder may have changed since it was last asked, from the kernel's
// notices of changes in the folder (inotify): a file made, removed, renamed, written or its status
// changed. What it cannot see it reports as a change, so that a caller who lists the folder again
// on a change never keeps a stale listing:
// - every change while the folder sits on a file system whose changes by other computers reach no
//   notice (a network or shared folder: anything but the local file systems named in the source), or
//   where no watch could be set up;
// - the folder itself removed, renamed, replaced or unmounted (the watch then starts again on the
//   path), and notices lost to a full queue;
// - but not the targets of symbolic links in the folder, which may lie anywhere: a caller whose
//   listing met a link lists again each time.
// Use from one thread.
class FolderChangeWatch {
public:
    explicit FolderChangeWatch(std::filesystem::path folder);
    ~FolderChangeWatch();
    FolderChangeWatch(const FolderChangeWatch&) = delete;
    FolderChangeWatch& operator=(const FolderChangeWatch&) = delete;

    // True at the first call, and whenever the folder may have changed since the last call. A
    // change made while the caller lists the folder after a call is reported at the next.
    bool ChangedSinceAsked();
    // Whether notices came for this folder at the last call; false makes every call report a change.
    bool Watching() const { return watch_ >= 0; }

private:
    void Arm();
    void Disarm();
    // Reads every notice waiting; true when there was one, or reading failed.
    bool DrainNotices();
    // Whether the folder at the path is the one the watch was set on.
    bool StillAtPath() const;

    std::filesystem::path folder_;
    int notices_ = -1;
    int watch_ = -1;
    // The folder the watch was set on, told from another put at its path since.
    dev_t device_ = 0;
    ino_t inode_ = 0;
    // The watch has ended.
    bool stale_ = false;
};

} // namespace vemo::qt
