/*
 * Turns a ChangeLogDocument into the JSON text of a change-log file and keeps each song's events
 * in order. EventJson writes each event with only the members its code uses. Serialize puts
 * "format", "version" and "show" before every other member by splicing separately indented pieces,
 * so ChangeLogHeaders can take the header from the file's first bytes. SongDocument keeps its
 * events sorted by VemoEvent's operator< through Insert, and finds and removes them by code and
 * id. Save writes atomically and names the file in any failure.
 */
#include "vemo_core/change_log_document.h"

#include "vemo_core/codes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace CL {
namespace {

bool EventLess(const std::shared_ptr<const cmn::VemoEvent>& a, const std::shared_ptr<const cmn::VemoEvent>& b)
{
    return *a < *b;
}

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// A float as the double with the float's shortest decimal text (1.1f is written as 1.1).
double Shortest(float value)
{
    char text[32];
    const auto written = std::to_chars(text, text + sizeof(text), value);
    double result = 0.0;
    // Parsing the float's shortest text as a double gives the double nearest that text, so JSON
    // shows 1.1 instead of the 1.100000023841858 that widening 1.1f would give.
    std::from_chars(text, written.ptr, result);
    return result;
}

QJsonObject SfxJson(const SfxProperties& sfx)
{
    QJsonObject object;
    object["name"] = Q(sfx.name());
    object["outputPath"] = Q(sfx.outputPath());
    object["effectId"] = Q(sfx.effectId());
    object["effectIdIndex"] = sfx.effectIdIndex();
    object["volume"] = Shortest(sfx.volume());
    object["pan"] = Shortest(sfx.pan());
    object["reverb"] = Shortest(sfx.reverb());
    object["fadeIn"] = sfx.fadeIn();
    object["fadeOut"] = sfx.fadeOut();
    object["repeats"] = sfx.repeats();
    return object;
}

QJsonObject EventJson(const cmn::VemoEvent& event)
{
    QJsonObject object;
    const UInt8 code = event.code();
    object["code"] = QString(QChar(code));
    object["id"] = Q(event.EventId());
    object["start"] = static_cast<qint64>(event.start());
    if (event.IsPairedEvent())
        object["end"] = static_cast<qint64>(event.end());
    switch (code) {
    case codes::kTempoScale:
        object["float"] = Shortest(event.float_value());
        break;
    case codes::kMarker:
        object["text"] = Q(event.value());
        break;
    case codes::kSfx:
    case codes::kSfxAmbient:
        object["sfx"] = SfxJson(event.sfx_properties());
        break;
    case codes::kOsc:
        object["osc"] = QJsonObject{{"message", Q(event.osc_properties().Message())},
            {"networkId", Q(event.osc_properties().NetworkId())}};
        break;
    case codes::kCaesura:
        // A caesura's int is written as its unsigned 32-bit reading, widened so the JSON number
        // stays non-negative: -1 becomes 4294967295.
        object["int"] = static_cast<qint64>(static_cast<UInt32>(event.int_value()));
        break;
    default:
        object["int"] = event.int_value();
        break;
    }
    return object;
}

// One member of a top-level object as QJsonDocument's indented text writes it, without the comma
// or line break that follow it.
QByteArray IndentedMember(const QString& key, const QJsonValue& value)
{
    // The one-member object's text is "{\n", the indented member, then "\n}\n"; mid(2, size - 5)
    // drops both frames, leaving e.g. `    "show": "x"` with its indent.
    const QByteArray object = QJsonDocument(QJsonObject{{key, value}}).toJson(QJsonDocument::Indented);
    // "{\n" + member + "\n}\n"
    return object.mid(2, object.size() - 5);
}

QJsonObject NetworkJson(const NetworkPath& network)
{
    return QJsonObject{{"networkId", Q(network.NetworkId())}, {"name", Q(network.Name())},
        {"ip", Q(network.IpAddress())}, {"port", network.Port()}, {"transport", network.Transport()}};
}

QJsonObject OutputPathJson(const OutputPath& path)
{
    return QJsonObject{{"id", Q(path.GetId())}, {"name", Q(path.GetName())}, {"deviceId", Q(path.GetDeviceId())},
        {"deviceName", Q(path.GetDeviceName())}};
}

} // namespace

std::vector<std::shared_ptr<const cmn::VemoEvent>> SongDocument::EventsOfKind(UInt8 code) const
{
    std::vector<std::shared_ptr<const cmn::VemoEvent>> result;
    for (const auto& event : events) {
        if (event->code() == code)
            result.push_back(event);
    }
    return result;
}

std::shared_ptr<const cmn::VemoEvent> SongDocument::Find(UInt8 code, const std::string& id) const
{
    for (const auto& event : events) {
        if (event->code() == code && event->EventId() == id)
            return event;
    }
    return nullptr;
}

void SongDocument::Insert(std::shared_ptr<const cmn::VemoEvent> event)
{
    // Needs events already sorted; upper_bound places the new event after every equal one, so
    // equal events keep the order they were inserted in.
    const auto place = std::upper_bound(events.begin(), events.end(), event, EventLess);
    events.insert(place, std::move(event));
}

