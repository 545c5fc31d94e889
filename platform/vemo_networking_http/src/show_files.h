#pragma once

#include "vemo_networking_http/types.h"

#include <filesystem>
#include <memory>

namespace vemo::networking::detail {

// The show's files from the service's files.json. An entry whose size is missing or unusable, or
// whose version is unusable (missing, on a "LOG"), is dropped with a line naming the field; one with a
// name its type may not carry (FitsServiceFileType; unless names go unchecked) with the rejection
// line. Throws MalformedServiceFile.
ShowFileList ReadShowFiles(const std::filesystem::path& filesJson, bool uncheckedNames);

// The plan without what the show folder already holds; never throws.
std::unique_ptr<DownloadPlan> DropPresentFiles(std::unique_ptr<DownloadPlan> plan, const std::filesystem::path& showFolder);

} // namespace vemo::networking::detail
