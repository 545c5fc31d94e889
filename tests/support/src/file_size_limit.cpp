/*
 * Ignores SIGXFSZ and lowers the soft file size limit while the object lives; the destructor
 * restores the saved limit, then the signal's default action.
 */
#include "vemo_test/file_size_limit.h"

#include <csignal>

namespace vemo::testing {

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limited = old_;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, SIG_DFL);
}

} // namespace vemo::testing
