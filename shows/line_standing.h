#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vemo::qt {

// How a local log stands in the company's line of versions, which the web service holds.
enum class LineStanding {
    // The service gave no answer, or none that settles it.
    Unknown,
    // The service holds the X.0 the log is, or was saved on, with the same bytes.
    Held,
    // The service does not list that X.0: a Share that never arrived.
    Lacking,
    // The service holds that X.0 with other bytes: two arrangements under one number.
    Clashing,
};

// A log file of the show folder: its name, the version its name gives, and the sha256 of its bytes
// (64 lower-case hex digits; "" when not read or unreadable).
struct LocalLogEntry {
    std::string fileName;
    int major = 0;
    int minor = 0;
    std::string sha256;
};

// What the service said of its versions: whether its list came, and for each version it lists the
// checksum of its copy ("" when it was not asked or gave none).
struct ServiceLine {
    bool answered = false;
    std::map<std::pair<int, int>, std::string> listed;
};

struct LocalLogStanding {
    std::string fileName;
    int major = 0;
    int minor = 0;
    LineStanding standing = LineStanding::Unknown;
};

// The standing of each local log, in the order given. A whole version X.0 counts by its own bytes:
// Held when the service lists X.0 with that checksum, Clashing when with another, Lacking when it
// does not list X.0, Unknown when the checksum or the file's bytes are not known. A version X.y
// (y > 0) counts as its X.0 does: Held when any local copy of X.0 is held, else Clashing when any
// clashes, else Lacking when any is lacking; with no local X.0 it is Lacking when the service does
// not list X.0 and Unknown when it does (the bytes it was saved on are gone). Every log is Unknown
// when the service did not answer.
std::vector<LocalLogStanding> StandingsOfLocalLogs(const std::vector<LocalLogEntry>& local, const ServiceLine& service);

// The standing of `fileName` among `standings`; Unknown when it is not there.
LineStanding StandingOf(const std::vector<LocalLogStanding>& standings, const std::string& fileName);

// The whole versions X.0 that a comparison of bytes needs: held here and listed by the service.
std::vector<std::pair<int, int>> VersionsToCompare(const std::vector<LocalLogEntry>& local, const ServiceLine& service);

// Whether a log of that standing is one the company lacks: Lacking or Clashing.
bool NotTheCompanys(LineStanding standing);

// The highest version the service lists; nullopt when it lists none or did not answer.
std::optional<std::pair<int, int>> HighestListed(const ServiceLine& service);

// Whether sharing edits that start from major version `base`, whose X.0 stands `standing`, would
// leave edits of the service's out: its highest major is above `base`, or equal to it while the
// local X.0 is lacking or clashing. Never when the service did not answer.
bool ShareLeavesServiceEditsOut(int base, LineStanding standing, const ServiceLine& service);

} // namespace vemo::qt
