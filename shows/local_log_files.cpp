#include "shows/local_log_files.h"

#include "shows/changelog_list_model.h"
#include "shows/log_file_names.h"

#include <utilon/path.h>
#include <vemo_core/change_log.h>
#include <vemo_core/change_log_document.h>
#include <vemo_core/change_log_header.h>
#include <vemo_core/regular_file.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <stdexcept>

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

// The show the logs of a list must belong to: the record file's show id ("" for no check), or what
// reading the record threw, said for each log of that show as a check per log would.
struct RecordShow {
    std::string id;
    std::string failure;
};

RecordShow ReadRecordShow(const std::filesystem::path& recordFile)
{
    if (recordFile.empty())
        return {};
    try {
        return {CL::ReadShowIdFromRecordFile(recordFile), {}};
    } catch (const std::exception& failure) {
        return {{}, failure.what()};
    }
}

// Throws as CL::ChangeLog does with a record file when `file`, whose header names the show
// `showId`, belongs to another show.
void CheckLogShow(const std::filesystem::path& file, const std::string& showId, const RecordShow& record)
{
    if (showId.empty())
        return;
    if (!record.failure.empty())
        throw std::runtime_error(record.failure);
    if (!record.id.empty() && record.id != showId)
        throw std::runtime_error("Change log belongs to another show: " + file.string());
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

bool ListLocalLogs(ChangelogListModel& model, const std::filesystem::path& folder,
                   const std::filesystem::path& recordFile)
{
    // The record is read once for the list, not once per log.
    const RecordShow record = ReadRecordShow(recordFile);
    std::vector<ShowFolderLog> found;
    try {
        found = ListedOrThrown(folder);
    } catch (const std::filesystem::filesystem_error&) {
        model.showRows({});
        throw;
    }
    std::vector<CL::ChangeLog> logs;
    bool linkMet = false;
    for (const ShowFolderLog& log : found) {
        linkMet = linkMet || log.link;
        try {
            // The listing's look at the file is the only one while its header is known.
            const CL::StampedChangeLogHeader read = CL::ChangeLogHeaders::Shared().ReadStamped(log.path, log.stamp);
            CheckLogShow(log.path, read.header.showId, record);
            logs.push_back(CL::ChangeLog::FromHeader(log.path, read));
        } catch (const std::exception& failure) {
            std::cerr << "Skipped event log " << log.path.string() << ": " << failure.what() << std::endl;
        }
    }
    model.showRows(std::move(logs));
    return linkMet;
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
        versions[key].push_back(Copy{log.path, log.stamp ? log.stamp->ModifiedSeconds() : 0});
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
