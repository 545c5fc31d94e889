/*
 * Caesura tool controller: a point event placed on a bar and beat, plus an in-shift offset in
 * ticks. Both opening paths set the minimum start tick and the bar/beat inputs, then apply the
 * in-shift limits before the window is used. Create and change requests turn the window values
 * into one tick through RequestTick. RequestTick refuses when there is no bar, clamps the tick up
 * to the bar list's leading tick and adds the shift through ShiftedTick. Creation adds a
 * CL::Caesura at that tick. A change also clamps to the player's current start tick and uses the
 * tick as both start and end.
 */
#include "editing/caesura_tool_controller.h"

#include "editing/edit_controller.h"

#include <vemo_core/codes.h>

#include <algorithm>
#include <limits>

namespace vemo::qt {

CaesuraToolController::CaesuraToolController(QQmlEngine* engine, std::shared_ptr<Interface> player,
                                             EditController* editController, QObject* parentWindow)
    : EditToolController(engine, ToolDocument("CaesuraTool.qml"), editController,
                         std::move(player), static_cast<char>(codes::kCaesura), parentWindow, true)
{
}

void CaesuraToolController::ConnectDocument()
{
    ConnectToolWindow(SIGNAL(changeCaesuraRequest(QVariant,QVariant,qreal)),
                      SLOT(onCaesuraChangeRequest(QVariant,QVariant,qreal)),
                      SIGNAL(createCaesuraRequest(QVariant,QVariant,qreal)),
                      SLOT(onCaesuraCreationRequest(QVariant,QVariant,qreal)), SIGNAL(caesuraToolClosing()),
                      SLOT(onCaesuraToolClosing()), false);
}

// This hook runs after the bar/beat inputs change. The in-shift limits are measured from the
// chosen beat, so they are recomputed here.
void CaesuraToolController::AfterBarBeatChanged()
{
    ApplyInShiftLimits();
}

TL::BarsBeats CaesuraToolController::EditRecordAt(std::uint32_t tick) const
{
    // Records are taken from the beat at or left of the tick. A caesura between beats therefore
    // opens on the earlier beat, and the in-shift holds the remainder, as set in onCaesuraEdit.
    return player->GetBarBeatLeftByTick(tick);
}

void CaesuraToolController::onCaesuraButtonClicked(TL::BarsBeats barsBeats, UInt32 MinStartTick)
{
    QObject* window = QmlObject();
    if (window == nullptr)
        return;
    // The minimum start tick is stored before the limits are applied below, because
    // ApplyInShiftLimits measures against it.
    SetMinStartTick(MinStartTick);
    SetBarInputs(barsBeats);
    SetBeatInputs(barsBeats);
    // The UInt32 minimum is capped before the int cast. For example, 3,000,000,000 becomes
    // 2,147,483,647 instead of wrapping negative.
    SetInShiftMin(static_cast<int>(std::min<UInt32>(MinStartTick, std::numeric_limits<int>::max())));
    AfterBarBeatChanged();
    window->setProperty("visible", true);
}

void CaesuraToolController::onCaesuraButtonClicked(TL::BarsBeats barsBeats)
{
    // Opening without a minimum uses 0, which leaves the bars themselves as the only lower bound.
    onCaesuraButtonClicked(barsBeats, 0);
}

std::optional<std::uint32_t> CaesuraToolController::RequestTick(const QVariant& bar, const QVariant& beat,
                                                                double inShift)
{
    // An empty bar text means the song offers no bar. The request is refused, and callers stop on
    // nullopt.
    if (bar.toString().isEmpty()) {
        Refuse("This song has no bars to place the event on.");
        return std::nullopt;
    }
    const std::uint32_t tick = BarList().getTime(bar.toString().toStdString(), beat.toInt()).toUInt();
    // The tick is clamped up to the bar list's leading tick before shifting. For example, getTime
    // 0 with leading tick 480 gives 480 plus the shift.
    return ShiftedTick(std::max(tick, BarList().LeadingTick()), inShift);
}

void CaesuraToolController::onCaesuraCreationRequest(QVariant bar, QVariant beat, double inShift)
{
    RunRequest([&] {
        const auto tick = RequestTick(bar, beat, inShift);
        if (!tick)
            return;
        CL::Caesura event(*tick, WindowEventId(), 0);
        AddEvent(event);
    });
}

void CaesuraToolController::onCaesuraEdit(cmn::VemoEvent* vemoEvent)
{
    QObject* window = QmlObject();
    // Both a missing window and a null event end the call without opening anything.
    if (window == nullptr || vemoEvent == nullptr)
        return;
    // The in-shift minimum at the leading entry is measured to the earliest tick a caesura may
    // take, the same one a new caesura is opened with.
    SetMinStartTick(player->GetMinStartTickIndex());
    const UInt32 start = vemoEvent->start();
    OpenForEdit(vemoEvent, [this, window, start](const TL::BarsBeats& record) {
        // The window shows the distance from the beat it opens on.
        ApplyInShiftLimits();
        // The shift is the event's distance past its record. Start 960 on record 720 shows 240. A
        // start before the record tick shows 0 instead of wrapping the unsigned difference.
        window->setProperty("inShift", static_cast<double>(start >= record.tick ? start - record.tick : 0));
    });
}

void CaesuraToolController::onCaesuraChangeRequest(QVariant bar, QVariant beat, double inShift)
{
    RunRequest([&] {
        const auto tick = RequestTick(bar, beat, inShift);
        if (!tick)
            return;
        // A change cannot land before the player's current start tick. A computed 100 with current
        // start 240 becomes 240. A point event gets the same tick as start and end.
        const std::uint32_t t = std::max(*tick, player->GetCurrentStartTickIndex());
        ApplyChange(t, t, {});
    });
}

void CaesuraToolController::onCaesuraToolClosing()
{
    emit caesuraToolClosing();
}

} // namespace vemo::qt
