#pragma once

#include <vemo_networking_http/types.h>

#include <string>
#include <vector>

namespace vemo::qt {

// What a start-up download failed to bring: the errors it reported, matched with the planned files
// that the show folder still lacks once it has ended.
class DownloadFailures {
public:
    // An error the download reported, as it reported it.
    void Add(std::string message);

    // One sentence a line for each file of `missing` (the plan's files the folder still lacks), with
    // the reason reported for that file, else for the whole run; a log's sentence names
    // `openedVersion`, the log the show opens with, and when the show folder holds an entry at the
    // log's name, the route that puts the service's copy there. When no file is missing, each
    // reported error is said as it was reported. "" when nothing failed.
    std::string Describe(const vemo::networking::DownloadPlan& missing, const std::string& openedVersion) const;

private:
    std::string ReasonFor(const std::string& fileName) const;

    std::vector<std::string> messages;
};

} // namespace vemo::qt
