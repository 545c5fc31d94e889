#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vemo::testing {

// What the entries of folders look like, to tell what a step changed: each entry's type, and a
// regular file's size, time and (when small) bytes, a link's target. Links are not followed.
using Snapshot = std::map<std::filesystem::path, std::string>;

Snapshot Take(const std::vector<std::filesystem::path>& folders);

// The paths whose signature differs between the two snapshots (changed, gone or new), made relative
// to `root` when below it.
std::set<std::string> Changed(const Snapshot& before, const Snapshot& after, const std::filesystem::path& root);

} // namespace vemo::testing
