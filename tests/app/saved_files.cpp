/*
 * Writes and reads back each kind of file the program saves, through the program's own writers and
 * readers, picked by a kind name. SaveVersion hands the kind to a writer that builds every value
 * from the generation number, so versions 0 and 1 hold different text. ReadSaved takes the same
 * kind names, reads the file back and throws through Expect when the result lacks what both
 * versions hold. Text supplies the strings that make versions differ, and kEntries sets how many
 * entries the larger kinds carry, so a save lasts long enough to be interrupted.
 */
#include "saved_files.h"

#include "app/app_settings.h"
#include "audio_output/output_path_devices.h"
#include "remote/osc/osc_settings.h"

#include <vemo_core/change_log_document.h>
#include <vemo_core/events.h>
#include <vemo_core/regular_file.h>
#include <vemo_core/show_record.h>
#include <vemo_player_core/midi_settings_file.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

#include <stdexcept>

namespace vemo::testing {
namespace {

// Enough entries that a save takes a while: a write cut short has room to show.
constexpr int kEntries = 400;

// Throws with the file's path before the message, so a failure in a loop over files names the one
// that broke.
void Expect(bool condition, const std::string& what, const std::filesystem::path& file)
{
    if (!condition)
        throw std::runtime_error(file.string() + ": " + what);
}

// Text(1, 5) gives "version 1 entry 5+++" and Text(0, 5) gives "version 0 entry 5", so the two
// generations differ in length as well as in text.
std::string Text(int generation, int entry)
{
    return "version " + std::to_string(generation) + " entry " + std::to_string(entry)
           + std::string(static_cast<std::size_t>(generation) * 3, '+');
}

void SaveChangeLog(const std::filesystem::path& file, int generation)
{
    CL::ChangeLogDocument log;
    // The show id's last digit is the generation, giving "…000000000000" or "…000000000001".
    log.SetShowId("4d1c2b3a-0000-4000-8000-00000000000" + std::to_string(generation));
    // Version 2.0 for generation 0 and 2.1 for generation 1.
    log.SetVersion({2, static_cast<UInt16>(generation)});
    for (int entry = 0; entry < kEntries; ++entry) {
        CL::SfxProperties properties;
        properties.setName(Text(generation, entry));
        properties.setEffectId("rain");
        properties.setRepeats(-1);
        // Songs are keyed "1" to "10" by entry % 10, so both versions hold exactly ten songs, the
        // count ReadSaved checks; each song gets 40 effects, placed at 960 × entry.
        log.SongForWriting(std::to_string(1 + entry % 10))
            .Insert(std::make_shared<CL::Sfx>(static_cast<UInt32>(960 * entry), "SFX" + std::to_string(entry),
                                              properties));
    }
    log.Save(file);
}

void SaveGeneralSettings(const std::filesystem::path& file, int generation)
{
    // AppSettings gets its own QSettings in INI format on the given path, as test_app_settings
    // opens it.
    AppSettings settings(std::make_unique<QSettings>(QString::fromStdString(file.string()), QSettings::IniFormat));
    // 0.75 and 0.25 are the only volumes ReadSaved accepts.
    settings.SetDefaultVolume(generation == 0 ? 0.75 : 0.25);
    settings.SetDefaultOutputDevice(QString::fromStdString(Text(generation, 0)));
    settings.currentMidiSourceName = QString::fromStdString(Text(generation, 1));
    // A failed write only returns false; it is turned into an exception so the caller stops
    // instead of counting the save as done.
    if (!settings.Save())
        throw std::runtime_error("The general settings were not written");
}

void SaveDevices(const std::filesystem::path& file, int generation)
{
    qt::OutputPathDeviceMap paths;
    for (int entry = 0; entry < kEntries; ++entry) {
        const std::string id = "path-" + std::to_string(entry);
        // Ids "path-0" to "path-399" are distinct, so the map holds kEntries paths, the count
        // ReadSaved requires.
        paths[id] = CL::OutputPath(id, "", Text(generation, entry), "");
    }
    qt::WriteOutputPathDevices(file.string(), paths);
}

void SaveMidiCommands(const std::filesystem::path& file, int generation)
{
    std::map<UInt8, midi_commands::LearnedCommand> learned;
    // Generation 0 writes 200 commands and generation 1 writes 250; ReadSaved asks for at least
    // 200, so both pass. Ids stay below 250, so they fit the UInt8 key.
    for (int id = 0; id < 200 + generation * 50; ++id)
        learned[static_cast<UInt8>(id)] = {0x90, static_cast<UInt8>(id % 16), static_cast<UInt8>(id % 128)};
    engine::WriteMidiSettingsFile(file, Text(generation, 0), learned);
}

core::ShowRecord Record(int generation, int entry)
{
    core::ShowRecord record;
    record.id = "show-" + std::to_string(entry);
    record.showName = Text(generation, entry);
    record.directory = "shows/" + record.id;
    // keyMaterial1 is always 32 bytes, the size ReadSaved checks; its fill byte changes with the
    // generation.
    record.keyMaterial1 = core::DataVector(32, static_cast<std::uint8_t>(generation + 1));
    record.keyMaterial2 = core::DataVector(16, static_cast<std::uint8_t>(entry));
    return record;
}

void SaveShowList(const std::filesystem::path& file, int generation)
{
    // The store is built from the folder alone, so the file it writes must already carry this
    // name; any other path would be written somewhere else.
    Expect(file.filename() == "showrecords.json", "the show list is always showrecords.json", file);
    core::ShowRecordStore store(file.parent_path());
    for (int entry = 0; entry < kEntries; ++entry)
        store.Put(Record(generation, entry));
    // The current show is "show-0" or "show-1", depending on the generation.
    store.SetCurrent(Record(generation, generation).id);
    store.Save();
}

} // namespace

void SaveVersion(const std::string& kind, const std::filesystem::path& file, int generation)
{
    // The OSC settings are built with 50000 + generation, the two ports ReadSaved accepts.
    if (kind == "change log")
        SaveChangeLog(file, generation);
    else if (kind == "OSC settings")
        osc::OscSettings(generation == 0, 50000 + generation).Save(file.string());
    else if (kind == "general settings")
        SaveGeneralSettings(file, generation);
    else if (kind == "output-path devices")
        SaveDevices(file, generation);
    else if (kind == "MIDI commands")
        SaveMidiCommands(file, generation);
    else if (kind == "show list")
        SaveShowList(file, generation);
    else if (kind == "show record")
        core::WriteShowRecordFile(file, Record(generation, 7));
    else
        throw std::invalid_argument("No saved file of the kind " + kind);
}

// Each check below holds for both generations, so a file left by either save passes. A file the
// reader cannot parse, or one holding only part of its entries, fails.
void ReadSaved(const std::string& kind, const std::filesystem::path& file)
{
    if (kind == "change log") {
        Expect(CL::ChangeLogDocument::Load(file).Songs().size() == 10, "songs missing", file);
    } else if (kind == "OSC settings") {
        // The port starts at 1, so a Load that leaves it unchanged fails the check below.
        osc::OscSettings settings(true, 1);
        settings.Load(file.string());
        Expect(settings.oscListenPort == 50000 || settings.oscListenPort == 50001, "port not read", file);
    } else if (kind == "general settings") {
        // AppSettings falls back to its defaults on a file it cannot parse, so a raw QSettings on
        // the same file is opened to report its own status.
        QSettings stored(QString::fromStdString(file.string()), QSettings::IniFormat);
        AppSettings settings(std::make_unique<QSettings>(QString::fromStdString(file.string()), QSettings::IniFormat));
        settings.Load();
        Expect(stored.status() == QSettings::NoError, "not an INI file", file);
        Expect(settings.DefaultVolume() == 0.75 || settings.DefaultVolume() == 0.25, "volume not read", file);
    } else if (kind == "output-path devices") {
        Expect(qt::ReadOutputPathDevices(file.string()).size() == kEntries, "paths missing", file);
    } else if (kind == "MIDI commands") {
        // The raw JSON is parsed here instead of the program's reader, and the "learned" array is
        // counted directly.
        const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(core::ReadRegularFile(file)));
        Expect(document.object().value("learned").toArray().size() >= 200, "commands missing", file);
    } else if (kind == "show list") {
        Expect(core::ShowRecordStore(file.parent_path()).ShowIds().size() == kEntries, "shows missing", file);
    } else if (kind == "show record") {
        Expect(core::ReadShowRecordFile(file).keyMaterial1.size() == 32, "key material missing", file);
    } else {
        throw std::invalid_argument("No saved file of the kind " + kind);
    }
}

} // namespace vemo::testing
