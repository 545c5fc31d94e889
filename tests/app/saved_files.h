#pragma once

// The files the program saves, each written and read by the program's own code: what the save loop
// program writes until it is killed, and what the test checks afterwards.

#include <filesystem>
#include <string>

namespace vemo::testing {

// Saves version `generation` (0 or 1) of a file of that kind with the program's writer; the two
// versions differ in content and length. Throws when the writer fails or the kind is unknown.
void SaveVersion(const std::string& kind, const std::filesystem::path& file, int generation);

// Reads the file with the program's reader; throws when the reader does not take it whole.
void ReadSaved(const std::string& kind, const std::filesystem::path& file);

} // namespace vemo::testing
