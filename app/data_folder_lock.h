#pragma once

#include <filesystem>
#include <string>

namespace vemo {

// Keeps a second copy of the program off a data folder while it lives: an exclusive kernel lock
// (flock) on the file "program.lock" in that folder. The kernel drops the lock with the process,
// however it ends, so a lock left by a killed program is free again at once and a running
// program's never ages out. The file's bytes are never read or written: it is made empty when
// missing and otherwise left as it is, and it is never removed (a program that opened it just
// before the removal would lock a file no later start sees). Only a regular file is opened under
// that name: a link is not followed and a FIFO, device or folder is not opened.
class DataFolderLock {
public:
    explicit DataFolderLock(const std::filesystem::path& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Another running program holds the folder.
    bool HeldElsewhere() const;
    // Why the lock could not be taken though no other program holds it (a folder that cannot be
    // written, something other than a regular file under the name); empty when it is held or held
    // elsewhere.
    const std::string& Problem() const;

    static constexpr const char* kFileName = "program.lock";

private:
    int descriptor = -1;
    bool heldElsewhere = false;
    std::string problem;
};

} // namespace vemo
