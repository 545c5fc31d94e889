/*
 * Works out how each local log stands against the service's list of versions, and what that list
 * says about sharing. StandingsOfLocalLogs picks one of two paths per log: a whole version X.0 is
 * compared by its own checksum in WholeVersionStanding, and a saved version X.y takes the combined
 * standing of every local X.0 of its major in SavedVersionStanding. VersionsToCompare,
 * HighestListed and ShareLeavesServiceEditsOut read the same ServiceLine. Its `listed` map is
 * keyed by (major, minor), so its order is version order. Nothing is kept between calls.
 */
#include "shows/line_standing.h"

#include <algorithm>

namespace vemo::qt {
namespace {

LineStanding WholeVersionStanding(const LocalLogEntry& log, const ServiceLine& service)
{
    // Only the entry (major, 0) is looked up, so the log's own minor plays no part.
    const auto listed = service.listed.find({log.major, 0});
    if (listed == service.listed.end())
        return LineStanding::Lacking;
    // A missing checksum on either side cannot be compared, so the result is Unknown rather than a
    // clash.
    if (listed->second.empty() || log.sha256.empty())
        return LineStanding::Unknown;
    return listed->second == log.sha256 ? LineStanding::Held : LineStanding::Clashing;
}

LineStanding SavedVersionStanding(const LocalLogEntry& log, const std::vector<LocalLogEntry>& local,
                                  const ServiceLine& service)
{
    bool anyWhole = false;
    bool clashing = false;
    bool lacking = false;
    // Every local X.0 of the same major is weighed, and one held copy settles it at once: with two
    // copies of 3.0, one clashing and one held, the result is Held.
    for (const LocalLogEntry& whole : local) {
        if (whole.major != log.major || whole.minor != 0)
            continue;
        anyWhole = true;
        switch (WholeVersionStanding(whole, service)) {
        case LineStanding::Held:
            return LineStanding::Held;
        case LineStanding::Clashing:
            clashing = true;
            break;
        case LineStanding::Lacking:
            lacking = true;
            break;
        case LineStanding::Unknown:
            break;
        }
    }
    // When no copy is held, Clashing outranks Lacking, and Lacking outranks Unknown.
    if (clashing)
        return LineStanding::Clashing;
    if (lacking)
        return LineStanding::Lacking;
    // Reached with no local X.0 at all, or with only Unknown ones; only in the first case does the
    // service's list decide.
    if (!anyWhole && !service.listed.contains({log.major, 0}))
        return LineStanding::Lacking;
    return LineStanding::Unknown;
}

} // namespace

std::vector<LocalLogStanding> StandingsOfLocalLogs(const std::vector<LocalLogEntry>& local, const ServiceLine& service)
{
    std::vector<LocalLogStanding> standings;
    standings.reserve(local.size());
    for (const LocalLogEntry& log : local) {
        LineStanding standing = LineStanding::Unknown;
        if (service.answered)
            standing = log.minor == 0 ? WholeVersionStanding(log, service) : SavedVersionStanding(log, local, service);
        standings.push_back({log.fileName, log.major, log.minor, standing});
    }
    return standings;
}

LineStanding StandingOf(const std::vector<LocalLogStanding>& standings, const std::string& fileName)
{
    // The first entry with that name wins when several share it.
    const auto found = std::find_if(standings.begin(), standings.end(),
                                    [&](const LocalLogStanding& standing) { return standing.fileName == fileName; });
    return found == standings.end() ? LineStanding::Unknown : found->standing;
}

std::vector<std::pair<int, int>> VersionsToCompare(const std::vector<LocalLogEntry>& local, const ServiceLine& service)
{
    std::vector<std::pair<int, int>> versions;
    for (const LocalLogEntry& log : local) {
        const std::pair<int, int> version{log.major, 0};
        // Several local copies of one X.0 add that version only once.
        if (log.minor == 0 && service.listed.contains(version) &&
            std::find(versions.begin(), versions.end(), version) == versions.end())
            versions.push_back(version);
    }
    // Ascending by (major, minor): {(5,0),(2,0)} becomes {(2,0),(5,0)}.
    std::sort(versions.begin(), versions.end());
    return versions;
}

bool NotTheCompanys(LineStanding standing)
{
    return standing == LineStanding::Lacking || standing == LineStanding::Clashing;
}

std::optional<std::pair<int, int>> HighestListed(const ServiceLine& service)
{
    if (!service.answered || service.listed.empty())
        return std::nullopt;
    // The map orders its pair keys, so its last key is the highest: with (2,0), (2,3) and (4,0)
    // listed, this gives (4,0).
    return service.listed.rbegin()->first;
}

bool ShareLeavesServiceEditsOut(int base, LineStanding standing, const ServiceLine& service)
{
    const std::optional<std::pair<int, int>> highest = HighestListed(service);
    if (!highest)
        return false;
    // With the service's highest major at 4: base 3 gives true; base 4 held gives false; base 4
    // lacking or clashing gives true; base 5 gives false.
    return highest->first > base || (highest->first == base && NotTheCompanys(standing));
}

} // namespace vemo::qt
