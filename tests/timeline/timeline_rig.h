#pragma once

#include "main_window/edit_model.h"
#include "main_window/permissions.h"
#include "main_window/show_manager.h"
#include "timeline/timeline_controller.h"

#include <vemo_player_core/audio_interface.h>
#include <vemo_test/fixture_show.h>

#include <QQmlEngine>
#include <QQuickItem>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace timelinetest {

inline constexpr UInt32 kBar = 1920;

// The simulated engine on the manual clock over a show folder.
std::shared_ptr<vemo::AudioInterface> MakeEngine(const std::filesystem::path& show);

// A document of the musical module, created in `engine` at the given size; null (and a failed
// test) when it does not load.
std::unique_ptr<QQuickItem> MakeDocument(QQmlEngine& engine, const QString& name, double width, double height);

// The main window's share of a loaded show, over a real TimeLine document.
struct TimelineRig {
    // Loads the show's first song in the engine, then in the timeline, as the song-loaded notification would.
    explicit TimelineRig(const std::filesystem::path& show, bool editRight = true,
                         std::shared_ptr<vemo::AudioInterface> customEngine = nullptr);
    ~TimelineRig();

    // The calls the engine journalled since the last ClearJournal, after everything it sent is delivered.
    std::vector<std::string> Journal();
    void ClearJournal();
    QVariant Document(const char* property) const;

    std::unique_ptr<QQmlEngine> qml;
    std::unique_ptr<QQuickItem> timeline;
    std::shared_ptr<vemo::AudioInterface> engine;
    std::shared_ptr<vemo::ShowManager> showManager;
    std::shared_ptr<vemo::qt::EditModel> editModel;
    Permissions permissions;
    std::unique_ptr<vemo::qt::TimelineController> controller;
};

// Calls `visit` with the controller of every event item, in the order of the controller's vectors.
template<class Visit>
void EachItem(vemo::qt::TimelineController& timeline, const Visit& visit)
{
    const auto each = [&visit](const auto& items) {
        for (const auto& item : items)
            visit(*item);
    };
    each(timeline.RegionItems());
    each(timeline.CaesuraItems());
    each(timeline.MarkerItems());
    each(timeline.KeyItems());
    each(timeline.TempoItems());
    each(timeline.MeterItems());
    each(timeline.GlyphItems());
}

// "" when the shown child items of every row of the TimeLine `document` are exactly the documents of
// the controller's items (the rest are hidden spares); otherwise the first difference.
std::string RowsHoldExactlyTheItems(vemo::qt::TimelineController& timeline, const QQuickItem& document);

// "" when every entry of an event holds what a fresh build makes of the event (position, length,
// region colour kind, marker text) and every item within reach draws its entry at the document's
// view scale (x, width, label, label form, colour, icon); otherwise the first difference.
std::string ItemsDrawTheirEntries(vemo::qt::TimelineController& timeline, const QQuickItem& document);

// The ruler's line items (TimeBar documents) among the children of the rig's ruler area, those whose
// deletion is pending too.
std::vector<QQuickItem*> RulerItems(const TimelineRig& rig);

// A 400-bar song (30,720 units, about 30 views at 1.0) with a marker every 2 bars, a cut every 8
// bars, a caesura and an OSC cue every 16 bars, and one vamp from bar 2 to bar 390 under them all;
// with `shortSong`, a song "2" of 8 bars with one cut after it.
std::filesystem::path LongShow(bool shortSong = false);

// The entry of the event with `id`.
const vemo::qt::TimelineEntry& EntryOf(vemo::qt::TimelineController& timeline, const std::string& id);

// One song of `bars` bars of 4/4 with the given events.
std::filesystem::path OneSongShow(int bars, std::vector<std::shared_ptr<const cmn::VemoEvent>> events = {});

} // namespace timelinetest
