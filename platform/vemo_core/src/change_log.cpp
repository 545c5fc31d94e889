/*
 * Builds the listing entry of a change-log file from its header alone: the constructor takes the
 * shared reader's stamped header, passes it through the show check and hands it to FromHeader,
 * which keeps the path, the version and the stamp's modification time.
 */
#include "vemo_core/change_log.h"

#include "change_log_reader.h"

#include <utility>

namespace CL {
namespace {

// `read` once the file it came from is known to belong to the show of `recordFile` (CheckShow).
const StampedChangeLogHeader& ShowChecked(const StampedChangeLogHeader& read, const std::filesystem::path& file,
                                          const std::filesystem::path& recordFile)
{
    CheckShow(read.header, file, recordFile);
    return read;
}

} // namespace

ChangeLog::ChangeLog(const std::filesystem::path& file, const std::filesystem::path& recordFile)
    : ChangeLog(FromHeader(file, ShowChecked(ChangeLogHeaders::Shared().ReadStamped(file), file, recordFile)))
{
}

ChangeLog ChangeLog::FromHeader(std::filesystem::path file, const StampedChangeLogHeader& read)
{
    ChangeLog log;
    log.filePath_ = std::move(file);
    log.version_ = read.header.version;
    const std::int64_t seconds = read.stamp.ModifiedSeconds();
    // A time before 1970 gives negative seconds, which would wrap in the unsigned field, so it
    // becomes 0.
    log.modificationTime_ = seconds < 0 ? 0 : static_cast<UInt32>(seconds);
    return log;
}

void ChangeLog::SetVersion(UInt16 majorVersion, UInt16 minorVersion)
{
    version_ = cmn::VEMOVersion{majorVersion, minorVersion};
}

} // namespace CL
