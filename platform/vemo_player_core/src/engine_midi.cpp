/*
 * Keeps the engine's MIDI bindings, a map from command id to the status, channel and note that
 * trigger it, and saves them with the chosen input source's name as JSON in the data directory.
 * storedMidiSettings_ holds the text the file is known to hold, so a save writes only when a
 * binding or the source changes, and a failed save puts the in-memory binding back. Bytes from the
 * open input are posted as tasks to OnMidiMessage. That method either completes a learn started by
 * Learn or runs the show's action for every binding the message matches. Learn mode ends on a
 * message, on another Learn, or through CheckLearnTimeout after kLearnTimeoutMs.
 */
#include "engine_core.h"

#include <vemo_player_core/midi_settings_file.h>

#include <vemo_core/regular_file.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <iostream>
#include <optional>
#include <stdexcept>

namespace vemo::engine {
namespace {

// Learn mode lasts ten seconds: Learn sets learnDeadline_ this far past ClockNowMs(), and
// CheckLearnTimeout cancels the learn from then on.
constexpr double kLearnTimeoutMs = 10000.0;

std::filesystem::path settingsFile(const std::filesystem::path& dataDirectory)
{
    return dataDirectory / "midi_commands.json";
}

// The "midi_commands.json" text of a source and its learned commands.
std::string MidiSettingsText(const std::string& source, const std::map<UInt8, midi_commands::LearnedCommand>& learned)
{
    // std::map walks ids in ascending order, so the same bindings and source give the same text;
    // SaveMidiSettings relies on that when it compares against storedMidiSettings_.
    QJsonArray commands;
    for (const auto& [id, command] : learned) {
        commands.append(QJsonObject{{"id", id}, {"status", command.status}, {"channel", command.channel},
                                    {"note", command.note}});
    }
    const QJsonObject root{{"source", QString::fromStdString(source)}, {"learned", commands}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString();
}

void WriteMidiSettingsText(const std::filesystem::path& file, const std::string& text)
{
    // The directory is created first, so the first save into a fresh data directory does not fail
    // for lack of it; errors from either call reach the caller.
    vemo::MakeDirectoryIfNeeded(file.parent_path());
    vemo::core::WriteFileAtomically(file, text);
}

}  // namespace

// Merges the file's bindings into learned_ and reopens the saved source when it is still listed.
// storedMidiSettings_ is set from the current state before reading, so after any early return the
// next save writes only if something changed from that state.
void EngineCore::LoadMidiSettings()
{
    // A missing or unreadable file counts as holding no source and no commands: it is written once
    // something changes.
    storedMidiSettings_ = MidiSettingsText(midiSourceName_, learned_);
    std::optional<std::string> bytes;
    try {
        // A read error is logged and the settings stay as they were; an absent file gives an empty
        // optional and also returns early.
        bytes = vemo::core::ReadRegularFileIfPresent(settingsFile(dataDirectory_));
    } catch (const vemo::core::FileReadError& error) {
        std::cerr << "Ignoring MIDI settings: " << error.what() << std::endl;
        return;
    }
    if (!bytes)
        return;
    const auto document = QJsonDocument::fromJson(QByteArray::fromStdString(*bytes));
    // Anything but a JSON object, including text that does not parse, is ignored with a message.
    if (!document.isObject()) {
        std::cerr << "Ignoring malformed MIDI settings " << settingsFile(dataDirectory_).string() << std::endl;
        return;
    }
    const auto root = document.object();
    for (const auto& value : root.value("learned").toArray()) {
        const auto o = value.toObject();
        // A missing or non-numeric id reads as -1 and, like ids above 255, is skipped rather than
        // wrapped into a UInt8.
        const int id = o.value("id").toInt(-1);
        if (id < 0 || id > 255)
            continue;
        // Fields are masked as live bytes are: status keeps its high nibble, channel its low
        // nibble and note seven bits, so a stored status of 0x93 becomes 0x90. A later entry with
        // the same id replaces an earlier one, and ids absent from the file keep any binding
        // already in learned_.
        learned_[static_cast<UInt8>(id)] = midi_commands::LearnedCommand{
            static_cast<UInt8>(o.value("status").toInt() & 0xF0), static_cast<UInt8>(o.value("channel").toInt() & 0x0F),
            static_cast<UInt8>(o.value("note").toInt() & 0x7F)};
    }
    // A missing "source" gives an empty name, which opens no input below.
    midiSourceName_ = root.value("source").toString().toStdString();
    // Recomputed from the merged state, so a file whose text differs only in layout or in skipped
    // entries is not rewritten until a binding or the source changes.
    storedMidiSettings_ = MidiSettingsText(midiSourceName_, learned_);
    const auto sources = midi::EnumerateSources();
    const auto it = std::find_if(sources.begin(), sources.end(),
                                 [&](const auto& s) { return s.GetSourceName() == midiSourceName_; });
    // The saved name is matched against the sources enumerated now. When it is not listed, the
    // name stays in midiSourceName_ and in later saves, but no input is opened.
    if (!midiSourceName_.empty() && it != sources.end()) {
        midiInput_ = std::make_unique<midi::MidiInput>();
        // The callback only copies the bytes into a task for PostTask, so OnMidiMessage runs from
        // the task queue rather than inside the callback.
        midiInput_->Open(it->Index(), [this](const std::vector<std::uint8_t>& bytes) {
            PostTask([this, bytes] { OnMidiMessage(bytes); });
        });
    }
}

void WriteMidiSettingsFile(const std::filesystem::path& file, const std::string& source,
                           const std::map<UInt8, midi_commands::LearnedCommand>& learned)
{
    WriteMidiSettingsText(file, MidiSettingsText(source, learned));
}

// Writes nothing when the file already holds the source and commands in use. Throws
// std::runtime_error naming the file and the system's reason when the file cannot be written; the
// file then keeps what it held.
void EngineCore::SaveMidiSettings()
{
    const std::string text = MidiSettingsText(midiSourceName_, learned_);
    if (text == storedMidiSettings_)
        return;
    try {
        WriteMidiSettingsText(settingsFile(dataDirectory_), text);
        // storedMidiSettings_ moves only after the write succeeds, so after a failure the next
        // call compares against the old text and tries again.
        storedMidiSettings_ = text;
    } catch (const std::exception& e) {
        throw std::runtime_error("the MIDI settings could not be saved in " + settingsFile(dataDirectory_).string() +
                                 ": " + e.what());
    }
}

namespace {

// Puts `id`'s command back as it was before a change that could not be saved.
void Restore(std::map<UInt8, midi_commands::LearnedCommand>& learned, UInt8 id,
             const std::optional<midi_commands::LearnedCommand>& before)
{
    if (before)
        learned[id] = *before;
    else
        learned.erase(id);
}

// A copy of id's binding, or nullopt when it has none, taken before a change so that Restore can
// undo it.
std::optional<midi_commands::LearnedCommand> CommandOf(const std::map<UInt8, midi_commands::LearnedCommand>& learned,
                                                       UInt8 id)
{
    const auto found = learned.find(id);
    return found == learned.end() ? std::nullopt : std::optional(found->second);
}

// Packs a binding into one int for the LearnedMIDICommand notification: id in bits 16-23, status
// with channel in bits 8-15, note in bits 0-7. Id 3 bound to status 0x90, channel 2, note 60 gives
// (3 << 16) | (0x92 << 8) | 60 = 234044.
int LearnedValue(UInt8 id, const midi_commands::LearnedCommand& command)
{
    return (int(id) << 16) | (int(command.status | command.channel) << 8) | command.note;
}

} // namespace

std::map<UInt8, std::string> EngineCore::CommandNames() const
{
    // When two show commands share an id, the later name wins.
    std::map<UInt8, std::string> names;
    for (const auto& c : show_.midiCommands)
        names[static_cast<UInt8>(c.id)] = c.name;
    return names;
}

std::map<UInt8, midi_commands::LearnedCommand> EngineCore::LearnedCommands() const
{
    // Returns a copy taken under mutex_, so callers can read it without holding the lock.
    Lock lock(mutex_);
    return learned_;
}

bool EngineCore::IsLearning(UInt8 id) const
{
    Lock lock(mutex_);
    return learning_ && *learning_ == id;
}

void EngineCore::Learn(UInt8 id)
{
    Lock lock(mutex_);
    // Nothing happens without a player or after shutdown. A pending learn of another id is
    // cancelled with a notification first, and asking again for the same id restarts its deadline
    // without a notification. An id the show does not list is cancelled at once.
    if (!player_ || shutDown_)
        return;
    if (learning_ && *learning_ != id)
        Notify(notify::EventKind::MIDICommandCanceled, *learning_, std::nullopt);
    learning_.reset();
    const bool known = std::any_of(show_.midiCommands.begin(), show_.midiCommands.end(),
                                   [&](const auto& c) { return c.id == id; });
    if (!known) {
        Notify(notify::EventKind::MIDICommandCanceled, id, std::nullopt);
    } else {
        learning_ = id;
        learnDeadline_ = ClockNowMs() + kLearnTimeoutMs;
    }
    Wake();
}

void EngineCore::CheckLearnTimeout()
{
    // Once ClockNowMs() reaches the deadline, the pending id is announced as cancelled and learn
    // mode ends.
    if (learning_ && ClockNowMs() >= learnDeadline_) {
        Notify(notify::EventKind::MIDICommandCanceled, *learning_, std::nullopt);
        learning_.reset();
    }
}

std::vector<int> EngineCore::AllowedStatuses() const
{
    return show_.allowedStatuses;
}

void EngineCore::SetCommand(UInt8 id, UInt8 status, UInt8 channel, UInt8 note)
{
    const bool known = std::any_of(show_.midiCommands.begin(), show_.midiCommands.end(),
                                   [&](const auto& c) { return c.id == id; });
    if (!known) {
        std::cerr << "Ignoring unknown MIDI command id " << int(id) << std::endl;
        return;
    }
    Lock lock(mutex_);
    const std::optional<midi_commands::LearnedCommand> before = CommandOf(learned_, id);
    // Values are masked as in LoadMidiSettings, so a channel of 0x13 is stored as 3.
    learned_[id] = midi_commands::LearnedCommand{static_cast<UInt8>(status & 0xF0), static_cast<UInt8>(channel & 0x0F),
                                                 static_cast<UInt8>(note & 0x7F)};
    // If the save throws, the old binding, or its absence, is put back before rethrowing, so
    // learned_ keeps matching the file.
    try {
        SaveMidiSettings();
    } catch (const std::exception&) {
        Restore(learned_, id, before);
        throw;
    }
}

void EngineCore::OpenMidiSource(int index)
{
    // The current input is moved out under mutex_ and destroyed after the lock is released. The
    // new one is also opened without the lock, and the lock is taken again only to install it.
    std::unique_ptr<midi::MidiInput> old;
    {
        Lock lock(mutex_);
        old = std::move(midiInput_);
    }
    old.reset();
    // Enumerated here to turn index into the name that LoadMidiSettings later looks up.
    const auto sources = midi::EnumerateSources();
    auto input = std::make_unique<midi::MidiInput>();
    const bool opened = input->Open(index, [this](const std::vector<std::uint8_t>& bytes) {
        PostTask([this, bytes] { OnMidiMessage(bytes); });
    });
    Lock lock(mutex_);
    // After shutdown nothing is saved, and the new input is dropped when `input` goes out of
    // scope.
    if (shutDown_)
        return;
    // On failure no input stays open, because the old one is already gone, and the cleared name
    // saves "no source".
    if (opened) {
        midiInput_ = std::move(input);
        midiSourceName_ = sources[static_cast<std::size_t>(index)].GetSourceName();
    } else {
        midiSourceName_.clear();
    }
    try {
        SaveMidiSettings();
    } catch (const std::exception& e) {
        // When opening failed, the save error goes out unchanged. When it succeeded, the message
        // adds that the input stays open even though its name was not saved.
        if (!opened)
            throw;
        throw std::runtime_error(std::string(e.what()) + "; the source is open until the program ends");
    }
}

bool EngineCore::HasMidiSource() const
{
    Lock lock(mutex_);
    // An input object can exist without being open, so both are checked.
    return midiInput_ && midiInput_->IsOpen();
}

UInt8 EngineCore::MidiSourceIndex() const
{
    Lock lock(mutex_);
    // Gives 0 when there is no input, and also when SourceIndex() is negative.
    return midiInput_ ? static_cast<UInt8>(std::max(0, midiInput_->SourceIndex())) : 0;
}

void EngineCore::OnMidiMessage(const std::vector<std::uint8_t>& bytes)
{
    Lock lock(mutex_);
    // Empty messages are dropped, and so are all messages when there is no player or after
    // shutdown.
    if (!player_ || shutDown_ || bytes.empty())
        return;
    // Every accepted message is announced, whether or not it matches anything.
    Notify(notify::EventKind::MidiNotification, 0, std::nullopt);
    const UInt8 status = bytes[0];
    const UInt8 high = status & 0xF0;
    const UInt8 channel = status & 0x0F;
    // Missing data bytes read as 0, and present ones are masked to seven bits.
    const UInt8 data1 = bytes.size() > 1 ? bytes[1] & 0x7F : 0;
    const UInt8 data2 = bytes.size() > 2 ? bytes[2] & 0x7F : 0;
    // Note On with velocity 0 counts as Note Off. For example, bytes 0x91 0x3C 0x00 give effective
    // 0x80, channel 1 and data1 60, so they match a binding learned from a Note Off with that
    // channel and note.
    const UInt8 effective = (high == 0x90 && data2 == 0) ? 0x80 : high;
    // Whether a status may be learned is checked on its raw high nibble, before the velocity-0
    // rewrite.
    const bool allowed = std::find(show_.allowedStatuses.begin(), show_.allowedStatuses.end(), int(high))
                         != show_.allowedStatuses.end();
    // While learning, an allowed message is used only to bind and performs no action. A message
    // whose status is not allowed falls through to matching.
    if (learning_ && allowed) {
        const UInt8 id = *learning_;
        learning_.reset();
        const std::optional<midi_commands::LearnedCommand> before = CommandOf(learned_, id);
        learned_[id] = midi_commands::LearnedCommand{effective, channel, data1};
        try {
            SaveMidiSettings();
            Notify(notify::EventKind::LearnedMIDICommand, LearnedValue(id, learned_[id]), std::nullopt);
        } catch (const std::exception& e) {
            // Not learned: what is in use is what the file holds, and the program says why.
            Restore(learned_, id, before);
            Notify(notify::EventKind::MIDICommandCanceled, id,
                   "The MIDI command was not learned: " + std::string(e.what()) + ".");
            // When id had a binding before, that binding is announced again after the
            // cancellation, since it is still in force.
            if (before)
                Notify(notify::EventKind::LearnedMIDICommand, LearnedValue(id, *before), std::nullopt);
        }
        Wake();
        return;
    }
    // A control change with value 0 triggers nothing, although such a message can still be learned
    // above.
    if (high == 0xB0 && data2 == 0) {
        Wake();
        return;
    }
    // Every matching binding runs its action, so a message bound to several ids performs each of
    // them in id order. A bound id that the show no longer lists is skipped.
    for (const auto& [id, command] : learned_) {
        if (command.status != effective || command.channel != channel || command.note != data1)
            continue;
        const auto it = std::find_if(show_.midiCommands.begin(), show_.midiCommands.end(),
                                     [&, id = id](const auto& c) { return c.id == id; });
        if (it != show_.midiCommands.end())
            PerformMidiAction(it->action);
    }
    Wake();
}

void EngineCore::PerformMidiAction(const std::string& action)
{
    // Every action is journaled as "midi." plus its name before dispatch, including names that
    // match no branch below and so do nothing.
    journal_.Add("midi." + action);
    // OnMidiMessage checks player_ before calling this.
    auto& player = *player_;
    // pauseToggle pauses, not as a completed fade, when playing and plays otherwise; fade3s fades
    // out over three seconds.
    if (action == "play")
        player.Play();
    else if (action == "stop")
        player.Stop();
    else if (action == "pauseToggle")
        player.IsPlaying() ? player.Pause(false) : player.Play();
    else if (action == "continue")
        player.Continue();
    else if (action == "exitFlowControl")
        player.FlowControlExit();
    else if (action == "nextSong")
        player.NextSong();
    else if (action == "prevSong")
        player.PrevSong();
    else if (action == "fade3s")
        player.Fade(
            [this] {
                // The completion callback takes mutex_ itself and checks the player again, because
                // the player may be gone or the engine shut down when the fade ends. It then moves
                // to the next song and cancels the fade, which restores the level.
                Lock lock(mutex_);
                if (!player_ || shutDown_)
                    return;
                player_->NextSong();
                player_->CancelFade();
                Wake();
            },
            3.0);
    else if (action == "nextBar")
        player.SeekMeasure(1);
    else if (action == "prevBar")
        player.SeekMeasure(-1);
}

}  // namespace vemo::engine
