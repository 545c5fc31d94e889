#pragma once

#include "shows/folder_change_watch.h"

#include <filesystem>

namespace vemo::qt {

class ChangelogListModel;

// The local rows of the "Event Log Manager": the show folder's logs listed into a model as
// ListLocalLogs lists them, and listed again only when the folder may have changed since
// (FolderChangeWatch), so that opening the manager again costs the same with one version or
// hundreds. A listing that met a symbolic link, or whose record file is one or lies in another
// folder, is listed again each time: what changes there comes without a notice from the folder.
class WatchedLocalLogs {
public:
    WatchedLocalLogs(std::filesystem::path folder, std::filesystem::path recordFile);

    // Lists the folder's logs into `model`, unless it holds the last listing of an unchanged folder.
    // Throws as ListLocalLogs; the next call lists again.
    void Refresh(ChangelogListModel& model);

private:
    std::filesystem::path folder_;
    std::filesystem::path recordFile_;
    FolderChangeWatch watch_;
    // The model holds a listing that stays right while the folder is unchanged.
    bool kept_ = false;
};

} // namespace vemo::qt
