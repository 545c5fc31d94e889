#pragma once

#include <filesystem>
#include <string>

namespace vemo::qt {

// A change-log version as the show folder's file names give it, each part kept to 8 bits.
struct LocalLogVersion {
    int major = 0;
    int minor = 0;

    auto operator<=>(const LocalLogVersion&) const = default;
    // "major.minor", as log file names write it.
    std::string Text() const { return std::to_string(major) + "." + std::to_string(minor); }
};

// The greatest version (major first) that an entry of `folder` named "*.logdata" takes: its name's
// version, and for a regular file (not a link) also the version the log inside it holds. Every kind
// of entry counts by its name, so a version above this one is free whatever the folder holds. A
// name's version is the text between its last "-" and its last "."; names without "-", with the
// "-" after that ".", or whose version text has no "." are skipped. Each part is read as a decimal
// number and kept to its low 8 bits; a part that is not a number, or does not fit an int, reads
// as 0. (0, 0) when no name qualifies or the folder cannot be read. Never throws.
LocalLogVersion highestLocalLogVersion(const std::filesystem::path& folder);

// The name of the regular file of `folder` whose name ends in ".logdata" and holds the greatest
// version (the text between the name's last "-" and its last ".", compared as cmn::FileVersion);
// among equal versions the first by name in byte order, whatever the directory order. "" when no name qualifies or the folder cannot be
// read. Never throws.
std::string newestLocalLogPath(const std::filesystem::path& folder);

} // namespace vemo::qt
