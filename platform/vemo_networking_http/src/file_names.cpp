#include "vemo_networking_http/file_names.h"

#include <QDir>
#include <QString>

#include <array>
#include <cstdio>
#include <iostream>
#include <system_error>

namespace vemo::networking {

namespace {
constexpr std::size_t kMaxNameBytes = 255;
constexpr std::string_view kLogEnding = ".logdata";
constexpr std::string_view kShowName = "show.json";
constexpr std::string_view kRecordName = "show.record";
constexpr std::string_view kArtName = "AlbumArtwork.jpg";
constexpr std::string_view kDeviceFileName = "outputpathdevices.json";
// The staging names of the show folder's writes: the shared writer's "<file>.tmp" and the
// download's "<file>.part".
constexpr std::array<std::string_view, 2> kStagingEndings = {".tmp", ".part"};
// QSaveFile stages the device file as "outputpathdevices.json." and six characters where it cannot
// make an unnamed temporary file.
constexpr std::size_t kSaveFileSuffixLength = 6;
// What the score pane looks for, in any case.
const QString kScorePattern = QStringLiteral("*.score");

// Names compared as a show folder on a file system that ignores case compares them (exFAT, FAT, SMB,
// a case-folded ext4 folder): each name and ending below takes the place of the same name in any case.
QString Folded(std::string_view name)
{
    return QString::fromUtf8(name.data(), qsizetype(name.size())).toCaseFolded();
}

bool SameName(const QString& folded, std::string_view name)
{
    return folded == Folded(name);
}

// A name the show folder gives a file of its own: one the main window, the score pane or the show
// load reads, an event log, or the output paths' device file.
bool IsOwnFileName(const QString& folded)
{
    return SameName(folded, kShowName) || SameName(folded, kRecordName) || SameName(folded, kArtName)
           || SameName(folded, kDeviceFileName) || folded.endsWith(Folded(kLogEnding))
           || QDir::match(kScorePattern, folded);
}

// Whether the program itself writes or reads a file of this name in the show folder, or one that
// would take its place: its own names and their staging names, in any case.
bool IsReservedName(std::string_view name)
{
    const QString folded = Folded(name);
    if (IsOwnFileName(folded))
        return true;
    for (const std::string_view ending : kStagingEndings) {
        const QString foldedEnding = Folded(ending);
        if (folded.endsWith(foldedEnding) && IsOwnFileName(folded.chopped(foldedEnding.size())))
            return true;
    }
    const QString savePrefix = Folded(kDeviceFileName) + '.';
    return folded.size() == savePrefix.size() + qsizetype(kSaveFileSuffixLength) && folded.startsWith(savePrefix);
}
} // namespace

bool IsSafeFileName(std::string_view name)
{
    if (name.empty() || name.size() > kMaxNameBytes || name == "." || name == ".." || name.front() == '.')
        return false;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || c == ':' || byte < 0x20 || byte == 0x7f)
            return false;
    }
    return true;
}

std::string EscapeFileName(std::string_view name)
{
    std::string escaped;
    for (const char c : name.substr(0, kMaxNameBytes)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            char code[5];
            std::snprintf(code, sizeof code, "\\x%02x", byte);
            escaped += code;
        } else {
            escaped += c;
        }
    }
    return escaped;
}

bool IsDirectlyInside(const std::filesystem::path& target, const std::filesystem::path& folder)
{
    const std::filesystem::path name = target.filename();
    if (name.empty() || name == "." || name == "..")
        return false;
    std::error_code error;
    const auto canonicalFolder = std::filesystem::canonical(folder, error);
    if (error)
        return false;
    const auto parent = std::filesystem::weakly_canonical(target.parent_path(), error);
    return !error && parent == canonicalFolder;
}

bool HasLogEnding(std::string_view fileName)
{
    return fileName.ends_with(kLogEnding);
}

std::optional<std::string> LogNameVersion(std::string_view fileName)
{
    if (!HasLogEnding(fileName))
        return std::nullopt;
    const std::string_view stem = fileName.substr(0, fileName.size() - kLogEnding.size());
    const std::size_t dash = stem.rfind('-');
    if (dash == std::string_view::npos)
        return std::nullopt;
    return std::string(stem.substr(dash + 1));
}

std::optional<std::filesystem::path> CheckServiceLogName(const std::string& fileName, const std::string& versionText,
                                                         const std::filesystem::path& showFolder)
{
    if (!IsSafeFileName(fileName) || LogNameVersion(fileName) != versionText)
        return std::nullopt;
    const std::filesystem::path target = showFolder / fileName;
    if (!IsDirectlyInside(target, showFolder))
        return std::nullopt;
    return target;
}

bool IsScoreFileName(std::string_view fileName)
{
    return QDir::match(kScorePattern, QString::fromUtf8(fileName.data(), qsizetype(fileName.size())));
}

bool FitsServiceFileType(const std::string& type, const std::string& fileName, const std::string& logVersionText)
{
    if (!IsSafeFileName(fileName))
        return false;
    if (type == "LOG")
        return LogNameVersion(fileName) == logVersionText;
    if (type == "SHOW")
        return fileName == kShowName;
    if (type == "RECORD")
        return fileName == kRecordName;
    if (type == "ART")
        return fileName == kArtName;
    if (type == "SCORE")
        return IsScoreFileName(fileName);
    return !IsReservedName(fileName);
}

void ReportRejectedName(std::string_view name)
{
    std::cerr << "Rejected unsafe file name from the web service: " << EscapeFileName(name) << std::endl;
}

} // namespace vemo::networking
