/*
 * Keeps the timeline's event items in step with the song log: CreateItems builds one entry per
 * event for the rows, thins the labels for the zoom, and Draw gives an item only to the entries
 * within reach of the view plus a margin. Items are recycled. ClearItems and Draw file the ones
 * they let go in `retired` by family and look. Take prefers one of the same look, then one of the
 * family, then a hidden spare, and only then makes one. KeepSpares hides enough of the rest as
 * spares and drops the others. A PolishJob on the bars region runs before each frame, in order:
 * FinishClearing, CatchUp (a draw if one was asked for), and a refresh of the region strips.
 * Between the hand-over in Draw and Collect, each item is owned through its entry's `drawnBy`;
 * otherwise the per-family vectors own it.
 */
#include "timeline/timeline_controller.h"

#include "timeline/document_access.h"
#include "timeline/drag_landing.h"
#include "timeline/polish_job.h"
#include "timeline/timeline_units.h"

#include <vemo_core/events.h>
#include <vemo_core/notify.h>
#include <vemo_core/song_log.h>
#include <vemo_core/timeline_records.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace vemo::qt {

namespace {

// Takes out of a family's free items the one that draws `look` (`same` is then set), else any.
VemoEventController* TakeFree(std::unordered_multimap<std::string, std::unique_ptr<VemoEventController>>& items,
                              const std::string& look, bool& same)
{
    // The caller makes sure `items` is not empty; a miss on `look` falls back to begin(), and
    // `same` then tells Take to reassign the item instead of only giving it the new event.
    auto found = items.find(look);
    same = found != items.end();
    if (!same)
        found = items.begin();
    VemoEventController* item = found->second.release();
    items.erase(found);
    return item;
}

} // namespace

TimelineController::TimelineController(QQmlEngine* qmlEngine, QQuickItem* timelineItem,
                                       std::shared_ptr<Interface> enginePlayer,
                                       std::shared_ptr<ShowManager> manager, std::shared_ptr<EditModel> model,
                                       bool showAudioFadeRegion, Permissions& userPermissions, bool soundEffects,
                                       bool oscEnabled)
    : QmlController(timelineItem, qmlEngine)
    , permissions(userPermissions)
    , player(std::move(enginePlayer))
    , sfxRowsEnabled(soundEffects)
    , enableOsc(oscEnabled)
    , entries(qmlEngine, this)
    , showManager(std::move(manager))
    , editModel(std::move(model))
{
    // Wires the document's signals, finds the rows, and makes the strips and the frame job;
    // everything later relies on these members, each of which may be null.
    Connect_(showAudioFadeRegion);
}

TimelineController::~TimelineController()
{
    playheadItem = nullptr;
    // The marker-list callback subscribed in Connect_ captures `this`, so it is removed before the
    // members it uses are torn down.
    notify::callbackDispatcher.RemoveCallbacksForTarget(this);
    barsView.reset();
    editModel.reset();
    showManager.reset();
    regionItems.clear();
    caesuraItems.clear();
    markerItems.clear();
    keyItems.clear();
    tempoItems.clear();
    meterItems.clear();
    glyphItems.clear();
    entries.Clear();
    spares.clear();
    player.reset();
}

