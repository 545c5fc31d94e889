/*
 * Uploads a changelog into the local service folder under "shows/<showId>". After checking the
 * scripted faults, authorization, credential, version range and file name, it hashes the log and
 * copies it into "logs" at the scripted throttle. It then copies it from there into "files" and
 * records the version in logs/index.json, files.json and uploads.jsonl, in that order. Each JSON
 * file is read with ReadServiceObject and rewritten whole. Refusals and copy failures return false
 * and journal "false"; a thrown std::exception, such as MalformedServiceFile, is printed and
 * returns false without a journal line.
 */
#include "vemo_networking_http/network_api.h"

#include "vemo_networking_http/file_names.h"
#include "part_file_copy.h"
#include "service_folder.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

#include <fstream>
#include <iostream>

namespace vemo::networking {
namespace {

void WriteObject(const std::filesystem::path& file, const QJsonObject& object)
{
    vemo::core::WriteFileAtomically(file, QJsonDocument(object).toJson(QJsonDocument::Indented).toStdString());
}

QJsonObject VersionObject(int majorVersion, int minorVersion)
{
    return QJsonObject{{"major", majorVersion}, {"minor", minorVersion}};
}

// Replaces the index entry of the version (or adds one) and makes it the latest.
void UpdateIndex(const std::filesystem::path& indexFile, const std::string& fileName, int majorVersion,
                 int minorVersion, const std::string& sha256)
{
    // An absent index starts empty. A malformed one throws into UploadChangelog's catch, by which
    // time both copies are already in place.
    QJsonObject index = detail::ReadServiceObject(indexFile).value_or(QJsonObject());
    QJsonArray logs;
    for (const QJsonValue& log : index.value("logs").toArray()) {
        const QJsonObject entry = log.toObject();
        // toInt(-1) keeps entries without usable numbers, since versions here are 0..255.
        // Uploading 2.3 over [2.3, 2.4] leaves [2.4, new 2.3].
        if (entry.value("major").toInt(-1) != majorVersion || entry.value("minor").toInt(-1) != minorVersion)
            logs.append(entry);
    }
    logs.append(QJsonObject{{"major", majorVersion},
                            {"minor", minorVersion},
                            {"modified", QDateTime::currentSecsSinceEpoch()},
                            {"fileName", QString::fromStdString(fileName)},
                            {"key", ""},
                            {"text", QString::fromStdString(sha256)}});
    index.insert("logs", logs);
    // The uploaded version becomes "latest" even when it is lower: uploading 1.0 after 2.0 makes
    // 1.0 the latest.
    index.insert("latest", VersionObject(majorVersion, minorVersion));
    WriteObject(indexFile, index);
}

// Makes the version the show's "LOG" file.
void UpdateShowFiles(const std::filesystem::path& filesJson, const std::string& fileName, int majorVersion,
                     int minorVersion, uint64_t size, const std::string& sha256)
{
    QJsonObject root = detail::ReadServiceObject(filesJson).value_or(QJsonObject());
    QJsonArray files;
    for (const QJsonValue& file : root.value("files").toArray()) {
        // Every "LOG" entry is dropped before one is appended, so files.json ends with exactly one
        // log entry.
        if (file.toObject().value("type").toString() != "LOG")
            files.append(file);
    }
    files.append(QJsonObject{{"type", "LOG"},
                             {"name", QString::fromStdString(fileName)},
                             {"size", double(size)},
                             {"sha256", QString::fromStdString(sha256)},
                             {"major", majorVersion},
                             {"minor", minorVersion}});
    root.insert("files", files);
    WriteObject(filesJson, root);
}

bool Copy(const std::filesystem::path& source, const std::filesystem::path& target, uint64_t bytesPerSecond = 0,
          bool failHalfway = false)
{
    detail::PartCopy copy;
    copy.source = source;
    copy.target = target;
    copy.bytesPerSecond = bytesPerSecond;
    copy.failHalfway = failHalfway;
    // No declared size and no sha256 are set, so only CopyThroughPart's own checks apply, and only
    // Written counts as success.
    return detail::CopyThroughPart(copy).outcome == detail::CopyOutcome::Written;
}

} // namespace

bool UploadChangelog(const vemo::core::DataVector& authorization, const std::string& fileName, int majorVersion,
                     int minorVersion, const std::string& credential, const std::filesystem::path& showFolder,
                     int productType)
{
    try {
        const detail::Service service = detail::OpenDefaultService();
        if (!service.reachable())
            return false;
        const detail::Faults faults(service.folder);
        faults.WaitLatency();
        const std::string line = "UploadChangelog " + EscapeFileName(fileName) + " " + std::to_string(majorVersion) + "."
                                 + std::to_string(minorVersion) + " product=" + std::to_string(productType) + " -> ";
        const std::string showId = detail::ShowIdFor(service.folder, credential);
        // The range matches the 0..255 that EntryNumbers::Version accepts when the files are read
        // back.
        const bool versionOk = majorVersion >= 0 && majorVersion <= 255 && minorVersion >= 0 && minorVersion <= 255;
        // Any scripted kind, whether Status, Fail or Throw, just makes the upload return false.
        if (faults.For("UploadChangelog").kind != detail::Faults::Scripted::Kind::None || authorization.empty()
            || showId.empty() || !versionOk || !IsSafeFileName(fileName) || !HasLogEnding(fileName)) {
            faults.Journal(line + "false");
            return false;
        }
        const std::filesystem::path source = showFolder / fileName;
        std::error_code error;
        const uint64_t size = std::filesystem::file_size(source, error);
        // When file_size fails, no hash is taken; Sha256OfRegularFile also yields nullopt if the
        // file is not regular or no longer has `size` bytes.
        const std::optional<std::string> digest = error ? std::nullopt : detail::Sha256OfRegularFile(source, size);
        const std::filesystem::path show = service.folder / "shows" / showId;
        // Errors here are not checked; a folder that could not be made surfaces as a failed copy
        // below.
        std::filesystem::create_directories(show / "logs", error);
        std::filesystem::create_directories(show / "files", error);
        // The bytes cross the network once, at the throttle's pace; the service files its second copy.
        if (!digest || !Copy(source, show / "logs" / fileName, faults.BytesPerSecond(), faults.FailsFile(fileName))
            || !Copy(show / "logs" / fileName, show / "files" / fileName)) {
            faults.Journal(line + "false");
            return false;
        }
        UpdateIndex(show / "logs" / "index.json", fileName, majorVersion, minorVersion, *digest);
        UpdateShowFiles(show / "files.json", fileName, majorVersion, minorVersion, size, *digest);
        // One compact JSON line is appended per upload; only the byte count of the authorization
        // is recorded.
        std::ofstream(show / "uploads.jsonl", std::ios::app)
            << QJsonDocument(QJsonObject{{"time", QDateTime::currentSecsSinceEpoch()},
                                         {"fileName", QString::fromStdString(fileName)},
                                         {"version", QString::fromStdString(std::to_string(majorVersion) + "."
                                                                            + std::to_string(minorVersion))},
                                         {"productType", productType},
                                         {"authorizationBytes", qint64(authorization.size())}})
                   .toJson(QJsonDocument::Compact)
                   .toStdString()
            << '\n';
        faults.Journal(line + "true");
        return true;
    } catch (const std::exception& failure) {
        std::cerr << "Upload failed: " << failure.what() << std::endl;
        return false;
    }
}

} // namespace vemo::networking
