#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vemo::networking {

// True only for a plain file name: not empty, at most 255 bytes, not "." or "..", no '/', '\\',
// ':' or control character (NUL included), not starting with '.'.
bool IsSafeFileName(std::string_view name);

// A name as it may appear in a message or on the console: control characters and bytes 0x7f are
// written as "\xNN", and the text is cut after 255 bytes of the name.
std::string EscapeFileName(std::string_view name);

// Whether `target` names an entry directly inside `folder`: its name is a name (not "." or "..")
// and the weakly canonical path of its parent equals the canonical folder. What the entry itself is
// (a link out of the folder too) does not count: whoever writes there replaces the entry, never
// writing through it. False when the folder does not exist.
bool IsDirectlyInside(const std::filesystem::path& target, const std::filesystem::path& folder);

// Event-log files of a show folder are named "<free text>-<version>.logdata" (".logdata" in that
// case exactly); the version is "major.minor" as cmn::VEMOVersion writes it.

// Whether the name ends in ".logdata": the show folder takes such a file for an event log.
bool HasLogEnding(std::string_view fileName);

// The version text of a log file name: the text between the last "-" and ".logdata"; nullopt for a
// name that does not end in ".logdata" or has no "-".
std::optional<std::string> LogNameVersion(std::string_view fileName);

// Where a log named by the web service for version `versionText` is stored: `showFolder` /
// `fileName`, or nullopt when the name is unsafe, is not a log file name of that version, or would
// land anywhere but directly inside the show folder.
std::optional<std::filesystem::path> CheckServiceLogName(const std::string& fileName, const std::string& versionText,
                                                         const std::filesystem::path& showFolder);

// Whether the show folder takes the file for the show's score: a name ending in ".score" in any
// case, matched as the score pane's "*.score" finds it.
bool IsScoreFileName(std::string_view fileName);

// Whether an entry of the service's file list may carry this name. Always a safe name; each type the
// program reads carries only the name it reads: a "LOG" exactly the log file name of its own version
// (`logVersionText`, "major.minor"), "SHOW" "show.json", "RECORD" "show.record", "ART"
// "AlbumArtwork.jpg", "SCORE" a score file name. An entry of another type carries none of those
// names, no event-log name, not "outputpathdevices.json", and no staging name of those files
// ("<name>.tmp", "<name>.part", and "outputpathdevices.json." with six characters more), in any
// case: on a show folder that ignores case such a name would take the place of the program's file.
bool FitsServiceFileType(const std::string& type, const std::string& fileName, const std::string& logVersionText);

// The line written on standard error for a name from the service that is not used.
void ReportRejectedName(std::string_view name);

} // namespace vemo::networking

using vemo::networking::IsSafeFileName;