void TimelineController::Connect_(bool showAudioFadeRegion)
{
    QObject* document = QmlObject();
    ConnectDocument(document, SIGNAL(timelineScaleChanged(double,bool)), this, SLOT(ViewScaleChanged_(double,bool)));
    ConnectDocument(document, SIGNAL(timelineClicked(int)), this, SLOT(TimelineClicked_(int)));
    // Kept as a handle so that SuspendViewFollow can cut this one connection and make it again
    // later.
    if (document != nullptr)
        viewFollowConnection = connect(this, SIGNAL(SetViewStart_(int)), document, SIGNAL(setViewStart(int)));
    if (document != nullptr) {
        barsRegion = ItemProperty(document, "barsRegion");
        keyMarkersBar = ItemProperty(document, "keyMarkersBar");
        tempoMarkersBar = ItemProperty(document, "tempoMarkersBar");
        meterMarkersBar = ItemProperty(document, "meterMarkersBar");
        markersBar = ItemProperty(document, "markersBar");
        editsBar = ItemProperty(document, "editsBar");
        sfxBar = ItemProperty(document, "sfxBar");
        ambientSfxBar = ItemProperty(document, "ambientSfxBar");
        effectBar = ItemProperty(document, "effectBar");
        playheadItem = ItemProperty(document, "playheadItem");
        // The order of `rows` is the order handed to the entries' Build.
        rows = {editsBar, markersBar, keyMarkersBar, tempoMarkersBar, meterMarkersBar, sfxBar, ambientSfxBar, effectBar};
        for (QQuickItem* row : {editsBar, keyMarkersBar, tempoMarkersBar, meterMarkersBar, ambientSfxBar}) {
            // A null row, or a row named twice, gets no second strip.
            if (row == nullptr || strips.count(row) != 0)
                continue;
            auto strip = std::make_unique<RegionStrip>(row);
            // A strip that found no item to stand in draws nothing, so it is not kept and items of
            // that row draw themselves.
            if (strip->parentItem() != nullptr)
                strips.emplace(row, std::move(strip));
        }
    }
    barsView = std::make_unique<BarsBeatsViewController>(barsRegion, kTicksPerUnit, engine, editModel.get(),
                                                         showAudioFadeRegion);
    // Without a bars region there is no frame job: AskForDraw then only marks a draw as pending,
    // and a clear is finished only by the queued call.
    if (barsRegion != nullptr) {
        frameJob = std::make_unique<PolishJob>([this] {
            // FinishClearing comes first because CatchUp skips its draw while a clear is pending.
            FinishClearing();
            CatchUp();
            RefreshStrips();
        });
        frameJob->setParentItem(barsRegion);
    }
    if (document != nullptr) {
        connect(document, SIGNAL(viewStartChanged()), this, SLOT(ViewMoved_()));
        connect(document, SIGNAL(viewEndChanged()), this, SLOT(ViewMoved_()));
        // Hands the initial view to the bars view and asks for a first draw.
        ViewMoved_();
    }
    notify::callbackDispatcher.Subscribe(notify::names::editControllerMarkerListSelected, this, [this](void* payload) {
        const auto* selection = static_cast<const notify::MarkerListSelection*>(payload);
        OnMarkerListSelected(selection->tick, selection->playing);
    });
}

void TimelineController::LoadSong(std::string songNumber)
{
    // The zoom goes back to 1 before the song is loaded, so the base width and the first draw use
    // that scale.
    SetViewScale(1.0);
    editModel->currentSong = songNumber;
    editModel->showManager->SelectSongLogForEditing(songNumber);
    try {
        editModel->ReloadBarsBeats();
    } catch (const std::exception& error) {
        // The song still loads, with an empty grid: no bar lines, and clicks seek to the start.
        std::cerr << error.what() << std::endl;
        editModel->ResetBarsBeats();
    }
    // The width covers the longer of the song and its audio, so audio running past the song's end
    // stays reachable.
    SetBaseWidth(std::max(showManager->GetSongLength(songNumber), editModel->GetSongAudioEndTick()));
    // The song opens at its start, also while the view does not follow the playhead.
    ScrollTo(0);
    Rebuild();
}

void TimelineController::Refresh()
{
    // The retired items stay in `retired` for CreateItems to reuse. Resetting the flag makes the
    // queued FinishClearing a no-op, and the items left unused are dropped by KeepSpares at the
    // end of the draw.
    ClearItems();
    clearPending = false;
    if (barsView->GridChanged())
        RebuildRuler();
    CreateItems();
    // Reapplies the current scale to labels, playhead and ruler, and asks for a draw.
    ViewScaleChanged_(viewScale, false);
}

template<class Item>
void TimelineController::RetireAll(std::vector<std::unique_ptr<Item>>& items)
{
    // Every item leaves `items`, which is cleared at the end, so only `retired` and `dragged` hold
    // them afterwards.
    for (auto& item : items) {
        // Until a refresh keeps it, the item reports nothing: its event may be gone.
        item->blockSignals(true);
        // An item still being dragged is never reused; it waits in `dragged` until the next drop
        // of retired items.
        if (item->Dragged()) {
            dragged.push_back(std::move(item));
            continue;
        }
        const std::string& look = item->Look();
        // Filed by family, then by look, which is the pair of keys Take searches.
        retired[VemoEventController::FamilyOf(look)].emplace(look, std::move(item));
    }
    items.clear();
}

