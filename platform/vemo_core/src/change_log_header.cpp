#include "vemo_core/change_log_header.h"

#include "change_log_reader.h"
#include "vemo_core/errors.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <optional>
#include <string_view>

namespace CL {
namespace {

constexpr std::string_view kCannotOpen = "Cannot open change log: ";
// The writer's header members take about 100 bytes; a show id would have to be very long to need more.
constexpr std::uintmax_t kHeadBytes = 4096;
constexpr std::uintmax_t kTailBytes = 64;
constexpr std::array<std::string_view, 3> kHeaderKeys{"format", "version", "show"};
// Enough for every log of many shows; past it the kept headers start again from none.
constexpr std::size_t kMostKnown = 20000;

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Walks JSON text that may stop anywhere, as the first bytes of a file do. Each step gives nothing
// when the text ends (or is not JSON) before what it looks for is complete.
class JsonCursor {
public:
    explicit JsonCursor(std::string_view text)
        : text_(text)
    {
    }

    void SkipSpace()
    {
        while (at_ < text_.size() && IsSpace(text_[at_]))
            ++at_;
    }

    bool Take(char c)
    {
        if (at_ >= text_.size() || text_[at_] != c)
            return false;
        ++at_;
        return true;
    }

    bool Sees(char c) const { return at_ < text_.size() && text_[at_] == c; }

    // A string's text between its quotes, escapes left as they are.
    std::optional<std::string_view> String()
    {
        const std::optional<std::string_view> quoted = QuotedString();
        if (!quoted)
            return std::nullopt;
        return quoted->substr(1, quoted->size() - 2);
    }

    // A whole value's text: a string, an object or array with all it holds, or a scalar.
    std::optional<std::string_view> Value()
    {
        if (Sees('"'))
            return QuotedString();
        if (Sees('{') || Sees('['))
            return Nested();
        const std::size_t begin = at_;
        while (at_ < text_.size() && !IsSpace(text_[at_]) && text_[at_] != ',' && text_[at_] != '}' &&
               text_[at_] != ']')
            ++at_;
        if (at_ == begin || at_ >= text_.size())
            return std::nullopt;
        return text_.substr(begin, at_ - begin);
    }

private:
    std::optional<std::string_view> QuotedString()
    {
        const std::size_t begin = at_;
        if (!Take('"'))
            return std::nullopt;
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '\\')
                ++at_;
            else if (c == '"')
                return text_.substr(begin, at_ - begin);
        }
        return std::nullopt;
    }

    std::optional<std::string_view> Nested()
    {
        const std::size_t begin = at_;
        int depth = 0;
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c == '"') {
                if (!QuotedString())
                    return std::nullopt;
                continue;
            }
            ++at_;
            if (c == '{' || c == '[')
                ++depth;
            else if ((c == '}' || c == ']') && --depth == 0)
                return text_.substr(begin, at_ - begin);
        }
        return std::nullopt;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

// The header members that open `head`, the first bytes of a change-log file, as the text of an
// object holding only them: nothing unless "format", "version" and "show" each come once before any
// other member.
std::optional<std::string> LeadingHeaderMembers(std::string_view head)
{
    JsonCursor cursor(head);
    cursor.SkipSpace();
    if (!cursor.Take('{'))
        return std::nullopt;
    std::array<std::optional<std::string_view>, kHeaderKeys.size()> values;
    cursor.SkipSpace();
    bool more = !cursor.Sees('}');
    while (more) {
        const std::optional<std::string_view> key = cursor.String();
        if (!key)
            return std::nullopt;
        const auto header = std::find(kHeaderKeys.begin(), kHeaderKeys.end(), *key);
        if (header == kHeaderKeys.end())
            break;
        std::optional<std::string_view>& value = values[static_cast<std::size_t>(header - kHeaderKeys.begin())];
        cursor.SkipSpace();
        if (value || !cursor.Take(':'))
            return std::nullopt;
        cursor.SkipSpace();
        value = cursor.Value();
        if (!value)
            return std::nullopt;
        cursor.SkipSpace();
        // After a comma another member must follow.
        if (cursor.Take(','))
            cursor.SkipSpace();
        else if (cursor.Sees('}'))
            more = false;
        else
            return std::nullopt;
    }
    std::string members;
    for (std::size_t i = 0; i < kHeaderKeys.size(); ++i) {
        if (!values[i])
            return std::nullopt;
        members += (i == 0 ? "{\"" : ",\"") + std::string(kHeaderKeys[i]) + "\":" + std::string(*values[i]);
    }
    return members + "}";
}

