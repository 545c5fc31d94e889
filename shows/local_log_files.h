#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vemo::qt {

class ChangelogListModel;

// Splits at each `delimiter` up to `maxSplits` times (negative: no limit); the rest of the text is
// the last piece, possibly empty.
std::vector<std::string> SplitString(const std::string& text, char delimiter, int maxSplits);

// Refills `model` with the event logs of `folder` (files whose path ends in ".logdata"), read with
// the show's record file, sorted by version. A log that cannot be read is skipped with a line on
// standard error. A folder that cannot be iterated throws std::filesystem::filesystem_error.
// Returns whether an entry listed is a symbolic link (to a log, or to nothing).
bool ListLocalLogs(ChangelogListModel& model, const std::filesystem::path& folder,
                   const std::filesystem::path& recordFile);

// Removes the copies among the log files (regular, not links) of one version key (the text after the
// last "-" of the path, without its extension): of files with equal bytes the one with the latest
// write time stays (whole seconds; on a tie the one met first); files whose bytes differ all stay,
// since one may hold edits that were never shared. Throws std::filesystem::filesystem_error when the
// folder cannot be iterated or a file cannot be removed, and vemo::core::FileReadError when a log of
// a version with several files cannot be read; nothing more is removed then.
void RemoveDuplicateLogFiles(const std::filesystem::path& folder);

} // namespace vemo::qt