void TimelineController::ClearItems()
{
    RetireAll(regionItems);
    RetireAll(caesuraItems);
    RetireAll(markerItems);
    RetireAll(keyItems);
    RetireAll(tempoItems);
    RetireAll(meterItems);
    RetireAll(glyphItems);
    // The entries pointed at items that now sit in `retired`; dropping the entries leaves each of
    // those items owned by one place only.
    entries.Clear();
    // Only the first clear before a drop schedules one; FinishClearing resets the flag.
    if (clearPending)
        return;
    clearPending = true;
    if (frameJob)
        frameJob->polish();
    // Whichever comes first, the frame job or this queued call, does the drop; the other finds the
    // flag cleared.
    QMetaObject::invokeMethod(this, [this] { FinishClearing(); }, Qt::QueuedConnection);
}

void TimelineController::FinishClearing()
{
    // Already finished by the frame job, the queued call, Refresh or Rebuild.
    if (!clearPending)
        return;
    clearPending = false;
    DropRetired();
    if (barsView->GridChanged())
        RebuildRuler();
}

void TimelineController::Drop(std::unique_ptr<VemoEventController>& item)
{
    // A retired item's slot may be on the stack (a rebuild inside the item's own signal): its
    // controller and document are deleted by the event loop, both in the same pass.
    if (!item)
        return;
    // Cut before the item is withdrawn, so whatever it emits while going away reaches this
    // controller no more.
    QObject::disconnect(item.get(), nullptr, this, nullptr);
    item->Withdraw();
    if (QObject* document = item->QmlObject())
        document->deleteLater();
    item.release()->deleteLater();
}

void TimelineController::DropRetired()
{
    for (auto& [family, items] : retired) {
        for (auto& [look, item] : items)
            Drop(item);
    }
    retired.clear();
    for (auto& item : dragged)
        Drop(item);
    dragged.clear();
}

void TimelineController::RebuildRuler()
{
    barsView->Rebuild();
}

void TimelineController::Rebuild()
{
    // The new song starts counting its most-drawn items afresh, so the spares follow its own
    // needs.
    mostDrawn = 0;
    ClearItems();
    // As in Refresh, the retired items are reused by this rebuild's draw; the queued drop finds
    // nothing to do.
    clearPending = false;
    RebuildRuler();
    // Pushes the kept scale to the document again before the items are made.
    SetViewScale(viewScale);
    CreateItems();
    ViewScaleChanged_(viewScale, false);
}

template<class Item, class... Args>
Item* TimelineController::Take(const TimelineEntry& entry, const Args&... args)
{
    // The look comes from the new entry's values, so an item drawing exactly this can be reused
    // unchanged.
    std::string look = Item::LookFor(entry.event, entry.editable, args...);
    const std::string familyName = VemoEventController::FamilyOf(look);
    Item* item = nullptr;
    bool same = false;
    const auto family = retired.find(familyName);
    const auto spare = spares.find(familyName);
    // Retired items are still shown on their row, so they are tried before the hidden spares,
    // which must be shown again.
    if (family != retired.end() && !family->second.empty()) {
        // An item that draws the same stays as it is; otherwise one of its family takes the new values.
        item = static_cast<Item*>(TakeFree(family->second, look, same));
    } else if (spare != spares.end() && !spare->second.empty()) {
        // Likewise among the spares: a zoom back in and out again finds each entry's own item.
        item = static_cast<Item*>(TakeFree(spare->second, look, same));
        // Keeps the count that KeepSpares compares with its target in step with the spares
        // actually held.
        --spareCount;
        item->ShowOn(entry.row);
    } else {
        auto made = std::make_unique<Item>(entry.event, entry.editable, args...);
        // An item whose document could not be made is discarded; the entry then stays without an
        // item.
        if (made->QmlObject() == nullptr)
            return nullptr;
        ConnectItem(*made);
        if (const auto strip = strips.find(entry.row); strip != strips.end())
            made->DrawnByStrip(*strip->second);
        // A new item already holds its values and has unblocked signals, so it skips the
        // reassignment below.
        return made.release();
    }
    // Its signals place its document, too.
    item->blockSignals(false);
    // Same look: only the event changes. Otherwise every value that decides its drawing is passed
    // on.
    if (!same)
        item->Reassign(entry.event, entry.editable, args...);
    else
        item->SetEvent(entry.event);
    item->SetEditable(entry.editable);
    return item;
}