// Whether the file's text, apart from white space at its end, ends with a line that holds only the
// "}" closing the top-level object, as an indented file written to its end does: every "}" inside it
// stands after some indentation, so a file cut short after one of those does not pass.
bool EndsWithTopLevelBrace(const vemo::core::OpenedRegularFile& file)
{
    const std::uintmax_t from = file.Size() > kTailBytes ? file.Size() - kTailBytes : 0;
    const std::string tail = file.ReadAt(from, kTailBytes);
    const std::size_t last = tail.find_last_not_of(" \t\r\n");
    return last != std::string::npos && last > 0 && tail[last] == '}' && tail[last - 1] == '\n';
}

std::int64_t NowNs()
{
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Runs `read`, giving a file that cannot be read the words ReadChangeLogFile gives it.
template <typename Read>
auto AsChangeLogFile(Read&& read)
{
    try {
        return read();
    } catch (const vemo::core::FileReadError& error) {
        throw vemo::core::FileReadError(std::string(kCannotOpen) + error.what());
    }
}

} // namespace

ChangeLogHeaders::ChangeLogHeaders(std::chrono::milliseconds settle)
    : settle_(settle)
{
}

ChangeLogHeaders& ChangeLogHeaders::Shared()
{
    static ChangeLogHeaders shared;
    return shared;
}

ChangeLogHeader ChangeLogHeaders::Read(const std::filesystem::path& file)
{
    return ReadStamped(file).header;
}

StampedChangeLogHeader ChangeLogHeaders::ReadStamped(const std::filesystem::path& file,
                                                     const std::optional<vemo::core::FileStamp>& seen)
{
    const std::int64_t began = NowNs();
    std::optional<vemo::core::FileStamp> stamp = seen;
    if (!stamp) {
        ++statusLooks_;
        stamp = vemo::core::RegularFileStamp(file);
    }
    if (stamp) {
        std::lock_guard lock(mutex_);
        const auto found = known_.find(file.string());
        if (found != known_.end() && found->second.stamp == *stamp) {
            if (found->second.failure)
                std::rethrow_exception(found->second.failure);
            return {found->second.header, *stamp};
        }
    }
    const std::optional<vemo::core::OpenedRegularFile> opened =
        AsChangeLogFile([&] { return vemo::core::OpenedRegularFile::OpenIfPresent(file); });
    if (!opened)
        throw std::runtime_error(std::string(kCannotOpen) + file.string());
    ++opens_;
    // A file too large to load is refused as loading it would be (ReadAll throws before reading).
    if (opened->Size() > vemo::core::kMaxUserFileBytes)
        AsChangeLogFile([&] { return opened->ReadAll(); });
    const std::optional<std::string> leading =
        LeadingHeaderMembers(AsChangeLogFile([&] { return opened->ReadAt(0, kHeadBytes); }));
    if (!leading || !AsChangeLogFile([&] { return EndsWithTopLevelBrace(*opened); }))
        return ReadWhole(file, *opened, began);
    Known known{opened->Stamp(), {}, {}};
    try {
        known.header = ReadChangeLogHeader(*leading, file.filename().string());
    } catch (const ChangeLogFormatError&) {
        known.failure = std::current_exception();
    }
    Keep(file, known, began);
    if (known.failure)
        std::rethrow_exception(known.failure);
    return {known.header, known.stamp};
}

StampedChangeLogHeader ChangeLogHeaders::ReadWhole(const std::filesystem::path& file,
                                                   const vemo::core::OpenedRegularFile& opened,
                                                   std::int64_t readBeganNs)
{
    ++wholeReads_;
    const std::string bytes = AsChangeLogFile([&] { return opened.ReadAll(); });
    Known known{opened.Stamp(), {}, {}};
    try {
        known.header = ReadChangeLogHeader(bytes, file.filename().string());
    } catch (const ChangeLogFormatError&) {
        known.failure = std::current_exception();
    }
    Keep(file, known, readBeganNs);
    if (known.failure)
        std::rethrow_exception(known.failure);
    return {known.header, known.stamp};
}

void ChangeLogHeaders::Keep(const std::filesystem::path& file, const Known& known, std::int64_t readBeganNs)
{
    const bool settled = known.stamp.changedNs <= readBeganNs - std::chrono::nanoseconds(settle_).count();
    std::lock_guard lock(mutex_);
    if (known_.size() >= kMostKnown)
        known_.clear();
    if (settled)
        known_.insert_or_assign(file.string(), known);
    else
        known_.erase(file.string());
}

} // namespace CL
