#pragma once

#include <vemo_core/regular_file.h>
#include <vemo_networking_http/file_names.h>

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace vemo::qt {

// Log file names follow the web library's rule (vemo_networking_http/file_names.h).
using vemo::networking::CheckServiceLogName;
using vemo::networking::LogNameVersion;

// An entry of a show folder whose name ends in ".logdata", as the folder's listing gives it; none of
// its bytes are read. Its header, where a caller needs it, is read through
// CL::ChangeLogHeaders::Shared().ReadStamped with the entry's stamp, which gives the header it keeps
// while the file is unchanged without looking at the file again.
struct ShowFolderLog {
    std::filesystem::path path;
    std::string fileName;
    // The version text its name gives (LogNameVersion); nullopt when the name gives none.
    std::optional<std::string> nameVersion;
    // A regular file, or a link to one.
    bool regular = false;
    // A symbolic link, to whatever it points.
    bool link = false;
    // The regular file's stamp (of the file a link points at) as the listing looked at it; nullopt
    // when the entry is no regular file or could not be looked at.
    std::optional<vemo::core::FileStamp> stamp;
};

// The one walk of a show folder's logs: its entries whose names end in ".logdata", in the folder's
// own order, each looked at once. When the folder cannot be read, or its reading stops on an error,
// `error` says why and the entries met before are listed. Never throws.
std::vector<ShowFolderLog> ListShowFolderLogs(const std::filesystem::path& folder, std::error_code& error);

// The names of the regular files of `folder` (links to one too) whose names are log file names of
// exactly `versionText` ("Show-11.2.logdata" is not a log of 1.2), sorted by name in byte order.
// Empty when there is none or the folder cannot be read. Never throws.
std::vector<std::string> LocalLogCopies(const std::filesystem::path& folder, const std::string& versionText);

// The sha256 of a regular file's bytes as 64 lower-case hex digits; "" when it cannot be read.
// Never throws.
std::string LogFileSha256(const std::filesystem::path& file);

// Which of the copies of one version loads, the same wherever the program chooses: the first of
// `copies` whose bytes have the sha256 `serviceSha256` (64 lower-case hex digits; "" when the
// service's bytes are not known), else the show's own file name (the one Save writes, from the show
// description in `folder`), else the first by name in byte order. "" for no copies.
std::string PreferredLogCopy(const std::filesystem::path& folder, std::vector<std::string> copies,
                             const std::string& serviceSha256);

// The copy of `versionText` in `folder` that PreferredLogCopy chooses without the service's bytes
// (the show's own, else the first by name); nullopt when there is none or the folder cannot be read.
std::optional<std::filesystem::path> FindLocalLogFile(const std::filesystem::path& folder, const std::string& versionText);

} // namespace vemo::qt