void TimelineController::KeepSpares(std::size_t drawn)
{
    mostDrawn = std::max(mostDrawn, drawn);
    // Enough for the most items the song has needed, so that zooming out again makes none.
    const std::size_t keep = std::max(drawn, mostDrawn - drawn);
    for (auto& [family, items] : retired) {
        for (auto& [look, item] : items) {
            // This exits only the inner loop; each later family breaks at once, since the count is
            // already reached.
            if (spareCount >= keep)
                break;
            // Deselected before hiding, so a spare never comes back selected; Give sets its
            // selection again.
            if (item->IsSelected())
                item->SetSelected(false);
            item->blockSignals(true);
            item->Hide();
            // Moving out leaves a null pointer in `retired`, which Drop skips.
            spares[family].emplace(look, std::move(item));
            ++spareCount;
        }
    }
    // More spares than that: the surplus goes with the free items.
    for (auto& [family, items] : spares) {
        // Drops the surplus when the target has shrunk, spares of whatever family they are.
        while (spareCount > keep && !items.empty()) {
            Drop(items.begin()->second);
            items.erase(items.begin());
            --spareCount;
        }
    }
    // Every retired item not kept as a spare, and each dragged one, goes here, so nothing stays
    // retired after a draw.
    DropRetired();
}

VemoEventController* TimelineController::Give(TimelineEntry& entry, std::size_t order)
{
    using Family = TimelineEntry::Family;
    QObject* row = entry.row;
    VemoEventController* item = nullptr;
    switch (entry.family) {
    case Family::Region:
        // Take returns null when a new region's document could not be made; the entry then stays
        // without an item.
        if (auto* region = Take<TimeRegionController>(entry, entry.label, entry.position, entry.width, entry.kind,
                                                      engine, row)) {
            region->SetRoom(entry.roomBefore, entry.roomAfter);
            item = region;
        }
        break;
    case Family::Caesura:
        item = Take<TimeLineCaesuraController>(entry, entry.position, engine, row);
        break;
    case Family::Glyph:
        item = Take<TimeLineGlyphController>(entry, entry.position, engine, row, entry.glyphPath, entry.enableOsc);
        break;
    // Marker, key, tempo and meter entries are all drawn by marker items, as Collect expects.
    default:
        if (auto* label = Take<TimeLineMarkerController>(entry, entry.label, entry.position, engine, row)) {
            label->SetVisibleLabel(entry.visibleLabel);
            item = label;
        }
        break;
    }
    if (item == nullptr)
        return nullptr;
    // Only a real change is passed on, so unchanged items do not redraw their selection.
    if (item->IsSelected() != entry.selected)
        item->SetSelected(entry.selected);
    // The entry's index is its stacking order, so later entries draw over earlier ones.
    item->SetStackOrder(static_cast<int>(order));
    item->ApplyViewScale(viewScale);
    return item;
}

void TimelineController::CreateItems()
{
    entries.Build(*player->GetSongLog(), player->GetTimeline(), rows, permissions.edit, sfxRowsEnabled, enableOsc);
    // Label visibility is decided before the draw, so Give can pass each entry's `visibleLabel` to
    // its item.
    entries.Thin(viewScale);
    Draw();
}

void TimelineController::CatchUp()
{
    // A draw asked for while a clear is pending waits for the clear to finish, so it does not
    // reuse items that are about to be dropped.
    if (drawPending && !clearPending)
        Draw();
}

