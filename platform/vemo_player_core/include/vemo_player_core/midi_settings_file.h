#pragma once

#include <vemo_player_core/types.h>

#include <filesystem>
#include <map>
#include <string>

namespace vemo::engine {

// Writes the chosen MIDI source and the learned commands as "midi_commands.json" text to `file`,
// creating its folder when missing. The old file stays whole until the new one is complete on
// disk; a failure throws std::runtime_error.
void WriteMidiSettingsFile(const std::filesystem::path& file, const std::string& source,
                           const std::map<UInt8, midi_commands::LearnedCommand>& learned);

}  // namespace vemo::engine
