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

std::vector<std::string> LocalLogCopies(const std::filesystem::path& folder, const std::string& versionText)
{
    std::vector<std::string> copies;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    for (const auto end = std::filesystem::directory_iterator(); !error && entries != end; entries.increment(error)) {
        std::error_code statusError;
        const std::string name = entries->path().filename().string();
        if (LogNameVersion(name) == versionText && entries->is_regular_file(statusError))
            copies.push_back(name);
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