void TimelineController::Draw()
{
    drawPending = false;
    const QObject* document = QmlObject();
    const int viewFirst = document == nullptr ? 0 : document->property("viewStart").toInt();
    // The view's end is never taken below its start, so the margin never turns negative.
    const int viewLast = std::max(viewFirst, document == nullptr ? 0 : document->property("viewEnd").toInt());
    const int margin = (viewLast - viewFirst) / kReachMarginDivisor;
    // The vectors hand their items over to the entries that they draw; Collect takes them back.
    const auto handOver = [](auto& items) {
        for (auto& item : items)
            static_cast<void>(item.release());
        items.clear();
    };
    handOver(regionItems);
    handOver(caesuraItems);
    handOver(markerItems);
    handOver(keyItems);
    handOver(tempoItems);
    handOver(meterItems);
    handOver(glyphItems);
    std::vector<TimelineEntry>& all = entries.All();
    std::vector<bool> reached(all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        TimelineEntry& entry = all[i];
        reached[i] = TimelineEntries::Reaches(entry, viewScale, viewFirst - margin, viewLast + margin);
        // Items within reach stay, and so do held ones even out of reach; entries without an item
        // have nothing to give back.
        if (reached[i] || entry.drawnBy == nullptr || entry.drawnBy->Held())
            continue;
        // The entry's item is taken back from it; it is either reused by another entry in this
        // draw or dropped by KeepSpares.
        std::unique_ptr<VemoEventController> item(entry.drawnBy);
        entry.drawnBy = nullptr;
        if (item->Dragged()) {
            dragged.push_back(std::move(item));
            continue;
        }
        const std::string& look = item->Look();
        retired[VemoEventController::FamilyOf(look)].emplace(look, std::move(item));
    }
    std::size_t drawn = 0;
    // The second pass runs only after every out-of-reach item has been retired, so those items can
    // already serve entries that just came into reach.
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (reached[i] && all[i].drawnBy == nullptr)
            all[i].drawnBy = Give(all[i], i);
        else if (all[i].drawnBy != nullptr)
            all[i].drawnBy->ApplyViewScale(viewScale);
        // Counts the entries drawn after this pass, which is the count KeepSpares sizes the spares
        // by.
        drawn += all[i].drawnBy != nullptr;
    }
    KeepSpares(drawn);
    Collect();
    RefreshStrips();
}

void TimelineController::RefreshStrips()
{
    for (auto& [row, strip] : strips)
        strip->Refresh();
}

void TimelineController::Collect()
{
    using Family = TimelineEntry::Family;
    // The casts match the item types that Give makes for each family.
    for (const TimelineEntry& entry : entries.All()) {
        VemoEventController* item = entry.drawnBy;
        if (item == nullptr)
            continue;
        switch (entry.family) {
        case Family::Region: regionItems.emplace_back(static_cast<TimeRegionController*>(item)); break;
        case Family::Caesura: caesuraItems.emplace_back(static_cast<TimeLineCaesuraController*>(item)); break;
        case Family::Marker: markerItems.emplace_back(static_cast<TimeLineMarkerController*>(item)); break;
        case Family::Key: keyItems.emplace_back(static_cast<TimeLineMarkerController*>(item)); break;
        case Family::Tempo: tempoItems.emplace_back(static_cast<TimeLineMarkerController*>(item)); break;
        case Family::Meter: meterItems.emplace_back(static_cast<TimeLineMarkerController*>(item)); break;
        case Family::Glyph: glyphItems.emplace_back(static_cast<TimeLineGlyphController*>(item)); break;
        }
    }
}

void TimelineController::ConnectItem(VemoEventController& item)
{
    ConnectDocument(&item, SIGNAL(SelectedSignal(const cmn::VemoEvent*)), this,
                    SLOT(onEditRegionSelected(const cmn::VemoEvent*)));
    ConnectDocument(&item, SIGNAL(DoubleClickedSignal()), this, SLOT(onEditRegionDoubleClicked()));
    ConnectDocument(&item, SIGNAL(DraggedSignal(const cmn::VemoEvent*,int,int,bool,bool)), this,
                    SLOT(onEditRegionDragged(const cmn::VemoEvent*,int,int,bool,bool)));
}

