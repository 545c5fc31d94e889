#pragma once

#include "app/qml_controller.h"
#include "lists/event_info_item.h"
#include "lists/marker_info_item.h"
#include "main_window/edit_model.h"
#include "main_window/permissions.h"
#include "main_window/show_manager.h"
#include "timeline/bars_beats_view_controller.h"
#include "timeline/event_item_controllers.h"
#include "timeline/region_strip.h"
#include "timeline/timeline_entries.h"

#include <vemo_core/vemo_event.h>
#include <vemo_player_core/interface.h>

#include <QMetaObject>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class QQmlEngine;
class QQuickItem;

namespace vemo::qt {

// Drives the main window's timeline for the current song: builds the event items and the ruler,
// places the playhead, applies the zoom, follows the playhead, seeks on a click and relays item
// selections, double clicks and drags (drags in ticks, each moved edge on the nearest beat, as a click
// seeks: see LandOnTheBeat). Every event has an entry (Entries()); items
// draw only the entries within an eighth of the view's width of the view (kReachMarginDivisor), and pass
// from entry to entry as the view moves, as the ruler's items do. An item that is pressed stays.
// A click's seek that fails reaches the user through `error`.
class TimelineController : public QmlController {
    Q_OBJECT

public:
    TimelineController(QQmlEngine* engine, QQuickItem* timelineItem, std::shared_ptr<Interface> player,
                       std::shared_ptr<ShowManager> showManager, std::shared_ptr<EditModel> editModel,
                       bool showAudioFadeRegion, Permissions& permissions, bool soundEffects, bool oscEnabled);
    ~TimelineController() override;

    // Resets the zoom, switches the edit model to the song, reloads its bars and beats, scrolls to the
    // song's start and rebuilds.
    void LoadSong(std::string songNumber);
    // Puts the playhead 8 ticks before `tick`: its exact unit always, the unit that places the line
    // only when that moves it by at least one device pixel; the view follows when the tick leaves it.
    void SetPlayheadTick(int tick);
    // Marks the items of an event-list row and scrolls to them.
    void SelectEventItem(const EventInfoItem& row);
    // Marks the marker item of a marker-list row.
    void SelectMarkerItem(const MarkerInfoItem& row);
    // Stops the view following the playhead for `milliseconds`; a suspension already running decides.
    void SuspendViewFollow(int milliseconds);
    // Retires every item: silent at once, they stay until the next Refresh, which keeps those that draw
    // an event of the new log; the rest leave the rows before the window's next frame (or the next
    // event-loop turn), with the ruler rebuilt when its grid changed, when no Refresh comes first.
    void ClearItems();
    // Makes the timeline show exactly the current song log.
    void Refresh();

    // Copied from the main window's record; the edit flag applies from the next rebuild.
    Permissions permissions;

    // The items within the view's reach, in creation order, after CatchUp.
    const std::vector<std::unique_ptr<TimeRegionController>>& RegionItems() { return CaughtUp(regionItems); }
    const std::vector<std::unique_ptr<TimeLineCaesuraController>>& CaesuraItems() { return CaughtUp(caesuraItems); }
    const std::vector<std::unique_ptr<TimeLineMarkerController>>& MarkerItems() { return CaughtUp(markerItems); }
    const std::vector<std::unique_ptr<TimeLineMarkerController>>& KeyItems() { return CaughtUp(keyItems); }
    const std::vector<std::unique_ptr<TimeLineMarkerController>>& TempoItems() { return CaughtUp(tempoItems); }
    const std::vector<std::unique_ptr<TimeLineMarkerController>>& MeterItems() { return CaughtUp(meterItems); }
    const std::vector<std::unique_ptr<TimeLineGlyphController>>& GlyphItems() { return CaughtUp(glyphItems); }
    // Every event and label of the song in creation order, each with the item drawing it (after CatchUp).
    const std::vector<TimelineEntry>& Entries() { return CaughtUp(entries.All()); }
    BarsBeatsViewController& Ruler() { return *barsView; }
    // Gives items at once to the entries that a move of the view brought within reach, and takes them
    // from those it left behind; otherwise that happens just before the window's next frame.
    void CatchUp();

signals:
    void SetViewStart_(int val);
    void EditSelectedSignal(const cmn::VemoEvent* event);
    void EditDoubleClickedSignal();
    void EditDraggedSignal(const cmn::VemoEvent* event, int start, int end, bool adjustLeft, bool adjustRight);
    void timelineClicked();

public slots:
    void ViewScaleChanged_(double val, bool initializing);
    void TimelineClicked_(int pos);
    void onEditRegionSelected(const cmn::VemoEvent* event);
    void onEditRegionDoubleClicked();
    void onEditRegionDragged(const cmn::VemoEvent* event, int start, int end, bool adjustLeft, bool adjustRight);
    // Tells the ruler which part of the song the view shows.
    void ViewMoved_();

private:
    void Connect_(bool showAudioFadeRegion);
    void Rebuild();
    void RebuildRuler();
    // Makes the entries of the current log and draws those within reach.
    void CreateItems();
    // Gives an item to every entry within the view's reach and takes the items of the entries out of
    // reach, except pressed ones: an entry keeps its item, else takes a free one that draws the same,
    // else one of the same document and row with the new values, else a spare (one that drew the same
    // first); only the rest are made.
    void Draw();
    // The item takes the entry's place `order` among the items of its row.
    VemoEventController* Give(TimelineEntry& entry, std::size_t order);
    // Hides free items left over after a draw as spares in their rows, as many as `drawn` or as the
    // most items drawn since the song was loaded less `drawn`, whichever is more, and drops the rest.
    void KeepSpares(std::size_t drawn);
    // Puts the items back into the vectors in entry order.
    void Collect();
    // Withdraws the retired items no refresh kept and leaves their deletion to the event loop.
    void DropRetired();
    // Withdraws one item and leaves its deletion to the event loop.
    void Drop(std::unique_ptr<VemoEventController>& item);
    template<class Items>
    Items& CaughtUp(Items& items)
    {
        CatchUp();
        return items;
    }
    // What ClearItems left for later when no Refresh came.
    void FinishClearing();
    void ConnectItem(VemoEventController& item);
    // Asks every strip to read its row again before the next frame.
    void RefreshStrips();
    // Thins the labels of every label row and shows the result on the drawn labels.
    void UpdateLabelVisibility();
    void SetViewScale(double scale);
    // Leaves the items' following of the view to the next frame or CatchUp.
    void AskForDraw();
    void SetBaseWidth(std::uint32_t ticks);
    int ViewStartTick();
    int ViewEndTick();
    void OnMarkerListSelected(std::uint32_t tick, bool playing);
    // Scrolls the document at once, also while view following is suspended.
    void ScrollTo(int unit);
    bool InView(int tick);
    // Writes the playhead's exact unit for `tick`, and draws the line there (DrawPlayhead).
    void PlacePlayhead(int tick, bool always);
    // Places the line at `unit` when that lands on another device pixel than the last one written or
    // `always` is set (a new zoom: every unit then has another pixel).
    void DrawPlayhead(int unit, bool always);

