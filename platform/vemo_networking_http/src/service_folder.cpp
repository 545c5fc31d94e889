#include "service_folder.h"

#include "vemo_networking_http/file_names.h"
#include "vemo_networking_http/network_api.h"

#include <vemo_core/regular_file.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <mutex>
#include <thread>

namespace vemo::networking {

std::string DefaultApiBaseAddress()
{
    if (const char* base = std::getenv("VEMO_WEB_BASE"); base != nullptr && *base != '\0')
        return base;
    return "file://" + QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString()
           + "/vemo_webservice";
}

namespace detail {
namespace {

// 4 * 1024 * 1024 = 4,194,304 bytes; ReadRegularFileIfPresent is given this cap, and whatever it
// throws becomes MalformedServiceFile in ReadServiceObject.
constexpr std::uintmax_t kMaxServiceFileBytes = 4 * 1024 * 1024;
// A staged latency beyond an hour is a typing error: it is cut to an hour.
constexpr uint64_t kLongestLatencyMs = 3600 * 1000;

// The environment variable as a whole decimal number; nullopt when unset, empty or anything else.
std::optional<uint64_t> WholeEnvironmentNumber(const char* name)
{
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0')
        return std::nullopt;
    char* end = nullptr;
    // strtoull stops at the first character that is not a digit. "250" gives 250, while "250ms"
    // leaves `end` at 'm' and yields nullopt, as does text with no digits at all (end == text).
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (end == text || *end != '\0')
        return std::nullopt;
    return value;
}

std::mutex& JournalMutex()
{
    // Created on first use and shared by every Faults object, so journal lines from threads of
    // this process are appended one at a time.
    static std::mutex mutex;
    return mutex;
}

} // namespace

Service OpenService(const std::string& baseAddress)
{
    const QUrl url(QString::fromStdString(baseAddress));
    // Anything that is not a local file URL, such as an http address, gives an empty folder with a
    // problem, so reachable() is false.
    if (!url.isLocalFile())
        return {{}, "This build reaches the web service only through file:// addresses"};
    const std::filesystem::path folder = url.toLocalFile().toStdString();
    std::error_code error;
    // The error_code overload does not throw; a folder that is missing or cannot be checked keeps
    // its path but carries the problem text.
    if (!std::filesystem::is_directory(folder, error))
        return {folder, "Web service folder not found: " + folder.string()};
    return {folder, {}};
}

Service OpenDefaultService()
{
    return OpenService(DefaultApiBaseAddress());
}

MalformedServiceFile::MalformedServiceFile(const std::filesystem::path& file)
    : std::runtime_error("The web service sent a malformed answer: " + file.filename().string())
{
}

std::optional<QJsonObject> ReadServiceObject(const std::filesystem::path& file)
{
    std::optional<std::string> bytes;
    try {
        // Per the header, a path that is not a regular file or is over the cap throws here; every
        // such exception is reported as a malformed answer.
        bytes = vemo::core::ReadRegularFileIfPresent(file, kMaxServiceFileBytes);
    } catch (const std::exception&) {
        throw MalformedServiceFile(file);
    }
    if (!bytes)
        return std::nullopt;
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(*bytes), &parseError);
    // A top-level JSON array or scalar is refused just like unparsable text.
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        throw MalformedServiceFile(file);
    return document.object();
}

Faults::Faults(const std::filesystem::path& serviceFolder)
    : folder_(serviceFolder)
{
    // Both an absent and a malformed "_faults.json" leave faults_ empty, so every query answers
    // with its default.
    try {
        faults_ = ReadServiceObject(serviceFolder / "_faults.json").value_or(QJsonObject());
    } catch (const MalformedServiceFile&) {
        faults_ = QJsonObject();
    }
}

Faults::Scripted Faults::For(std::string_view operation) const
{
    // An unknown operation or a non-object entry gives an empty object, so Kind::None comes back.
    const QJsonObject entry = faults_.value(QString::fromUtf8(operation.data(), qsizetype(operation.size()))).toObject();
    Scripted scripted;
    // "throw" outranks "fail", which outranks "status": {"fail": true, "status": 500} scripts
    // Fail. A "status" that is not a number becomes API_SERVER_ERROR.
    if (entry.contains("throw")) {
        scripted.kind = Scripted::Kind::Throw;
        scripted.message = entry.value("throw").toString().toStdString();
    } else if (entry.value("fail").toBool()) {
        scripted.kind = Scripted::Kind::Fail;
    } else if (entry.contains("status")) {
        scripted.kind = Scripted::Kind::Status;
        scripted.status = entry.value("status").toInt(API_SERVER_ERROR);
        scripted.message = entry.value("message").toString().toStdString();
    }
    return scripted;
}

uint64_t Faults::BytesPerSecond() const
{
    // The variable is taken as it stands, so "0" forces no throttle even when the file sets one.
    if (const std::optional<uint64_t> value = WholeEnvironmentNumber("VEMO_WEB_THROTTLE_BPS"))
        return *value;
    // A fractional rate is truncated: 1500.7 gives 1500, while 0.5 falls below 1 and gives 0.
    const double value = faults_.value("throttleBytesPerSecond").toDouble(0);
    // Beyond a petabyte a second the throttle would never wait: out of range means unthrottled.
    return value >= 1 && value <= 1e15 ? static_cast<uint64_t>(value) : 0;
}

uint64_t Faults::LatencyMs() const
{
    // "7200000" is cut to 3,600,000. A file value above an hour is not cut but ignored, giving 0.
    if (const std::optional<uint64_t> value = WholeEnvironmentNumber("VEMO_WEB_LATENCY_MS"))
        return std::min(*value, kLongestLatencyMs);
    const double value = faults_.value("latencyMs").toDouble(0);
    return value >= 1 && value <= double(kLongestLatencyMs) ? static_cast<uint64_t>(value) : 0;
}

void Faults::WaitLatency() const
{
    // Sleeps on the calling thread and polls no cancel flag, so the caller blocks for the whole
    // latency.
    if (const uint64_t latency = LatencyMs(); latency > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(latency));
}

bool Faults::FailsFile(std::string_view name) const
{
    const QString wanted = QString::fromUtf8(name.data(), qsizetype(name.size()));
    // Names must match exactly, case included; entries that are not strings never match.
    for (const QJsonValue& file : faults_.value("failFiles").toArray()) {
        if (file.toString() == wanted)
            return true;
    }
    return false;
}

bool Faults::UncheckedNames() const
{
    return faults_.value("uncheckedNames").toBool();
}

void Faults::Journal(const std::string& line) const
{
    // Journaling is off unless the file sets "journal" to true.
    if (!faults_.value("journal").toBool())
        return;
    std::lock_guard lock(JournalMutex());
    // A fresh stream is opened in append mode for each line; when it cannot be opened the line is
    // lost without error.
    std::ofstream(folder_ / "_journal.log", std::ios::app) << line << '\n';
}

std::string ShowIdFor(const std::filesystem::path& serviceFolder, const std::string& credential)
{
    // An absent file yields "", while a malformed one throws to the caller.
    const std::optional<QJsonObject> credentials = ReadServiceObject(serviceFolder / "credentials.json");
    if (!credentials)
        return std::string();
    const QJsonValue id = credentials->value("tokens").toObject().value(QString::fromStdString(credential));
    const std::string showId = id.toString().toStdString();
    // The id is later joined into paths such as "shows/<id>", so anything IsSafeFileName rejects
    // is treated as an unknown credential.
    return IsSafeFileName(showId) ? showId : std::string();
}

EntryNumbers::EntryNumbers(const QJsonObject& entry, std::string listFile, std::string entryName)
    : entry_(entry), listFile_(std::move(listFile)), entryName_(std::move(entryName))
{
}

std::optional<uint8_t> EntryNumbers::Version(const char* field, bool required)
{
    // When the field is not required, its absence gives 0 without a refusal; when required,
    // absence refuses the entry.
    return Read<uint8_t>(field, 0, 255, required ? std::nullopt : std::optional<uint8_t>(0));
}

std::optional<uint64_t> EntryNumbers::Size(const char* field)
{
    // The upper bound is 2^53 = 9007199254740992; `absent` is nullopt, so a missing size always
    // refuses.
    return Read<uint64_t>(field, 0, 9007199254740992.0, std::nullopt);
}

std::optional<int32_t> EntryNumbers::Time(const char* field)
{
    return Read<int32_t>(field, INT32_MIN, INT32_MAX, 0);
}

template <class T>
std::optional<T> EntryNumbers::Read(const char* field, double low, double high, std::optional<T> absent)
{
    const QJsonValue value = entry_.value(QLatin1String(field));
    // JSON null is defined, so it is reported as "is not a number" rather than "is missing".
    if (value.isUndefined()) {
        if (!absent)
            Refuse(field, "is missing");
        return absent;
    }
    if (!value.isDouble()) {
        Refuse(field, "is not a number");
        return std::nullopt;
    }
    const std::optional<T> number = WholeNumberIn<T>(value, low, high);
    if (!number)
        Refuse(field, "is " + QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest).toStdString() + ", not a whole number from "
                          + QString::number(low, 'f', 0).toStdString() + " to " + QString::number(high, 'f', 0).toStdString());
    return number;
}

