#include "shows/log_file_names.h"

#include <vemo_core/regular_file.h>
#include <vemo_player_core/show_log_name.h>

#include <QByteArray>
#include <QCryptographicHash>

#include <algorithm>

namespace vemo::qt {
std::string LogFileSha256(const std::filesystem::path& file)
{
    try {
        const std::string bytes = vemo::core::ReadRegularFile(file);
        return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256)
            .toHex()
            .toStdString();
    } catch (const std::exception&) {
        return std::string();
    }
}

std::vector<ShowFolderLog> ListShowFolderLogs(const std::filesystem::path& folder, std::error_code& error)
{
    std::vector<ShowFolderLog> logs;
    error.clear();
    std::filesystem::directory_iterator entries(folder, error);
    for (const auto end = std::filesystem::directory_iterator(); !error && entries != end; entries.increment(error)) {
        std::string name = entries->path().filename().string();
        if (!vemo::networking::HasLogEnding(name))
            continue;
        // The listing's own word on the entry's type where the file system gives one; a link is
        // followed to what it points at.
        std::error_code statusError;
        const bool regular = entries->is_regular_file(statusError);
        std::error_code linkError;
        const bool link = entries->is_symlink(linkError);
        std::optional<std::string> nameVersion = LogNameVersion(name);
        logs.push_back({entries->path(), std::move(name), std::move(nameVersion), regular && !statusError,
                        link && !linkError});
    }
    return logs;
}

std::vector<std::string> LocalLogCopies(const std::filesystem::path& folder, const std::string& versionText)
{
    std::vector<std::string> copies;
    std::error_code error;
    for (const ShowFolderLog& log : ListShowFolderLogs(folder, error)) {
        if (log.nameVersion == versionText && log.regular)
            copies.push_back(log.fileName);
    }
    std::sort(copies.begin(), copies.end());
    return copies;
}

std::string PreferredLogCopy(const std::filesystem::path& folder, std::vector<std::string> copies,
                             const std::string& serviceSha256)
{
    if (copies.empty())
        return std::string();
    std::sort(copies.begin(), copies.end());
    if (!serviceSha256.empty()) {
        const auto service = std::find_if(copies.begin(), copies.end(), [&](const std::string& name) {
            return LogFileSha256(folder / name) == serviceSha256;
        });
        if (service != copies.end())
            return *service;
    }
    if (copies.size() > 1) {
        const std::optional<std::string> version = LogNameVersion(copies.front());
        const std::string own = version ? ShowLogFileNameIn(folder, *version) : std::string();
        if (std::find(copies.begin(), copies.end(), own) != copies.end())
            return own;
    }
    return copies.front();
}

std::optional<std::filesystem::path> FindLocalLogFile(const std::filesystem::path& folder, const std::string& versionText)
{
    const std::string chosen = PreferredLogCopy(folder, LocalLogCopies(folder, versionText), std::string());
    if (chosen.empty())
        return std::nullopt;
    return folder / chosen;
}

} // namespace vemo::qt