void TimelineController::UpdateLabelVisibility()
{
    // Re-thins for the zoom, but only drawn items are told; an undrawn entry passes its
    // `visibleLabel` on when Give draws it.
    entries.Thin(viewScale);
    for (const TimelineEntry& entry : entries.All()) {
        if (entry.drawnBy != nullptr && entry.IsLabel())
            static_cast<TimeLineMarkerController*>(entry.drawnBy)->SetVisibleLabel(entry.visibleLabel);
    }
}

void TimelineController::SetViewScale(double scale)
{
    viewScale = scale;
    if (QObject* document = QmlObject())
        document->setProperty("viewScale", scale);
}

void TimelineController::SetBaseWidth(std::uint32_t ticks)
{
    if (QObject* document = QmlObject())
        document->setProperty("baseWidth", ticks / kTicksPerUnit + 200);
}

void TimelineController::ViewScaleChanged_(double val, bool)
{
    // The items take the new scale in the draw before the next frame, after it has withdrawn those the
    // zoom leaves out of reach: those keep the scale they had, which a zoom back finds unchanged.
    viewScale = val;
    UpdateLabelVisibility();
    if (playheadItem != nullptr) {
        // Forced, because a new scale moves the playhead's pixel even when its unit stays.
        DrawPlayhead(playheadItem->property("unit").toInt(), true);
        playheadItem->setProperty("viewScale", val);
    }
    barsView->SetViewScale(val, false);
    // Re-sends the view start, converted from ticks back to units (25 ticks each), over the follow
    // connection, so it reaches the document only while that connection stands.
    emit SetViewStart_(ViewStartTick() / 25);
    AskForDraw();
}

void TimelineController::ViewMoved_()
{
    if (const QObject* document = QmlObject())
        barsView->SetView(document->property("viewStart").toInt(), document->property("viewEnd").toInt());
    AskForDraw();
}

void TimelineController::AskForDraw()
{
    drawPending = true;
    if (frameJob)
        frameJob->polish();
}

int TimelineController::ViewStartTick()
{
    const QObject* document = QmlObject();
    // Units times 25; for example a viewStart of 40 is tick 1000.
    return document == nullptr ? 0 : document->property("viewStart").toInt() * 25;
}

int TimelineController::ViewEndTick()
{
    const QObject* document = QmlObject();
    return document == nullptr ? 0 : document->property("viewEnd").toInt() * 25;
}

bool TimelineController::InView(int tick)
{
    // Both ends count as in view.
    return tick >= ViewStartTick() && tick <= ViewEndTick();
}

void TimelineController::SetPlayheadTick(int tick)
{
    if (playheadItem == nullptr)
        return;
    PlacePlayhead(tick, false);
    // Scrolls the view to the playhead only when it leaves the view, and only while view following
    // is connected.
    if (!InView(tick))
        emit SetViewStart_(tick / 25);
}

void TimelineController::PlacePlayhead(int tick, bool always)
{
    // The tick is shifted back by 8 before it is converted and rounded to a whole unit.
    const int unit = static_cast<int>(std::lround((tick - 8) / kTicksPerUnit));
    playheadItem->setProperty("unit", unit);
    DrawPlayhead(unit, always);
}

void TimelineController::DrawPlayhead(int unit, bool always)
{
    // The playhead's x is its whole unit times the zoom; a unit change that leaves it on the same
    // device pixel (zoomed out) would only draw a frame that shows nothing new.
    const QQuickWindow* window = playheadItem->window();
    const double pixelRatio = window != nullptr ? window->effectiveDevicePixelRatio() : 1.0;
    // For example, at scale 0.1 and ratio 2, unit 100 gives pixel 20 and unit 102 gives 20.4, also
    // 20, so moving to 102 sets nothing.
    const long long pixel = std::llround(unit * viewScale * pixelRatio);
    if (!always && playheadPixel == pixel)
        return;
    playheadPixel = pixel;
    playheadItem->setProperty("basePos", unit);
}

void TimelineController::ScrollTo(int unit)
{
    // Calls the document directly rather than through the follow connection, so it scrolls even
    // while following is suspended.
    if (QObject* document = QmlObject())
        QMetaObject::invokeMethod(document, "setViewStart", Q_ARG(int, unit));
}

