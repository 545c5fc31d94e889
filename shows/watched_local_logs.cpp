#include "shows/watched_local_logs.h"

#include "shows/local_log_files.h"

#include <system_error>
#include <utility>

namespace vemo::qt {

WatchedLocalLogs::WatchedLocalLogs(std::filesystem::path folder, std::filesystem::path recordFile)
    : folder_(std::move(folder))
    , recordFile_(std::move(recordFile))
    , watch_(folder_)
{
}

void WatchedLocalLogs::Refresh(ChangelogListModel& model)
{
    // Asked before the listing, so that a change made while it runs is seen next time.
    const bool changed = watch_.ChangedSinceAsked();
    if (kept_ && !changed)
        return;
    kept_ = false;
    std::error_code error;
    const std::filesystem::file_type record = std::filesystem::symlink_status(recordFile_, error).type();
    // A record file of the folder's own, or none there (which the listing allows), changes with a notice.
    const bool recordWatched =
        recordFile_.empty()
        || (recordFile_.parent_path() == folder_
            && (record == std::filesystem::file_type::regular || record == std::filesystem::file_type::not_found));
    const bool linkMet = ListLocalLogs(model, folder_, recordFile_);
    kept_ = recordWatched && !linkMet;
}

} // namespace vemo::qt