void EntryNumbers::Refuse(const char* field, const std::string& problem)
{
    // Only the first bad field is printed; later ones keep refused_ true without another line.
    if (!refused_)
        std::cerr << "Rejected entry \"" << EscapeFileName(entryName_) << "\" of " << listFile_
                  << " from the web service: \"" << field << "\" " << problem << std::endl;
    refused_ = true;
}

std::optional<std::filesystem::path> ResolveInside(const std::string& fileUrl, const std::filesystem::path& folder)
{
    const QUrl url(QString::fromStdString(fileUrl));
    if (!url.isLocalFile())
        return std::nullopt;
    std::error_code error;
    // canonical needs both paths to exist and resolves every link, so a link inside the folder
    // that points outside is judged by where it points.
    const auto canonicalFolder = std::filesystem::canonical(folder, error);
    if (error)
        return std::nullopt;
    const auto file = std::filesystem::canonical(url.toLocalFile().toStdString(), error);
    if (error)
        return std::nullopt;
    const auto relative = file.lexically_relative(canonicalFolder);
    // Empty means the paths cannot be related, "." means the folder itself, and a leading ".."
    // means outside. With folder /srv/svc, /srv/other/x gives "../other/x" and nullopt.
    if (relative.empty() || relative == "." || *relative.begin() == "..")
        return std::nullopt;
    return file;
}

std::string FileAddress(const std::filesystem::path& file)
{
    // fromLocalFile percent-encodes the path, so OpenService and ResolveInside read the result
    // back to the same path.
    return QUrl::fromLocalFile(QString::fromStdString(file.string())).toString().toStdString();
}

} // namespace detail
} // namespace vemo::networking