    template<class Item, class... Args>
    Item* Take(const TimelineEntry& entry, const Args&... args);
    template<class Item>
    void RetireAll(std::vector<std::unique_ptr<Item>>& items);

    // Items no entry holds, by family and look.
    using FreeItems =
        std::unordered_map<std::string, std::unordered_multimap<std::string, std::unique_ptr<VemoEventController>>>;

    std::shared_ptr<Interface> player;
    QQuickItem* keyMarkersBar = nullptr;
    QQuickItem* tempoMarkersBar = nullptr;
    QQuickItem* meterMarkersBar = nullptr;
    QQuickItem* markersBar = nullptr;
    QQuickItem* editsBar = nullptr;
    QQuickItem* sfxBar = nullptr;
    QQuickItem* ambientSfxBar = nullptr;
    QQuickItem* effectBar = nullptr;
    QQuickItem* barsRegion = nullptr;
    QQuickItem* playheadItem = nullptr;
    TimelineRows rows;
    double viewScale = 1.0;
    // The device pixel the playhead's line was last placed at.
    std::optional<long long> playheadPixel;
    bool sfxRowsEnabled = true;
    bool enableOsc = true;
    std::vector<std::unique_ptr<TimeRegionController>> regionItems;
    std::vector<std::unique_ptr<TimeLineCaesuraController>> caesuraItems;
    std::vector<std::unique_ptr<TimeLineMarkerController>> markerItems;
    std::vector<std::unique_ptr<TimeLineMarkerController>> keyItems;
    std::vector<std::unique_ptr<TimeLineMarkerController>> tempoItems;
    std::vector<std::unique_ptr<TimeLineMarkerController>> meterItems;
    std::vector<std::unique_ptr<TimeLineGlyphController>> glyphItems;
    TimelineEntries entries;
    // The view moved or zoomed since the items last followed it.
    bool drawPending = false;
    std::unique_ptr<BarsBeatsViewController> barsView;
    std::shared_ptr<ShowManager> showManager;
    std::shared_ptr<EditModel> editModel;
    QMetaObject::Connection viewFollowConnection;
    // ClearItems left the drop of the retired items (and the ruler's rebuild when its grid changed) to
    // the next Refresh, or else to the window's next polish or the next event-loop turn, whichever
    // comes first.
    bool clearPending = false;
    // Runs before the window's next frame what ClearItems and moves of the view left for it.
    std::unique_ptr<QQuickItem> frameJob;
    // The strip under each row that holds regions, which draws them.
    std::map<const QObject*, std::unique_ptr<RegionStrip>> strips;
    // Items retired by ClearItems, hidden, by family and look, until a refresh or rebuild keeps, reuses
    // or drops them, and items of entries out of reach during a draw; dragged ones, whose documents no
    // longer follow their values, only wait to go.
    FreeItems retired;
    std::vector<std::unique_ptr<VemoEventController>> dragged;
    // Items hidden in their rows, by family and look, given again before new ones are made (a zoom step
    // back and forth makes nothing, nor zooming out again, and an entry finds its own item unchanged);
    // see KeepSpares.
    FreeItems spares;
    std::size_t spareCount = 0;
    // The most items drawn at once since the song was loaded.
    std::size_t mostDrawn = 0;
};

} // namespace vemo::qt
