#pragma once

#include <filesystem>
#include <string>

namespace vemo {

// Keeps a second copy of the program off a data folder while it lives: an exclusive kernel lock
// (flock) on a descriptor of the folder itself. No entry inside the folder takes part, so nothing
// put there (a FIFO, a link, a file of another user) can switch the lock off, and nothing is read,
// written or left behind. The kernel drops the lock with the process, however it ends, so a lock
// left by a killed program is free again at once and a running program's never ages out.
class DataFolderLock {
public:
    explicit DataFolderLock(const std::filesystem::path& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Another running program holds the folder.
    bool HeldElsewhere() const;
    // Why the lock could not be taken though no other program holds it, said of the folder ("cannot
    // be opened: <the system's words>", "cannot be locked: ..."); empty when it is held or held
    // elsewhere.
    const std::string& Problem() const;

private:
    int descriptor = -1;
    bool heldElsewhere = false;
    std::string problem;
};

} // namespace vemo
