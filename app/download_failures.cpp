#include "app/download_failures.h"

#include <vemo_networking_http/file_names.h>

namespace vemo::qt {
namespace {

// The show download's own words for a file it could not write.
const std::string kFileFailure = "Could not download ";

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
            addLine("Log " + std::to_string(entry.majorVersion) + "." + std::to_string(entry.minorVersion) +
                    " could not be downloaded: " + reason + ". The show opens with log " + openedVersion + ".");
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
