#include "app/download_failures.h"

#include <vemo_networking_http/file_names.h>

#include <filesystem>

namespace vemo::qt {
namespace {

// The show download's own words for a file it could not write.
const std::string kFileFailure = "Could not download ";

// What replaces an entry of the show folder that a log's download found at its name and kept: the
// service's copy chosen under View Past Logs, after the Replace question, unless a folder holds the
// name, which nothing replaces. "" when the show folder holds nothing there.
std::string RouteToServiceLog(const std::filesystem::path& entry, const std::string& version)
{
    std::error_code error;
    const std::filesystem::file_type type = std::filesystem::symlink_status(entry, error).type();
    if (type == std::filesystem::file_type::not_found || type == std::filesystem::file_type::none)
        return std::string();
    if (type == std::filesystem::file_type::directory) {
        return " The folder " + vemo::networking::EscapeFileName(entry.filename().string()) + " holds the log's "
               "name: move it out of the show folder, then choose the service's " + version + " under View Past "
               "Logs, Server Logs.";
    }
    return " To use the service's " + version + " in place of this computer's " +
           vemo::networking::EscapeFileName(entry.filename().string()) + ", choose it under View Past Logs, Server "
           "Logs, and answer Yes to replace this computer's file.";
}

} // namespace

void DownloadFailures::Add(std::string message)
{
    messages.push_back(std::move(message));
}

std::string DownloadFailures::ReasonFor(const std::string& fileName) const
{
    const std::string prefix = kFileFailure + vemo::networking::EscapeFileName(fileName) + ": ";
    for (const std::string& message : messages) {
        if (message.starts_with(prefix))
            return message.substr(prefix.size());
    }
    for (const std::string& message : messages) {
        if (!message.starts_with(kFileFailure))
            return message;
    }
    return "the download ended without it";
}

std::string DownloadFailures::Describe(const vemo::networking::DownloadPlan& missing,
                                       const std::string& openedVersion) const
{
    std::string text;
    const auto addLine = [&text](const std::string& line) { text += (text.empty() ? "" : "\n") + line; };
    for (const vemo::networking::DownloadPlanEntry& entry : missing.entries) {
        const std::string reason = ReasonFor(entry.fileName);
        if (entry.type == "LOG") {
            const std::string version = std::to_string(entry.majorVersion) + "." + std::to_string(entry.minorVersion);
            addLine("Log " + version + " could not be downloaded: " + reason + ". The show opens with log " +
                    openedVersion + "." + RouteToServiceLog(missing.targetFolder / entry.fileName, version));
        } else {
            addLine("The show file " + vemo::networking::EscapeFileName(entry.fileName) +
                    " could not be downloaded: " + reason + ".");
        }
    }
    if (text.empty()) {
        for (const std::string& message : messages)
            addLine("The show download reported: " + message + ".");
    }
    return text;
}

} // namespace vemo::qt