bool SongDocument::Remove(UInt8 code, const std::string& id)
{
    // Only the first event with that code and id is removed; false when none matches.
    const auto found = std::find_if(events.begin(), events.end(),
        [&](const auto& event) { return event->code() == code && event->EventId() == id; });
    if (found == events.end())
        return false;
    events.erase(found);
    return true;
}

void ChangeLogDocument::Save(const std::filesystem::path& file) const
{
    try {
        // Serialize runs inside the try, so its failures also get the file-name prefix.
        vemo::core::WriteFileAtomically(file, Serialize());
    } catch (const std::exception& error) {
        throw std::runtime_error("Cannot write change log " + file.filename().string() + ": " + error.what());
    }
}

std::string ChangeLogDocument::Serialize() const
{
    QJsonObject root;
    QJsonArray networks;
    for (const auto& network : networks_)
        networks.append(NetworkJson(network));
    root["networks"] = networks;
    QJsonArray outputPaths;
    for (const auto& path : outputPaths_)
        outputPaths.append(OutputPathJson(path));
    root["outputPaths"] = outputPaths;
    QJsonArray soundEffects;
    for (const auto& effect : soundEffects_)
        soundEffects.append(QJsonObject{{"id", Q(effect->EventId())}, {"sfx", SfxJson(effect->sfx_properties())}});
    root["soundEffects"] = soundEffects;
    QJsonObject songs;
    for (const auto& [number, song] : songs_) {
        // SongForWriting creates entries on lookup, so a song with no events and attacca 0 is
        // skipped rather than written as an empty entry.
        if (song.events.empty() && song.attacca == 0)
            continue;
        // Sorted on a copy because the method is const; stable_sort keeps equal events in their
        // stored order.
        std::vector<std::shared_ptr<const cmn::VemoEvent>> sorted = song.events;
        std::stable_sort(sorted.begin(), sorted.end(), EventLess);
        QJsonArray events;
        for (const auto& event : sorted)
            events.append(EventJson(*event));
        songs[Q(number)] = QJsonObject{{"attacca", song.attacca}, {"events", events}};
    }
    root["songs"] = songs;
    // "format", "version" and "show" first, in that order, so that the version can be read from the
    // file's first bytes (ChangeLogHeaders); the other members follow in QJsonObject's sorted order.
    const QByteArray rest = QJsonDocument(root).toJson(QJsonDocument::Indented);
    QByteArray text = "{\n";
    text += IndentedMember("format", Q(cmn::VEMOVersion{kFormatMajor, kFormatMinor}.GetAsString())) + ",\n";
    text += IndentedMember("version", QJsonObject{{"major", version_.majorVersion}, {"minor", version_.minorVersion}});
    // The ",\n" after "show" leads into the remaining members spliced from `rest`.
    text += ",\n" + IndentedMember("show", Q(showId_)) + ",\n";
    // `rest` is "{\n" + its members (networks, output paths, sound effects and songs are always
    // there) + "\n}\n".
    text += rest.mid(2);
    return text.toStdString();
}

ChangeLogDocument ChangeLogDocument::DeepCopy() const
{
    // The copy shares the const event objects, but each sound effect is a mutable Sfx and gets its
    // own object, so changing one document's effects leaves the other's alone.
    ChangeLogDocument copy(*this);
    for (auto& effect : copy.soundEffects_)
        effect = std::make_shared<Sfx>(*effect);
    return copy;
}

bool ChangeLogDocument::IsReadOnly() const
{
    // Only a newer minor of the same major format is read-only: with 2.0 supported, a 2.1 file is
    // read-only; a different major is not read-only by this test.
    return format_.majorVersion == kFormatMajor && format_.minorVersion > kFormatMinor;
}

const SongDocument* ChangeLogDocument::Song(const std::string& number) const
{
    const auto found = songs_.find(number);
    return found == songs_.end() ? nullptr : &found->second;
}

SongDocument& ChangeLogDocument::SongForWriting(const std::string& number)
{
    // operator[] adds an empty song when the number is new.
    return songs_[number];
}

UInt8 ChangeLogDocument::Attacca(const std::string& number) const
{
    const SongDocument* song = Song(number);
    return song == nullptr ? 0 : song->attacca;
}

void ChangeLogDocument::PutOutputPath(const OutputPath& path)
{
    // An output path whose id is already present replaces that entry in place, keeping its
    // position; a new id is appended.
    const auto found = std::find_if(outputPaths_.begin(), outputPaths_.end(),
        [&](const OutputPath& existing) { return existing.GetId() == path.GetId(); });
    if (found == outputPaths_.end())
        outputPaths_.push_back(path);
    else
        *found = path;
}

void ChangeLogDocument::RemoveOutputPath(const std::string& id)
{
    // Removes every path with that id; no match leaves the list unchanged.
    std::erase_if(outputPaths_, [&](const OutputPath& path) { return path.GetId() == id; });
}

} // namespace CL
