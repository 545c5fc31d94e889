#include "app/data_folder_lock.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vemo {
namespace {

std::string SystemReason(int error)
{
    return std::generic_category().message(error);
}

} // namespace

DataFolderLock::DataFolderLock(const std::filesystem::path& folder)
{
    const std::filesystem::path file = folder / kFileName;
    // Looked at first, so that a FIFO under the name is never opened, not even without waiting.
    struct stat status {};
    if (::lstat(file.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        problem = file.string() + " is not a regular file";
        return;
    }
    // A link is refused rather than followed; a FIFO put there since is opened without waiting and
    // refused below. Read-only: the lock needs no more, and a file that cannot be written still locks.
    descriptor = ::open(file.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        problem = "cannot open " + file.string() + ": " + SystemReason(errno);
        return;
    }
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        problem = file.string() + " is not a regular file";
    } else if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        heldElsewhere = errno == EWOULDBLOCK;
        if (!heldElsewhere)
            problem = "cannot lock " + file.string() + ": " + SystemReason(errno);
    } else {
        return;
    }
    ::close(descriptor);
    descriptor = -1;
}

DataFolderLock::~DataFolderLock()
{
    if (descriptor >= 0)
        ::close(descriptor);
}

bool DataFolderLock::HeldElsewhere() const
{
    return heldElsewhere;
}

const std::string& DataFolderLock::Problem() const
{
    return problem;
}

} // namespace vemo
