#pragma once

#include <QJsonObject>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vemo::networking::detail {

// The local folder behind a base address, or why there is none.
struct Service {
    std::filesystem::path folder;
    std::string problem; // "" when the folder is there

    bool reachable() const { return problem.empty(); }
};

// Reads a file:// base address with QUrl::toLocalFile.
Service OpenService(const std::string& baseAddress);
Service OpenDefaultService();

// A service file that is not the JSON object it should be.
class MalformedServiceFile : public std::runtime_error {
public:
    explicit MalformedServiceFile(const std::filesystem::path& file);
};

// The object in a service file; nullopt when the file is absent. Throws MalformedServiceFile for
// anything else (not a regular file, too large, not a JSON object).
std::optional<QJsonObject> ReadServiceObject(const std::filesystem::path& file);

// What the optional "_faults.json" of the service scripts. Read once when made; a malformed file
// scripts nothing.
class Faults {
public:
    explicit Faults(const std::filesystem::path& serviceFolder);

    struct Scripted {
        enum class Kind { None, Status, Fail, Throw } kind = Kind::None;
        int status = 0;
        std::string message;
    };
    Scripted For(std::string_view operation) const;
    // Throttle in bytes per second (0: unthrottled); VEMO_WEB_THROTTLE_BPS overrides the file.
    uint64_t BytesPerSecond() const;
    // How long each request, download and upload waits before it answers, in milliseconds (0: at
    // once); VEMO_WEB_LATENCY_MS overrides the file's "latencyMs".
    uint64_t LatencyMs() const;
    // Waits that long.
    void WaitLatency() const;
    bool FailsFile(std::string_view name) const;
    bool UncheckedNames() const;

    // Appends "<line>\n" to "_journal.log" when the file asks for a journal.
    void Journal(const std::string& line) const;

private:
    std::filesystem::path folder_;
    QJsonObject faults_;
};

// The show a credential opens, from "credentials.json"; "" when the credential is unknown or the
// show id is not a safe name. Throws MalformedServiceFile.
std::string ShowIdFor(const std::filesystem::path& serviceFolder, const std::string& credential);

// A whole JSON number from `low` to `high` as T (both within T's range); nullopt for anything else,
// so that nothing out of range is ever cast.
template <class T>
std::optional<T> WholeNumberIn(const QJsonValue& value, double low, double high)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (!(number >= low && number <= high) || std::floor(number) != number)
        return std::nullopt;
    return static_cast<T>(number);
}

// The numbers of one entry of a service list. A number that is missing where it is required, not a
// number, or not a whole number in its range refuses the entry: the first such field is written on
// standard error with the entry's name and the list file, and refused() turns true.
class EntryNumbers {
public:
    EntryNumbers(const QJsonObject& entry, std::string listFile, std::string entryName);

    // A version number: a JSON integer 0..255.
    std::optional<uint8_t> Version(const char* field, bool required);
    // A file's size: a JSON integer from 0 to 2^53 (doubles are exact up to there); always required.
    std::optional<uint64_t> Size(const char* field);
    // A time in seconds since 1970 that fits 32 bits; 0 when the field is absent.
    std::optional<int32_t> Time(const char* field);

    bool refused() const { return refused_; }

private:
    template <class T>
    std::optional<T> Read(const char* field, double low, double high, std::optional<T> absent);
    void Refuse(const char* field, const std::string& problem);

    QJsonObject entry_;
    std::string listFile_;
    std::string entryName_;
    bool refused_ = false;
};

// The file an address names when it is a file:// URL whose target resolves (links followed)
// inside `folder`; nullopt otherwise.
std::optional<std::filesystem::path> ResolveInside(const std::string& fileUrl, const std::filesystem::path& folder);

// "file://" address of a local path.
std::string FileAddress(const std::filesystem::path& file);

} // namespace vemo::networking::detail
