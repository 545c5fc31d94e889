/*
 * Loads, publishes, saves and reports on the show's change log for the engine. At startup
 * LoadInitialChangeLog scans the show folder for ".logdata" files, orders them newest version
 * first and hands the first that loads to UseDocument; with no candidate at all it builds an empty
 * document from the show description. UseDocument and PublishWorkingLog take the editor's document
 * and, under mutex_, Publish rebuilds the per-song logs and marker lists and, when a player
 * exists, compiles the events into PlayTables by event code. Save validates the version,
 * deep-copies and writes, then records the new version and file name.
 */
#include "engine_core.h"

#include "vemo_player_core/show_log_name.h"

#include <vemo_core/change_log.h>
#include <vemo_core/errors.h>
#include <vemo_core/show_record.h>

#include <algorithm>
#include <exception>
#include <iostream>

namespace vemo::engine {
namespace {

// Copies each network of the show description into a change-log network path, keeping their order;
// used only to seed the empty document.
CL::NetworkPathVectorT networksOf(const ShowDescription& show)
{
    CL::NetworkPathVectorT networks;
    for (const auto& n : show.networks) {
        CL::NetworkPath path;
        path.SetNetworkId(n.networkId);
        path.SetName(n.name);
        path.SetIpAddress(n.ip);
        path.SetPort(n.port);
        path.SetTransport(n.transport);
        networks.push_back(path);
    }
    return networks;
}

// Same as networksOf, for the show's output paths.
std::vector<CL::OutputPath> outputPathsOf(const ShowDescription& show)
{
    std::vector<CL::OutputPath> paths;
    for (const auto& p : show.outputPaths)
        paths.emplace_back(p.id, p.name, p.deviceId, p.deviceName);
    return paths;
}

// Turns an event with a start and end into a PlayRegion; sound-effect properties are copied only
// for code 'R', the ambient regions in Compile.
PlayRegion regionOf(const cmn::VemoEvent& e)
{
    PlayRegion r;
    r.code = e.code();
    r.id = e.EventId();
    r.start = e.start();
    r.end = e.end();
    r.intValue = e.int_value();
    r.floatValue = e.float_value();
    if (r.code == 'R')
        r.sfx = e.sfx_properties();
    return r;
}

// Turns an event into a PlayPoint at its start tick: text is the value for 'E', the OSC message
// (with its network id) for 'S', and sound-effect properties are copied for 'Q'.
PlayPoint pointOf(const cmn::VemoEvent& e)
{
    PlayPoint p;
    p.code = e.code();
    p.id = e.EventId();
    p.tick = e.start();
    if (p.code == 'E')
        p.text = e.value();
    if (p.code == 'S') {
        p.text = e.osc_properties().Message();
        p.networkId = e.osc_properties().NetworkId();
    }
    if (p.code == 'Q')
        p.sfx = e.sfx_properties();
    return p;
}

// The version in a file name "<Stem>-<M>.<m>.logdata".
std::optional<cmn::VEMOVersion> versionInName(const std::string& name)
{
    const std::string suffix = ".logdata";
    const auto dash = name.rfind('-');
    const bool endsWithSuffix =
        name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
    if (dash == std::string::npos || !endsWithSuffix)
        return std::nullopt;
    // Takes what lies between the last dash and the suffix: "Show-2.10.logdata" has its dash at 4,
    // so the text is "2.10", giving major 2 and minor 10. "Show-.logdata" gives empty text and
    // fails at the dot check.
    const auto text = name.substr(dash + 1, name.size() - suffix.size() - dash - 1);
    cmn::VEMOVersion version;
    const auto dot = text.find('.');
    // One to three digits only, so stoi cannot overflow and signs are refused; "2.3.4" fails
    // because "3.4" is not a number.
    auto isNumber = [](const std::string& part) {
        return !part.empty() && part.size() <= 3
               && std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (dot == std::string::npos || !isNumber(text.substr(0, dot)) || !isNumber(text.substr(dot + 1)))
        return std::nullopt;
    version.majorVersion = static_cast<UInt16>(std::stoi(text.substr(0, dot)));
    version.minorVersion = static_cast<UInt16>(std::stoi(text.substr(dot + 1)));
    return version;
}

// The load warnings are shown as they are, in a window that neither wraps nor scrolls: a long line
// is broken at spaces so that lines stay within `width` characters where words allow.
std::string WrappedAtSpaces(const std::string& text, std::size_t width = 60)
{
    // Example with width 10: "aaa bbb cccc" keeps "aaa bbb" (7), then 7 + 1 + 4 = 12 > 10 starts a
    // new line, giving "aaa bbb\ncccc". A word longer than width stays whole on its own line.
    std::string wrapped;
    std::size_t lineLength = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto space = text.find(' ', start);
        const auto word = text.substr(start, space == std::string::npos ? std::string::npos : space - start);
        if (lineLength > 0 && lineLength + 1 + word.size() > width) {
            wrapped += '\n';
            lineLength = 0;
        } else if (lineLength > 0) {
            wrapped += ' ';
            ++lineLength;
        }
        wrapped += word;
        lineLength += word.size();
        start = space == std::string::npos ? text.size() : space + 1;
    }
    return wrapped;
}

}  // namespace

void EngineCore::SetupEditor()
{
    // Songs the show does not know get length 0 and no click values; the current song is read
    // under the song state's shared lock.
    CL::EditorContext context;
    context.songLength = [this](const std::string& song) -> UInt32 {
        const auto* description = show_.FindSong(song);
        return description ? description->length : 0;
    };
    context.clickValues = [this](const std::string& song, UInt32 start, UInt32 end) {
        const auto* description = show_.FindSong(song);
        return description ? ClickValues(*description, start, end) : std::vector<int>{};
    };
    context.currentSong = [this] {
        std::shared_lock lock(songState_.mutex);
        return songState_.currentSongNumber;
    };
    editor_.SetContext(std::move(context));
    // An editor call's line stays open until the call ends, and then says whether it failed.
    editor_.SetCallHook([this](const std::string& name, const std::string& args) -> CL::EditorCallEnd {
        // Held by shared_ptr so the returned end callback, even when copied, keeps the journal
        // line alive until the editor reports the call's end.
        auto line = std::make_shared<JournalLine>(Enter(name, name + "(" + args + ")"));
        return [line](const char* failure) {
            if (failure != nullptr)
                line->Failed(failure);
            else
                line->Done();
        };
    });
}

void EngineCore::LoadInitialChangeLog()
{
    struct Candidate {
        std::filesystem::path file;
        cmn::VEMOVersion version;
    };
    std::vector<Candidate> candidates;
    std::error_code error;
    // If the folder cannot be opened the error is kept in error and the loop sees no files, so the
    // empty log is built.
    for (const auto& entry : std::filesystem::directory_iterator(showFolder_, error)) {
        const auto name = entry.path().filename().string();
        // 8 is the length of ".logdata"; a name that is only the suffix is skipped.
        if (!entry.is_regular_file() || name.size() <= 8 || name.substr(name.size() - 8) != ".logdata")
            continue;
        // A version in the name avoids opening the file; otherwise the log is opened just to read
        // its version, and a file that fails there never becomes a candidate.
        if (auto version = versionInName(name)) {
            candidates.push_back({entry.path(), *version});
            continue;
        }
        try {
            candidates.push_back({entry.path(), CL::ChangeLog(entry.path(), recordFile_).version()});
        } catch (const std::exception& e) {
            std::cerr << "Skipping change log " << name << ": " << e.what() << std::endl;
        }
    }
    // Newest first; among copies of one version the show's own file name, then the others by name, so
    // that the same copy loads whatever order the directory lists them in.
    const auto own = [this](const Candidate& candidate) {
        return candidate.file.filename().string() == ShowLogFileName(show_.name, candidate.version.GetAsString());
    };
    // Example: the show's own 2.1 file, a "Backup.logdata" that reads as 2.1, and a 1.5 file sort
    // as own 2.1, Backup 2.1, then 1.5.
    std::sort(candidates.begin(), candidates.end(), [&own](const Candidate& a, const Candidate& b) {
        if (a.version == b.version && own(a) != own(b))
            return own(a);
        if (a.version == b.version)
            return a.file.filename().string() < b.file.filename().string();
        return b.version < a.version;
    });
    // A log that does not load gives way to the next lower version, unless it needs a newer program:
    // the show then stops with that error rather than play older edits. Skipped files stay as they are.
    std::exception_ptr firstFailure;
    std::string skipped;
    for (const auto& candidate : candidates) {
        const auto name = candidate.file.filename().string();
        try {
            std::error_code readable;
            // With the error_code overload a file gone since the scan gives false instead of
            // throwing, and is skipped like any failed load.
            if (!std::filesystem::is_regular_file(candidate.file, readable))
                throw std::runtime_error("Cannot open change log: " + candidate.file.string());
            auto document = CL::ChangeLogDocument::Load(candidate.file, recordFile_);
            UseDocument(std::move(document), name, skipped);
            return;
        } catch (const CL::ChangeLogVersionError&) {
            throw;
        } catch (const std::exception& e) {
            std::cerr << "Skipping change log " << name << ": " << e.what() << std::endl;
            // Only the first, newest failure is kept; if no candidate loads it is rethrown, so the
            // show stops rather than starting empty.
            if (!firstFailure)
                firstFailure = std::current_exception();
            const std::string warning = "The change log " + name + " could not be loaded and was skipped: " + e.what();
            skipped += (skipped.empty() ? "" : "\n") + WrappedAtSpaces(warning);
        }
    }
    if (firstFailure)
        std::rethrow_exception(firstFailure);
    // Reached only with no candidates: attacca is written only for songs whose described attacca
    // is nonzero.
    CL::ChangeLogDocument empty;
    empty.SetShowId(show_.id);
    empty.SetNetworks(networksOf(show_));
    empty.SetOutputPaths(outputPathsOf(show_));
    for (const auto& song : show_.songs) {
        if (song.attacca != 0)
            empty.SongForWriting(song.number).attacca = static_cast<UInt8>(song.attacca);
    }
    // An empty file name marks a log that has no file yet.
    UseDocument(std::move(empty), "", "");
}

// The editor is only called outside the engine lock: its call hook takes the lock to journal.
void EngineCore::UseDocument(CL::ChangeLogDocument document, const std::string& fileName, std::string skippedLogs)
{
    auto report = editor_.LoadDocument(std::move(document));
    auto published = editor_.PublishDocument();
    Lock lock(mutex_);
    loadReport_ = std::move(report);
    skippedLogs_ = std::move(skippedLogs);
    // Clearing scripted warnings makes the warning getters report from the new load report.
    scriptedWarnings_.reset();
    logFileName_ = fileName;
    // Publish expects mutex_ to be held, as it is here.
    Publish(std::move(published));
    Wake();
}

void EngineCore::PublishWorkingLog()
{
    auto published = editor_.PublishDocument();
    Lock lock(mutex_);
    // The editor's document is still taken first, but nothing is published once the player is gone
    // or the engine is shut down.
    if (!player_ || shutDown_)
        return;
    Publish(std::move(published));
    Wake();
}

void EngineCore::Publish(CL::ChangeLogDocument published)
{
    published_ = std::move(published);
    // Replaced song logs move to retired_ instead of being dropped, so pointers already returned
    // by CurrentSongLog stay valid.
    for (auto& [song, log] : songLogs_)
        retired_.push_back(log);
    songLogs_.clear();
    markers_.clear();
    for (const auto& song : show_.songs) {
        const auto* document = published_.Song(song.number);
        // A song with no log in the document gets an empty SongLog, so every show song has an
        // entry.
        auto log = document ? std::make_shared<const CL::SongLog>(*document) : std::make_shared<const CL::SongLog>();
        auto& markers = markers_[song.number];
        for (const auto& marker : log->GetMarkers()) {
            // Markers are cloned into handedOutMarkers_, which is never cleared here, so raw
            // pointers returned by Markers stay valid across publishes.
            handedOutMarkers_.push_back(marker->Clone());
            markers.push_back(handedOutMarkers_.back().get());
        }
        songLogs_[song.number] = std::move(log);
    }
    if (player_)
        player_->SetTables(Compile(published_));
}

// Sorts each song's events into tables by code, dropping unknown codes; attacca comes from the
// log, else from the show description, and a song without a log gets a table holding only attacca.
PlayTables EngineCore::Compile(const CL::ChangeLogDocument& document) const
{
    PlayTables tables;
    for (const auto& song : show_.songs) {
        auto& table = tables[song.number];
        const auto* log = document.Song(song.number);
        table.attacca = log ? log->attacca : song.attacca;
        if (!log)
            continue;
        for (const auto& event : log->events) {
            switch (event->code()) {
            case '@': table.vamps.push_back(regionOf(*event)); break;
            case 'A': table.repeats.push_back(regionOf(*event)); break;
            case 'B': table.cuts.push_back(regionOf(*event)); break;
            case 'C': table.transpositions.push_back(regionOf(*event)); break;
            case 'D': table.tempoScales.push_back(regionOf(*event)); break;
            case 'L': table.clicks.push_back(regionOf(*event)); break;
            case 'M': table.skips.push_back(regionOf(*event)); break;
            case 'R': table.ambients.push_back(regionOf(*event)); break;
            case 'E': table.markers.push_back(pointOf(*event)); break;
            case 'N': table.caesuras.push_back(pointOf(*event)); break;
            case 'Q': table.sfx.push_back(pointOf(*event)); break;
            case 'S': table.oscs.push_back(pointOf(*event)); break;
            default: break;
            }
        }
    }
    return tables;
}

// Returns the static empty log when there is no player or the song has no log; the pointer
// outlives the lock because Publish retires old logs.
const CL::SongLog* EngineCore::CurrentSongLog() const
{
    static const CL::SongLog empty;
    Lock lock(mutex_);
    if (!player_)
        return &empty;
    const auto it = songLogs_.find(player_->Song());
    return it == songLogs_.end() ? &empty : it->second.get();
}

std::vector<cmn::VemoEvent*> EngineCore::Markers()
{
    Lock lock(mutex_);
    if (!player_)
        return {};
    // operator[] adds an empty list for an unknown song; the copy is sorted by start, and
    // stable_sort keeps equal starts in stored order.
    auto markers = markers_[player_->Song()];
    std::stable_sort(markers.begin(), markers.end(), [](auto* a, auto* b) { return a->start() < b->start(); });
    return markers;
}

// Clones every event except the 'E' markers, reading the log after CurrentSongLog has released
// mutex_.
std::vector<std::unique_ptr<cmn::VemoEvent>> EngineCore::PanelEvents() const
{
    const auto* log = CurrentSongLog();
    std::vector<std::unique_ptr<cmn::VemoEvent>> events;
    for (const auto& event : log->AllEvents()) {
        if (event->code() != 'E')
            events.push_back(event->Clone());
    }
    return events;
}

void EngineCore::SwitchChangeLog(const std::string& fileName)
{
    // The file is read before any state changes, so a failed read throws and leaves the current
    // log in place.
    SwitchChangeLog(ReadChangelogFile(showFolder_, fileName));
}

void EngineCore::SwitchChangeLog(ChangelogRead read)
{
    UseDocument(std::move(read.document), read.fileName, "");
}

std::string EngineCore::Save(int major, int minor)
{
    // PrepareSave throws before anything is written, and Saved runs only after Write returns, so a
    // failed write leaves the version and file name unchanged.
    const ChangelogSave save = PrepareSave(major, minor);
    save.Write();
    Saved(save);
    return save.fileName;
}

ChangelogSave EngineCore::PrepareSave(int major, int minor) const
{
    // Example: Save(1, 256) throws; versions are stored as two values of 0 to 255.
    if (major < 0 || major > 255 || minor < 0 || minor > 255)
        throw std::out_of_range("Change-log version numbers must be 0 to 255");
    if (editor_.ChangelogIsReadOnly())
        throw std::runtime_error("The change log is read-only and cannot be saved");
    ChangelogSave save;
    save.version = cmn::VEMOVersion{static_cast<UInt16>(major), static_cast<UInt16>(minor)};
    // The name comes from the show name and version, so saving a version again writes over that
    // version's own file.
    save.fileName = ShowLogFileName(show_.name, save.version.GetAsString());
    save.file = showFolder_ / save.fileName;
    // Deep: the sound effects of the working log may be changed in place while the copy is written.
    save.document = editor_.Document().DeepCopy();
    save.document.SetVersion(save.version);
    return save;
}

void EngineCore::Saved(const ChangelogSave& save)
{
    editor_.SetVersion(save.version);
    Lock lock(mutex_);
    logFileName_ = save.fileName;
}

std::string EngineCore::ChangeLogFileName() const
{
    Lock lock(mutex_);
    return logFileName_;
}

std::string EngineCore::WarningClick() const
{
    Lock lock(mutex_);
    // Scripted warnings, when set, replace every part of the load report.
    if (scriptedWarnings_)
        return scriptedWarnings_->click;
    // Events the load renamed, and newer logs it skipped, are changes to the edits too: they join the
    // same report.
    std::string report;
    // Non-empty parts are joined by newlines; when all are empty the report is the empty string.
    for (const auto& part : {loadReport_.ModifiedClickEditLog(), loadReport_.EventIdWarnings(), skippedLogs_}) {
        if (!part.empty())
            report += (report.empty() ? "" : "\n") + part;
    }
    return report;
}

std::string EngineCore::WarningTempo() const
{
    Lock lock(mutex_);
    return scriptedWarnings_ ? scriptedWarnings_->tempo : loadReport_.TempoScaleWarnings();
}

int EngineCore::WarningInvertedCount() const
{
    Lock lock(mutex_);
    return scriptedWarnings_ ? scriptedWarnings_->invertedCount : loadReport_.InvertedLoopEventCount();
}

std::string EngineCore::WarningInvertedText() const
{
    Lock lock(mutex_);
    if (scriptedWarnings_)
        return scriptedWarnings_->inverted;
    return loadReport_.InvertedLoopEventDescription([this](const std::string& song, UInt32 tick) {
        const auto grid = GridOf(song, false);
        const int index = grid.IndexAtOrBefore(tick);
        // The bar of the beat at or before the tick; a tick before the first beat gives an empty
        // string.
        return index < 0 ? std::string() : std::to_string(grid.Beats()[static_cast<std::size_t>(index)].bar);
    });
}

CL::NetworkPathVectorT EngineCore::Networks() const
{
    Lock lock(mutex_);
    return published_.Networks();
}

std::map<std::string, CL::OutputPath> EngineCore::OutputPaths() const
{
    Lock lock(mutex_);
    std::map<std::string, CL::OutputPath> paths;
    // Keyed by id, so of two paths with one id the later one wins.
    for (const auto& p : published_.OutputPaths())
        paths[p.GetId()] = p;
    return paths;
}

void EngineCore::PutOutputPath(const CL::OutputPath& path, bool remove)
{
    // The editor and the published document are both changed in place, without calling Publish.
    if (remove)
        editor_.RemoveOutputPath(path.GetId());
    else
        editor_.PutOutputPath(path);
    Lock lock(mutex_);
    if (remove)
        published_.RemoveOutputPath(path.GetId());
    else
        published_.PutOutputPath(path);
}

void EngineCore::SetAttacca(const std::string& song, UInt8 state)
{
    // Validated before the editor is touched; the change then goes to the editor, the published
    // document and the player directly.
    if (state > 2)
        throw std::out_of_range("Attacca state must be 0, 1 or 2");
    if (!show_.FindSong(song))
        throw std::out_of_range("Song " + song + " does not exist.");
    editor_.SetAttacca(song, state);
    Lock lock(mutex_);
    published_.SongForWriting(song).attacca = state;
    if (player_)
        player_->SetAttacca(song, state);
}

UInt8 EngineCore::Attacca(const std::string& song) const
{
    Lock lock(mutex_);
    // Without a player this is 0, not the log's attacca.
    return player_ ? static_cast<UInt8>(player_->Attacca(song)) : 0;
}

vemo::core::DataVector EngineCore::AuthorizationData() const
{
    // Any exception from opening the record store or finding the show's record gives an empty
    // vector.
    try {
        const vemo::core::ShowRecordStore store(dataDirectory_);
        const auto& credential = store.Record(show_.id).credential;
        return vemo::core::DataVector(credential.begin(), credential.end());
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace vemo::engine

ChangelogRead ReadChangelogFile(const std::filesystem::path& showFolder, const std::string& fileName)
{
    // The record file is "show.record" in the same show folder as the log.
    return {fileName, CL::ChangeLogDocument::Load(showFolder / fileName, showFolder / "show.record")};
}
