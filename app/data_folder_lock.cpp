#include "app/data_folder_lock.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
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
    // O_DIRECTORY: only a folder is opened, never waiting on anything; a link to the folder is the
    // folder (the lock belongs to what it points at).
    descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        problem = "cannot be opened: " + SystemReason(errno);
        return;
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0)
        return;
    heldElsewhere = errno == EWOULDBLOCK;
    if (!heldElsewhere)
        problem = "cannot be locked: " + SystemReason(errno);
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
