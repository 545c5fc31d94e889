#include "vemo_networking_http/file_names.h"

#include <cstdio>
#include <iostream>
#include <system_error>

namespace vemo::networking {

namespace {
constexpr std::size_t kMaxNameBytes = 255;
constexpr std::string_view kLogEnding = ".logdata";
}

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
    std::error_code error;
    const auto canonicalFolder = std::filesystem::canonical(folder, error);
    if (error)
        return false;
    const auto parent = std::filesystem::weakly_canonical(target, error).parent_path();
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

bool FitsServiceFileType(const std::string& type, const std::string& fileName, const std::string& logVersionText)
{
    if (!IsSafeFileName(fileName))
        return false;
    if (type == "LOG")
        return LogNameVersion(fileName) == logVersionText;
    if (HasLogEnding(fileName))
        return false;
    if (fileName == "show.json")
        return type == "SHOW";
    if (fileName == "show.record")
        return type == "RECORD";
    return true;
}

void ReportRejectedName(std::string_view name)
{
    std::cerr << "Rejected unsafe file name from the web service: " << EscapeFileName(name) << std::endl;
}

} // namespace vemo::networking
