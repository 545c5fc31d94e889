/*
 * OSC cue tool: a point event that sends a message to a chosen network at a beat plus an in-shift.
 * The player's networks go into a list model that the window shows, and that model is detached
 * again on destruction. Every bar or beat change resets the in-shift and then reapplies its
 * limits. Records come from the player's left lookup rather than the snapping one. Creation raises
 * the picked beat's tick to the leading tick before shifting. A change shifts first, then raises
 * the result to the player's current start tick.
 */
#include "editing/osc_tool_controller.h"

#include "models/network_list_model.h"

#include <vemo_core/codes.h>
#include <vemo_core/events.h>

#include <algorithm>

namespace vemo::qt {

OscToolController::OscToolController(QQmlEngine* engine, std::shared_ptr<Interface> player,
                                     EditController* editController, QObject* parentWindow)
    : EditToolController(engine, ToolDocument("OscTool.qml"), editController,
                         std::move(player), static_cast<char>(codes::kOsc), parentWindow, true)
    , networks(std::make_unique<NetworkListModel>(this->player->GetNetworks()))
{
    if (QObject* window = QmlObject())
        window->setProperty("networkModel", QVariant::fromValue<QObject*>(networks.get()));
}

OscToolController::~OscToolController()
{
    // The window outlives the tool until its deferred delete: it must not keep the list it shows.
    if (QObject* window = QmlObject())
        window->setProperty("networkModel", QVariant::fromValue<QObject*>(nullptr));
}

void OscToolController::ConnectDocument()
{
    ConnectToolWindow(SIGNAL(changeRequest(QString,int,QString,QString,qreal)),
                      SLOT(onToolChangeRequest(QString,int,QString,QString,qreal)),
                      SIGNAL(createRequest(QString,int,QString,QString,qreal)),
                      SLOT(onToolCreationRequest(QString,int,QString,QString,qreal)), SIGNAL(toolClosing()),
                      SLOT(onToolClosing()), false);
}

void OscToolController::AfterBarBeatChanged()
{
    // The reset comes first, because ApplyInShiftLimits sets the minimum and value at the leading
    // entry, and a later reset to 0 would undo that.
    if (QObject* window = QmlObject())
        window->setProperty("inShift", 0);
    ApplyInShiftLimits();
}

TL::BarsBeats OscToolController::EditRecordAt(std::uint32_t tick) const
{
    // The in-shift that onToolEdit shows is measured from the record this returns.
    return player->GetBarBeatLeftByTick(tick);
}

void OscToolController::SelectNetwork(const QString& networkId)
{
    QObject* window = QmlObject();
    if (window == nullptr)
        return;
    // Stays -1 when no row's id matches, as for a cue naming a network the player does not list.
    // With duplicate ids the first row wins.
    int chosen = -1;
    for (int row = 0; row < networks->rowCount(); ++row) {
        if (networks->data(networks->index(row), NetworkListModel::NetworkIdRole).toString() == networkId) {
            chosen = row;
            break;
        }
    }
    window->setProperty("networkCurrentIndex", chosen);
}

void OscToolController::onToolButtonClicked(TL::BarsBeats barsBeats, UInt32 minStartTick)
{
    // Stored even when there is no window, so a later request still sees this minimum.
    SetMinStartTick(minStartTick);
    QObject* window = QmlObject();
    if (window == nullptr)
        return;
    SetBarInputs(barsBeats);
    SetBeatInputs(barsBeats);
    SetInShiftMin(static_cast<int>(minStartTick));
    window->setProperty("visible", true);
    // Runs last, so the in-shift limits are those of the beat the inputs now show.
    AfterBarBeatChanged();
}

void OscToolController::onToolCreationRequest(QString bar, int beat, QString value, QString networkId, double inShift)
{
    RunRequest([&] {
        // The end of a one-beat request is the picked beat's own tick, not raised to the earliest edit tick.
        const auto ticks = RequestTicks(bar, beat, bar, beat);
        if (!ticks)
            return;
        // Example: a beat tick of 0 with a leading tick of 480 gives 480, and an in-shift of 12.7
        // then places the cue at 492.
        const std::uint32_t tick = std::max(ticks->second, BarList().LeadingTick());
        CL::Osc cue(ShiftedTick(tick, inShift), WindowEventId(),
                    CL::OscProperties(value.toStdString(), networkId.toStdString()));
        AddEvent(cue);
    });
}

void OscToolController::onToolEdit(cmn::VemoEvent* vemoEvent, UInt32 minStartTick)
{
    // Stored before the checks, as on the button path.
    SetMinStartTick(minStartTick);
    QObject* window = QmlObject();
    if (window == nullptr || vemoEvent == nullptr)
        return;
    // A cue shows its distance from the beat it opens on as the in-shift.
    const std::uint32_t start = vemoEvent->start();
    const CL::OscProperties properties = vemoEvent->osc_properties();
    OpenForEdit(vemoEvent, [&](const TL::BarsBeats& record) {
        window->setProperty("inShiftMax", static_cast<int>(player->GetAvailableShiftAfterBarBeat(record.tick, true)));
        // Computed in double, so a start before the record gives a negative shift instead of
        // wrapping. For example, start 1000 at a record of 960 shows 40.
        window->setProperty("inShift", static_cast<double>(start) - static_cast<double>(record.tick));
        SetStrValue(properties.Message());
        // Runs after SetStrValue; with an unknown network id the selection becomes -1.
        SelectNetwork(QString::fromStdString(properties.NetworkId()));
    });
}

void OscToolController::onToolChangeRequest(QString bar, int beat, QString value, QString networkId, double inShift)
{
    RunRequest([&] {
        // A window opened for a new cue has no copy, so a change request does nothing and shows no
        // refusal.
        if (EditedEvent() == nullptr)
            return;
        const auto ticks = RequestTicks(bar, beat, bar, beat);
        if (!ticks)
            return;
        // Unlike creation, the shift comes before the raise. For example, tick 100 with in-shift
        // -50 gives 50, and a current start of 80 lifts it to 80.
        const std::uint32_t tick = std::max(ShiftedTick(ticks->second, inShift), player->GetCurrentStartTickIndex());
        ApplyChange(tick, tick, [&] {
            // Moves the tool's copy onto the same tick that ApplyChange was given, before its
            // properties are written.
            EditedEvent()->start(tick);
            EditedEvent()->end(tick);
            EditEventOscPropertyValues(EditedEvent(), CL::OscProperties(value.toStdString(), networkId.toStdString()));
        });
    });
}

void OscToolController::onToolClosing()
{
    emit toolClosing();
}

} // namespace vemo::qt
