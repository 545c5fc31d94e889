#pragma once

#include <sys/resource.h>

namespace vemo::testing {

// Limits the size of files this process writes while it lives (the soft RLIMIT_FSIZE); a write past
// it fails with EFBIG instead of raising SIGXFSZ, as a full disk fails a write.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
};

} // namespace vemo::testing