void TimelineController::OnMarkerListSelected(std::uint32_t tick, bool playing)
{
    // Does nothing while playing.
    if (playing || playheadItem == nullptr)
        return;
    const int signedTick = static_cast<int>(tick);
    PlacePlayhead(signedTick, true);
    if (!InView(signedTick))
        ScrollTo(signedTick / 25);
}

void TimelineController::SuspendViewFollow(int milliseconds)
{
    // Already suspended: the running timer restores the connection, so no second timer is started.
    if (!disconnect(viewFollowConnection))
        return;
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, timer] {
        // If the document is gone by then, following stays off.
        if (QObject* document = QmlObject())
            viewFollowConnection = connect(this, SIGNAL(SetViewStart_(int)), document, SIGNAL(setViewStart(int)));
        timer->stop();
        timer->deleteLater();
    });
    timer->start(milliseconds);
}

void TimelineController::TimelineClicked_(int pos)
{
    emit timelineClicked();
    Guard("Error Seeking", "The position could not be reached: ", [&] {
        // Negative or zero positions go to tick 0; the tick is then capped at the song's length
        // and snapped to the nearest beat.
        std::uint32_t tick = pos > 0 ? static_cast<std::uint32_t>(pos * kTicksPerUnit) : 0;
        tick = std::min(tick, player->GetSongLength(player->GetCurrentSongNumber()));
        const std::shared_ptr<BarsBeatsEventSequence> barsBeats = editModel->barsBeats;
        player->Seek(barsBeats->NearestBeatTick(tick));
    });
}

void TimelineController::SelectEventItem(const EventInfoItem& row)
{
    for (TimelineEntry& entry : entries.All()) {
        if (entry.event == nullptr)
            continue;
        entry.selected = MakeEventInfoItem(*entry.event) == row;
        if (entry.drawnBy != nullptr)
            entry.drawnBy->SetSelected(entry.selected);
        // Scrolls to every entry that matches, so the last match decides where the view ends up.
        if (entry.selected)
            ScrollTo(static_cast<int>(entry.event->start() / 25));
    }
}

void TimelineController::SelectMarkerItem(const MarkerInfoItem& row)
{
    for (TimelineEntry& entry : entries.All()) {
        if (entry.family != TimelineEntry::Family::Marker)
            continue;
        // Only markers are compared; entries of other families keep their selection.
        entry.selected = entry.event != nullptr && MarkerInfoItem::FromMarker(CL::Marker(*entry.event)) == row;
        if (entry.drawnBy != nullptr)
            entry.drawnBy->SetSelected(entry.selected);
    }
}

void TimelineController::onEditRegionSelected(const cmn::VemoEvent* event)
{
    for (TimelineEntry& entry : entries.All()) {
        if (entry.event == nullptr)
            continue;
        // A null event deselects every entry.
        entry.selected = event != nullptr && SameEvent(entry.event, event);
        if (entry.drawnBy != nullptr)
            entry.drawnBy->SetSelected(entry.selected);
    }
    emit EditSelectedSignal(event);
}

void TimelineController::onEditRegionDoubleClicked()
{
    emit EditDoubleClickedSignal();
}

void TimelineController::onEditRegionDragged(const cmn::VemoEvent* event, int start, int end, bool adjustLeft,
                                             bool adjustRight)
{
    // Units become ticks in 64 bits; they snap to the beat only when there is both an event and a
    // grid.
    LandedDrag landed{std::int64_t{start} * 25, std::int64_t{end} * 25};
    if (const std::shared_ptr<BarsBeatsEventSequence> beats = editModel->barsBeats; event != nullptr && beats)
        landed = LandOnTheBeat(*beats, event->start(), event->GetLengthTicks(), landed.start, landed.end, adjustLeft,
                               adjustRight);
    emit EditDraggedSignal(event, static_cast<int>(landed.start), static_cast<int>(landed.end), adjustLeft,
                           adjustRight);
    // Cuts view following for 100 ms, so view-start signals sent meanwhile do not move the view.
    SuspendViewFollow(100);
}

} // namespace vemo::qt
