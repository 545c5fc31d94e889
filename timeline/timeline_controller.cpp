#include "timeline/timeline_controller.h"

#include "timeline/document_access.h"
#include "timeline/polish_job.h"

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
#include <iomanip>
#include <iostream>
#include <sstream>

namespace vemo::qt {

namespace {

constexpr double kTicksPerUnit = 25.0;
const QString kOscGlyph = "qrc:/images/lan.svg";

int Units(std::uint32_t ticks)
{
    return static_cast<int>(ticks / kTicksPerUnit);
}

std::string TempoLabel(const TL::Tempo& tempo)
{
    std::ostringstream text;
    text << " " << std::fixed << std::setprecision(2) << tempo.bpm(24);
    return text.str();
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
    , showManager(std::move(manager))
    , editModel(std::move(model))
{
    Connect_(showAudioFadeRegion);
}

TimelineController::~TimelineController()
{
    playheadItem = nullptr;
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
    player.reset();
}

void TimelineController::Connect_(bool showAudioFadeRegion)
{
    QObject* document = QmlObject();
    ConnectDocument(document, SIGNAL(timelineScaleChanged(double,bool)), this, SLOT(ViewScaleChanged_(double,bool)));
    ConnectDocument(document, SIGNAL(timelineClicked(int)), this, SLOT(TimelineClicked_(int)));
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
    }
    barsView = std::make_unique<BarsBeatsViewController>(barsRegion, kTicksPerUnit, engine, editModel.get(),
                                                         showAudioFadeRegion);
    if (barsRegion != nullptr) {
        retireJob = std::make_unique<PolishJob>([this] { FinishClearing(); });
        retireJob->setParentItem(barsRegion);
    }
    if (document != nullptr) {
        connect(document, SIGNAL(viewStartChanged()), this, SLOT(ViewMoved_()));
        connect(document, SIGNAL(viewEndChanged()), this, SLOT(ViewMoved_()));
        ViewMoved_();
    }
    notify::callbackDispatcher.Subscribe(notify::names::editControllerMarkerListSelected, this, [this](void* payload) {
        const auto* selection = static_cast<const notify::MarkerListSelection*>(payload);
        OnMarkerListSelected(selection->tick, selection->playing);
    });
}

void TimelineController::LoadSong(std::string songNumber)
{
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
    SetBaseWidth(std::max(showManager->GetSongLength(songNumber), editModel->GetSongAudioEndTick()));
    Rebuild();
}

void TimelineController::Refresh()
{
    ClearItems();
    clearPending = false;
    if (barsView->GridChanged())
        RebuildRuler();
    CreateItems();
    DropRetired();
    OrderRows();
    UpdateLabelVisibility();
    ViewScaleChanged_(viewScale, false);
}

template<class Item>
void TimelineController::RetireAll(std::vector<std::unique_ptr<Item>>& items)
{
    for (auto& item : items) {
        // Until a refresh keeps it, the item reports nothing: its event may be gone.
        item->blockSignals(true);
        if (item->Dragged()) {
            dragged.push_back(std::move(item));
            continue;
        }
        const std::string& look = item->Look();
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
    if (clearPending)
        return;
    clearPending = true;
    if (retireJob)
        retireJob->polish();
    QMetaObject::invokeMethod(this, [this] { FinishClearing(); }, Qt::QueuedConnection);
}

void TimelineController::FinishClearing()
{
    if (!clearPending)
        return;
    clearPending = false;
    DropRetired();
    if (barsView->GridChanged())
        RebuildRuler();
}

void TimelineController::DropRetired()
{
    // A retired item's slot may be on the stack (a rebuild inside the item's own signal): its
    // controller and document are deleted by the event loop, both in the same pass.
    const auto drop = [this](std::unique_ptr<VemoEventController>& item) {
        QObject::disconnect(item.get(), nullptr, this, nullptr);
        item->Withdraw();
        if (QObject* document = item->QmlObject())
            document->deleteLater();
        item.release()->deleteLater();
    };
    for (auto& [family, items] : retired) {
        for (auto& [look, item] : items)
            drop(item);
    }
    retired.clear();
    for (auto& item : dragged)
        drop(item);
    dragged.clear();
}

void TimelineController::OrderRows()
{
    for (auto& [row, order] : rowOrder) {
        if (row == nullptr || row->childItems() == QList<QQuickItem*>(order.begin(), order.end()))
            continue;
        for (std::size_t i = 1; i < order.size(); ++i)
            order[i]->stackAfter(order[i - 1]);
    }
    rowOrder.clear();
}

void TimelineController::RebuildRuler()
{
    barsView->Rebuild();
}

void TimelineController::Rebuild()
{
    ClearItems();
    clearPending = false;
    RebuildRuler();
    SetViewScale(viewScale);
    CreateItems();
    DropRetired();
    OrderRows();
    UpdateLabelVisibility();
    ViewScaleChanged_(viewScale, false);
}

template<class Item, class... Args>
Item* TimelineController::AddItem(std::vector<std::unique_ptr<Item>>& items, const cmn::VemoEvent* event,
                                  bool editable, const Args&... args)
{
    std::string look = Item::LookFor(event, editable, args...);
    Item* item = nullptr;
    const auto family = retired.find(VemoEventController::FamilyOf(look));
    if (family != retired.end() && !family->second.empty()) {
        // An item that draws the same stays as it is; otherwise one of its family takes the new values.
        auto found = family->second.find(look);
        const bool same = found != family->second.end();
        if (!same)
            found = family->second.begin();
        item = static_cast<Item*>(found->second.release());
        family->second.erase(found);
        items.emplace_back(item);
        // Its signals place its document, too.
        item->blockSignals(false);
        if (!same)
            item->Reassign(event, editable, args...);
        else
            item->SetEvent(event);
        item->SetEditable(editable);
        if (item->IsSelected())
            item->SetSelected(false);
    } else {
        auto made = std::make_unique<Item>(event, editable, args...);
        if (made->QmlObject() == nullptr)
            return nullptr;
        ConnectItem(*made);
        item = made.get();
        items.push_back(std::move(made));
    }
    if (auto* document = qobject_cast<QQuickItem*>(item->QmlObject()))
        rowOrder[document->parentItem()].push_back(document);
    return item;
}

void TimelineController::CreateItems()
{
    const CL::SongLog* log = player->GetSongLog();
    const bool editable = permissions.edit;
    const auto addRegions = [&](const auto& events, const char* name, int kind, QQuickItem* row) {
        for (const auto& event : events)
            AddItem(regionItems, event.get(), editable, std::string(name), Units(event->abs_time()),
                    Units(event->GetLengthTicks()), kind, engine, static_cast<QObject*>(row));
    };
    addRegions(log->GetFermatas(), "Skip", 1, editsBar);
    addRegions(log->GetVamps(), "Vamp", 3, editsBar);
    addRegions(log->GetCuts(), "Cut", 0, editsBar);
    addRegions(log->GetRepeats(), "Repeat", 2, editsBar);
    for (const CL::Caesura* caesura : log->GetDisplayCaesurasRef())
        AddItem(caesuraItems, caesura, editable, Units(caesura->abs_time()), engine, static_cast<QObject*>(editsBar));
    for (const auto& marker : log->GetMarkers())
        AddItem(markerItems, marker.get(), editable, " " + marker->value(), Units(marker->abs_time()), engine,
                static_cast<QObject*>(markersBar));
    const TL::Timeline timeline = player->GetTimeline();
    for (const TL::Key& key : timeline.GetKeys())
        AddItem(keyItems, nullptr, false, " " + Keys::keyNameFromSig(key.sharpsFlats, key.mode), Units(key.tick),
                engine, static_cast<QObject*>(keyMarkersBar));
    addRegions(log->GetTranspositions(), "Transpose", 5, keyMarkersBar);
    for (const TL::Tempo& tempo : timeline.GetTempos())
        AddItem(tempoItems, nullptr, false, TempoLabel(tempo), Units(tempo.tick), engine,
                static_cast<QObject*>(tempoMarkersBar));
    for (const TL::Meter& meter : timeline.GetMeters())
        AddItem(meterItems, nullptr, false, " " + meter.label(), Units(meter.tick), engine,
                static_cast<QObject*>(meterMarkersBar));
    addRegions(log->GetClicks(), "Click", 6, meterMarkersBar);
    addRegions(log->GetTempoScales(), "Tempo Scale", 4, tempoMarkersBar);
    if (sfxRowsEnabled) {
        for (const auto& cue : log->GetSfxs())
            AddItem(glyphItems, cue.get(), editable, Units(cue->abs_time()), engine, static_cast<QObject*>(sfxBar),
                    QString(), enableOsc);
        addRegions(log->GetSfxAmbients(), "Ambient SFX", 8, ambientSfxBar);
    }
    for (const auto& cue : log->GetOscs())
        AddItem(glyphItems, cue.get(), editable, Units(cue->abs_time()), engine, static_cast<QObject*>(effectBar),
                kOscGlyph, enableOsc);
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
    for (const auto* items : {&markerItems, &keyItems, &tempoItems, &meterItems}) {
        for (std::size_t i = 0; i + 1 < items->size(); ++i)
            (*items)[i]->SetVisibleLabel((*items)[i]->Right() + 10 < (*items)[i + 1]->X());
        if (!items->empty())
            items->back()->SetVisibleLabel(true);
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
    viewScale = val;
    for (auto& item : regionItems)
        item->ApplyViewScale(val);
    for (auto& item : caesuraItems)
        item->ApplyViewScale(val);
    for (auto* items : {&markerItems, &keyItems, &tempoItems, &meterItems}) {
        for (auto& item : *items)
            item->ApplyViewScale(val);
    }
    for (auto& item : glyphItems)
        item->ApplyViewScale(val);
    UpdateLabelVisibility();
    playheadPixel.reset();
    if (playheadItem != nullptr)
        playheadItem->setProperty("viewScale", val);
    barsView->SetViewScale(val, false);
    emit SetViewStart_(ViewStartTick() / 25);
}

void TimelineController::ViewMoved_()
{
    if (const QObject* document = QmlObject())
        barsView->SetView(document->property("viewStart").toInt(), document->property("viewEnd").toInt());
}

int TimelineController::ViewStartTick()
{
    const QObject* document = QmlObject();
    return document == nullptr ? 0 : document->property("viewStart").toInt() * 25;
}

int TimelineController::ViewEndTick()
{
    const QObject* document = QmlObject();
    return document == nullptr ? 0 : document->property("viewEnd").toInt() * 25;
}

bool TimelineController::InView(int tick)
{
    return tick >= ViewStartTick() && tick <= ViewEndTick();
}

void TimelineController::SetPlayheadTick(int tick)
{
    if (playheadItem == nullptr)
        return;
    PlacePlayhead(tick, false);
    if (!InView(tick))
        emit SetViewStart_(tick / 25);
}

void TimelineController::PlacePlayhead(int tick, bool always)
{
    // The playhead's x is its whole unit times the zoom; a unit change that leaves it on the same
    // device pixel (zoomed out) would only draw a frame that shows nothing new.
    const int unit = static_cast<int>(std::lround((tick - 8) / kTicksPerUnit));
    const QQuickWindow* window = playheadItem->window();
    const double pixelRatio = window != nullptr ? window->effectiveDevicePixelRatio() : 1.0;
    const long long pixel = std::llround(unit * viewScale * pixelRatio);
    if (!always && playheadPixel == pixel)
        return;
    playheadPixel = pixel;
    playheadItem->setProperty("basePos", unit);
}

void TimelineController::ScrollTo(int unit)
{
    if (QObject* document = QmlObject())
        QMetaObject::invokeMethod(document, "setViewStart", Q_ARG(int, unit));
}

void TimelineController::OnMarkerListSelected(std::uint32_t tick, bool playing)
{
    if (playing || playheadItem == nullptr)
        return;
    const int signedTick = static_cast<int>(tick);
    PlacePlayhead(signedTick, true);
    if (!InView(signedTick))
        ScrollTo(signedTick / 25);
}

void TimelineController::SuspendViewFollow(int milliseconds)
{
    if (!disconnect(viewFollowConnection))
        return;
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, timer] {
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
    std::uint32_t tick = pos > 0 ? static_cast<std::uint32_t>(pos * kTicksPerUnit) : 0;
    tick = std::min(tick, player->GetSongLength(player->GetCurrentSongNumber()));
    const std::shared_ptr<BarsBeatsEventSequence> barsBeats = editModel->barsBeats;
    player->Seek(barsBeats->NearestBeatTick(tick));
}

void TimelineController::SelectEventItem(const EventInfoItem& row)
{
    const auto select = [&](auto& items) {
        for (auto& item : items) {
            const bool match = item->Event() != nullptr && MakeEventInfoItem(*item->Event()) == row;
            item->SetSelected(match);
            if (match)
                ScrollTo(static_cast<int>(item->Event()->start() / 25));
        }
    };
    select(regionItems);
    select(caesuraItems);
    select(markerItems);
    select(glyphItems);
}

void TimelineController::SelectMarkerItem(const MarkerInfoItem& row)
{
    for (auto& item : markerItems) {
        const cmn::VemoEvent* event = item->Event();
        item->SetSelected(event != nullptr && MarkerInfoItem::FromMarker(CL::Marker(*event)) == row);
    }
}

void TimelineController::onEditRegionSelected(const cmn::VemoEvent* event)
{
    const auto select = [event](auto& items) {
        for (auto& item : items)
            item->SetSelected(event != nullptr && SameEvent(item->Event(), event));
    };
    select(regionItems);
    select(caesuraItems);
    select(markerItems);
    select(glyphItems);
    emit EditSelectedSignal(event);
}

void TimelineController::onEditRegionDoubleClicked()
{
    emit EditDoubleClickedSignal();
}

void TimelineController::onEditRegionDragged(const cmn::VemoEvent* event, int start, int end, bool adjustLeft,
                                             bool adjustRight)
{
    emit EditDraggedSignal(event, start * 25, end * 25, adjustLeft, adjustRight);
    SuspendViewFollow(100);
}

} // namespace vemo::qt
