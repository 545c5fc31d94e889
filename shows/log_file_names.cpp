/*
 * Lists a show folder's log files with POSIX opendir and readdir, and chooses which copy of a
 * version loads. ListShowFolderLogs is the single walk: it keeps entries with the log ending and
 * looks at each one through the open folder's descriptor. LocalLogCopies narrows that walk to
 * regular files of exactly one version text. PreferredLogCopy ranks those copies by the service's
 * checksum, then by the show's own file name, then by name order. FindLocalLogFile chains the two
 * with no checksum. LogFileSha256 hashes with QCryptographicHash.
 */
#include "shows/log_file_names.h"

#include <vemo_core/regular_file.h>
#include <vemo_player_core/show_log_name.h>

#include <QByteArray>
#include <QCryptographicHash>

#include <algorithm>
#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace vemo::qt {
std::string LogFileSha256(const std::filesystem::path& file)
{
    // Any exception from reading becomes "", which then equals no service checksum that
    // PreferredLogCopy is given.
    try {
        const std::string bytes = vemo::core::ReadRegularFile(file);
        return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256)
            .toHex()
            .toStdString();
    } catch (const std::exception&) {
        return std::string();
    }
}

namespace {

// An open folder's listing, closed when it goes.
class FolderListing {
public:
    // opendir may give null; Open reports that, and the destructor closes only a handle that
    // opened.
    explicit FolderListing(const std::filesystem::path& folder)
        : dir_(::opendir(folder.c_str()))
    {
    }
    ~FolderListing()
    {
        if (dir_ != nullptr)
            ::closedir(dir_);
    }
    // Copying is deleted so that closedir runs exactly once per handle.
    FolderListing(const FolderListing&) = delete;
    FolderListing& operator=(const FolderListing&) = delete;

    bool Open() const { return dir_ != nullptr; }
    int Descriptor() const { return ::dirfd(dir_); }
    // The next entry; nullptr at the end, or on an error, which errno then says.
    const struct dirent* Next()
    {
        // readdir returns null both at the end and on an error, so errno is zeroed first and only
        // an error sets it; the walk reads it after its loop.
        errno = 0;
        return ::readdir(dir_);
    }

private:
    DIR* dir_;
};

// Whether the entry is a symbolic link, looked at without following it where the listing does not say.
bool IsLink(int folder, const struct dirent& entry)
{
    // Some file systems leave d_type unknown; then fstatat looks at the entry itself without
    // following a link, and a failed look counts as no link.
    if (entry.d_type != DT_UNKNOWN)
        return entry.d_type == DT_LNK;
    struct stat status {};
    return ::fstatat(folder, entry.d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode);
}

} // namespace

std::vector<ShowFolderLog> ListShowFolderLogs(const std::filesystem::path& folder, std::error_code& error)
{
    std::vector<ShowFolderLog> logs;
    // Cleared so that an error_code reused from an earlier call carries no old failure.
    error.clear();
    FolderListing listing(folder);
    if (!listing.Open()) {
        error = std::error_code(errno, std::generic_category());
        return logs;
    }
    // Each entry is looked at relative to the open folder, once: its stamp says whether it is a
    // regular file (a link followed) and lets its header be read without a look of its own.
    while (const struct dirent* entry = listing.Next()) {
        std::string name = entry->d_name;
        // Entries without the log ending are dropped before any look at the file.
        if (!vemo::networking::HasLogEnding(name))
            continue;
        std::optional<vemo::core::FileStamp> stamp = vemo::core::RegularFileStampAt(listing.Descriptor(), entry->d_name);
        const bool link = IsLink(listing.Descriptor(), *entry);
        std::optional<std::string> nameVersion = LogNameVersion(name);
        // The elements of a braced list are evaluated in order, so `folder / name` uses the name
        // before it is moved.
        logs.push_back({folder / name, std::move(name), std::move(nameVersion), stamp.has_value(), link, stamp});
    }
    // Each Next zeroes errno before readdir, so this value comes from the last readdir alone, not
    // from the looks inside the loop.
    if (errno != 0)
        error = std::error_code(errno, std::generic_category());
    return logs;
}

std::vector<std::string> LocalLogCopies(const std::filesystem::path& folder, const std::string& versionText)
{
    std::vector<std::string> copies;
    std::error_code error;
    // The error is ignored: an unreadable folder gives an empty or partial list.
    for (const ShowFolderLog& log : ListShowFolderLogs(folder, error)) {
        // A nullopt version never equals the text, so names that give no version are left out.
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
    // Sorted again because the caller's order is unknown; this makes the choice independent of it.
    std::sort(copies.begin(), copies.end());
    if (!serviceSha256.empty()) {
        // Copies are hashed in name order until one matches, and each hash reads the whole file.
        const auto service = std::find_if(copies.begin(), copies.end(), [&](const std::string& name) {
            return LogFileSha256(folder / name) == serviceSha256;
        });
        if (service != copies.end())
            return *service;
    }
    // A single copy is the answer anyway, so the show description is read only when there is a
    // choice.
    if (copies.size() > 1) {
        // The version comes from the first name; copies from LocalLogCopies all share one version
        // text.
        const std::optional<std::string> version = LogNameVersion(copies.front());
        const std::string own = version ? ShowLogFileNameIn(folder, *version) : std::string();
        if (std::find(copies.begin(), copies.end(), own) != copies.end())
            return own;
    }
    return copies.front();
}

std::optional<std::filesystem::path> FindLocalLogFile(const std::filesystem::path& folder, const std::string& versionText)
{
    // An empty checksum means no copy is hashed.
    const std::string chosen = PreferredLogCopy(folder, LocalLogCopies(folder, versionText), std::string());
    if (chosen.empty())
        return std::nullopt;
    return folder / chosen;
}

} // namespace vemo::qt
