/*
 * Builds the list of a show's files still to fetch. ReadShowFiles reads the service's JSON file
 * list and skips entries whose numbers are refused or whose names do not fit their type.
 * DropPresentFiles then removes from a plan each entry the show folder already holds. A LOG counts
 * as held when a local log that opens has the same or a higher version; another file counts as
 * held when the folder's file of that name matches the entry's sha256. An entry whose check throws
 * stays in the plan.
 */
#include "show_files.h"

#include "part_file_copy.h"
#include "service_folder.h"

#include "vemo_networking_http/file_names.h"

#include <vemo_core/change_log.h>

#include <QJsonArray>

#include <iostream>
#include <optional>

namespace vemo::networking::detail {
namespace {

// The highest version among the folder's logs that open; a log that does not is skipped with a
// line on standard error, an unreadable folder gives none.
std::optional<cmn::VEMOVersion> HighestLocalLog(const std::filesystem::path& showFolder)
{
    std::optional<cmn::VEMOVersion> highest;
    std::error_code error;
    std::filesystem::directory_iterator entries(showFolder, error);
    // An unreadable folder counts as holding no logs, so every LOG entry stays to fetch.
    if (error)
        return highest;
    for (const auto end = std::filesystem::directory_iterator(); entries != end; entries.increment(error)) {
        // An iteration error ends the scan with the highest version found so far.
        if (error)
            break;
        const std::filesystem::path file = entries->path();
        if (!HasLogEnding(file.filename().string()))
            continue;
        try {
            // Opening the log against the folder's show.record tests that it loads; a log that
            // throws is skipped and not counted.
            const CL::ChangeLog log(file, showFolder / "show.record");
            if (!highest || *highest < log.version())
                highest = log.version();
        } catch (const std::exception& failure) {
            std::cerr << "Skipped event log " << file.string() << ": " << failure.what() << std::endl;
        }
    }
    return highest;
}

bool IsPresent(const DownloadPlanEntry& entry, const std::filesystem::path& showFolder)
{
    if (!IsSafeFileName(entry.fileName))
        return false;
    const std::optional<std::string> digest = Sha256OfRegularFile(showFolder / entry.fileName, entry.size);
    // The service's digest is lowercased before comparing; no local digest counts as absent.
    return digest && QByteArray::fromStdString(entry.sha256).toLower().toStdString() == *digest;
}

} // namespace

ShowFileList ReadShowFiles(const std::filesystem::path& filesJson, bool uncheckedNames)
{
    ShowFileList files;
    // An unreadable list gives an empty object and so no files.
    const QJsonObject root = ReadServiceObject(filesJson).value_or(QJsonObject());
    const std::string listFile = filesJson.filename().string();
    for (const QJsonValue& value : root.value("files").toArray()) {
        const QJsonObject entry = value.toObject();
        ShowFileInfo file;
        file.type = entry.value("type").toString().toStdString();
        file.fileName = entry.value("name").toString().toStdString();
        file.sha256 = entry.value("sha256").toString().toStdString();
        const bool isLog = file.type == "LOG";
        EntryNumbers numbers(entry, listFile, file.fileName);
        const std::optional<uint64_t> size = numbers.Size("size");
        const std::optional<uint8_t> majorVersion = numbers.Version("major", isLog);
        const std::optional<uint8_t> minorVersion = numbers.Version("minor", isLog);
        // An entry whose size or version numbers are refused is dropped whole.
        if (numbers.refused())
            continue;
        // Major 2 and minor 10 give "2.10", the form log names carry.
        const std::string logVersion = isLog ? std::to_string(*majorVersion) + "." + std::to_string(*minorVersion) : "";
        // uncheckedNames skips the name check and keeps entries FitsServiceFileType would reject.
        if (!uncheckedNames && !FitsServiceFileType(file.type, file.fileName, logVersion)) {
            ReportRejectedName(file.fileName);
            continue;
        }
        // Reached only when no number was refused.
        file.size = *size;
        if (isLog) {
            file.majorVersion = *majorVersion;
            file.minorVersion = *minorVersion;
        }
        files.push_back(std::move(file));
    }
    return files;
}

std::unique_ptr<DownloadPlan> DropPresentFiles(std::unique_ptr<DownloadPlan> plan, const std::filesystem::path& showFolder)
{
    if (!plan)
        plan = std::make_unique<DownloadPlan>();
    plan->targetFolder = showFolder;
    // The outer optional stays empty until the folder is scanned, once, at the first LOG entry; an
    // empty inner one means no local log opens.
    std::optional<std::optional<cmn::VEMOVersion>> localLog;
    std::vector<DownloadPlanEntry> missing;
    for (DownloadPlanEntry& entry : plan->entries) {
        bool present = false;
        try {
            if (entry.type == "LOG") {
                if (!localLog)
                    localLog = HighestLocalLog(showFolder);
                const cmn::VEMOVersion wanted{entry.majorVersion, entry.minorVersion};
                // Present when the highest local version is not below the wanted one: local 2.1
                // covers wanted 2.0 and 2.1, but not 2.2.
                present = localLog->has_value() && !(**localLog < wanted);
            } else {
                present = IsPresent(entry, showFolder);
            }
        } catch (const std::exception& failure) {
            std::cerr << "Cannot check " << EscapeFileName(entry.fileName) << ": " << failure.what() << std::endl;
        }
        if (!present)
            missing.push_back(std::move(entry));
    }
    plan->entries = std::move(missing);
    return plan;
}

} // namespace vemo::networking::detail
