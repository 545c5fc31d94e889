/*
 * Records a text signature for each entry under a set of folders, and compares two such records to
 * find the paths that were added, removed or changed. Take walks each folder recursively and keys
 * each path to the text Signature builds for it. Changed takes a record made before some action
 * and one made after it, and returns the differing paths relative to a root, sorted and each named
 * once.
 */
#include "vemo_test/folder_snapshot.h"

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace vemo::testing {
namespace {

std::string Signature(const fs::directory_entry& entry)
{
    // symlink_status describes a link itself, not its target, so a link is recorded by the path
    // text it holds and is never followed.
    const fs::file_status status = entry.symlink_status();
    if (fs::is_symlink(status))
        return "link " + fs::read_symlink(entry.path()).string();
    if (fs::is_fifo(status))
        return "fifo";
    if (fs::is_directory(status))
        return "folder";
    std::ostringstream text;
    // A file's signature is its size and its last-write time as a raw tick count, so touching a
    // file without changing its bytes still counts as a change.
    text << "file " << entry.file_size() << " " << entry.last_write_time().time_since_epoch().count();
    // Contents are added only below 1u << 20 = 1048576 bytes, so an edit that keeps the size and
    // the time of a larger file goes unseen.
    if (entry.file_size() < (1u << 20)) {
        std::ifstream file(entry.path(), std::ios::binary);
        text << " " << file.rdbuf();
    }
    return text.str();
}

} // namespace

Snapshot Take(const std::vector<fs::path>& folders)
{
    Snapshot snapshot;
    for (const fs::path& folder : folders) {
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            snapshot[entry.path()] = Signature(entry);
    }
    return snapshot;
}

std::set<std::string> Changed(const Snapshot& before, const Snapshot& after, const fs::path& root)
{
    // A std::set keeps each path once even when it matches both rules, and sorts the result.
    std::set<fs::path> paths;
    for (const auto& [path, signature] : before) {
        const auto found = after.find(path);
        // A path counts when it is missing from after, as a deletion, or when its signature
        // differs; a later loop adds the paths that exist only in after.
        if (found == after.end() || found->second != signature)
            paths.insert(path);
    }
    for (const auto& [path, signature] : after) {
        if (!before.contains(path))
            paths.insert(path);
    }
    std::set<std::string> names;
    for (const fs::path& path : paths)
        names.insert(path.lexically_relative(root).string());
    return names;
}

} // namespace vemo::testing
