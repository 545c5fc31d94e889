#include "shows/local_log_files.h"

#include "shows/changelog_list_model.h"
#include "shows/log_file_names.h"

#include <utilon/path.h>
#include <vemo_core/change_log.h>
#include <vemo_core/regular_file.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <map>

namespace vemo::qt {
namespace {

// The show folder's log entries (ListShowFolderLogs); throws std::filesystem::filesystem_error when
// the folder cannot be read.
std::vector<ShowFolderLog> ListedOrThrown(const std::filesystem::path& folder)
{
    std::error_code error;
    std::vector<ShowFolderLog> logs = ListShowFolderLogs(folder, error);
    if (error)
        throw std::filesystem::filesystem_error("Cannot list the show folder's event logs", folder, error);
    return logs;
}

long long WriteSeconds(const std::filesystem::path& file)
{
    const auto written = std::filesystem::last_write_time(file);
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::file_clock::to_sys(written).time_since_epoch())
        .count();
}

} // namespace

std::vector<std::string> SplitString(const std::string& text, char delimiter, int maxSplits)
{
    std::vector<std::string> pieces;
    std::size_t position = 0;
    int splits = 0;
    if (maxSplits != 0) {
        while (position < text.size()) {
            const std::size_t found = text.find(delimiter, position);
            if (found == std::string::npos)
                break;
            pieces.push_back(text.substr(position, found - position));
            position = found + 1;
            if (++splits == maxSplits)
                break;
        }
    }
    pieces.push_back(position < text.size() ? text.substr(position) : std::string());
    return pieces;
}

void ListLocalLogs(ChangelogListModel& model, const std::filesystem::path& folder,
                   const std::filesystem::path& recordFile)
{
    model.clear();
    for (const ShowFolderLog& log : ListedOrThrown(folder)) {
        try {
            model.addUnique(CL::ChangeLog(log.path, recordFile));
        } catch (const std::exception& failure) {
            std::cerr << "Skipped event log " << log.path.string() << ": " << failure.what() << std::endl;
        }
    }
    model.sortByVersion();
}

void RemoveDuplicateLogFiles(const std::filesystem::path& folder)
{
    struct Copy {
        std::filesystem::path path;
        long long seconds = 0;
    };
    // Per version key, the files in the order they are met.
    std::map<std::string, std::vector<Copy>> versions;
    for (const ShowFolderLog& log : ListedOrThrown(folder)) {
        if (!log.regular || log.link)
            continue;
        const std::vector<std::string> pieces = SplitString(log.path.string(), '-', -1);
        if (pieces.size() < 2)
            continue;
        const std::string key = utilon::path::splitext(pieces.back()).first;
        versions[key].push_back(Copy{log.path, WriteSeconds(log.path)});
    }
    for (auto& [key, copies] : versions) {
        if (copies.size() < 2)
            continue;
        // Newest first; on a tie the one met first.
        std::stable_sort(copies.begin(), copies.end(),
                         [](const Copy& a, const Copy& b) { return a.seconds > b.seconds; });
        std::vector<std::string> keptBytes;
        for (const Copy& copy : copies) {
            const std::string bytes = vemo::core::ReadRegularFile(copy.path);
            if (std::find(keptBytes.begin(), keptBytes.end(), bytes) != keptBytes.end())
                std::filesystem::remove(copy.path);
            else
                keptBytes.push_back(bytes);
        }
    }
}

} // namespace vemo::qt
