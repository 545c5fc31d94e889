/*
 * Plain range tools whose events carry nothing beyond a start and an end. A shared base turns the
 * window's four bar/beat values into a tick pair through RequestTicks. It then either adds a new
 * event built by a caller-supplied factory or applies the ticks to the event being edited. The Cut
 * and Skip controllers each bind their own QML document and event code, wire create, change and
 * close signals, and pick the concrete event type. Cut builds CL::Cut and Skip builds CL::Fermata,
 * both with value 0. Opening for edit needs no callback, because there is no value to restore.
 */
#include "editing/cut_skip_tools.h"

#include <vemo_core/codes.h>

namespace vemo::qt {

PlainRangeToolController::PlainRangeToolController(QQmlEngine* engine, const QUrl& document,
                                                   EditController* editController, std::shared_ptr<Interface> player,
                                                   char code, QObject* parentWindow, bool barsFlag)
    : EditToolController(engine, document, editController, std::move(player), code, parentWindow, barsFlag)
{
}

void PlainRangeToolController::RequestCreation(const QVariant& startBar, const QVariant& startBeat,
                                               const QVariant& endBar, const QVariant& endBeat, const MakeEvent& make)
{
    const auto ticks = RequestTicks(startBar, startBeat, endBar, endBeat);
    // When RequestTicks yields nothing, the request ends without an event.
    if (!ticks)
        return;
    // The unique_ptr owns the new event only until this method returns. AddEvent is given a
    // reference to it for the duration of the call.
    const std::unique_ptr<cmn::VemoEvent> event = make(ticks->first, ticks->second, WindowEventId());
    AddEvent(*event);
}

void PlainRangeToolController::RequestChange(const QVariant& startBar, const QVariant& startBeat,
                                             const QVariant& endBar, const QVariant& endBeat)
{
    const auto ticks = RequestTicks(startBar, startBeat, endBar, endBeat);
    // The tick pair replaces the edited event's start and end. The empty third argument passes no
    // extra change.
    if (ticks)
        ApplyChange(ticks->first, ticks->second, {});
}

// Cut

CutToolController::CutToolController(QQmlEngine* engine, std::shared_ptr<Interface> player,
                                     EditController* editController, QObject* parentWindow)
    : PlainRangeToolController(engine, ToolDocument("CutTool.qml"), editController, std::move(player),
                               static_cast<char>(codes::kCut), parentWindow)
{
}

void CutToolController::ConnectDocument()
{
    // These signal and slot signatures are matched as strings at run time, so they must equal the
    // QML declarations exactly.
    ConnectToolWindow(SIGNAL(changeCutRequest(QVariant,QVariant,QVariant,QVariant)),
                      SLOT(onCutChangeRequest(QVariant,QVariant,QVariant,QVariant)),
                      SIGNAL(createCutRequest(QVariant,QVariant,QVariant,QVariant)),
                      SLOT(onCutCreationRequest(QVariant,QVariant,QVariant,QVariant)), SIGNAL(cutToolClosing()),
                      SLOT(onCutToolClosing()), true);
}

void CutToolController::onCutButtonClicked(TL::BarsBeats startBarsBeats, TL::BarsBeats endBarsBeats)
{
    // Both ends of the preset range go to the base, which fills the inputs and opens the window.
    OpenForNew(startBarsBeats, endBarsBeats);
}

void CutToolController::onCutCreationRequest(QVariant startBar, QVariant startBeat, QVariant endBar, QVariant endBeat)
{
    RunRequest([&] {
        // The base supplies the ticks and the window's event id. Cut events are created with value
        // 0.
        RequestCreation(startBar, startBeat, endBar, endBeat, [](UInt32 start, UInt32 end, std::string id) {
            return std::make_unique<CL::Cut>(start, end, std::move(id), 0);
        });
    });
}

void CutToolController::onCutEdit(cmn::VemoEvent* event)
{
    // No callback is given, because a cut has no value field to restore into the window.
    OpenForEdit(event);
}

void CutToolController::onCutChangeRequest(QVariant startBar, QVariant startBeat, QVariant endBar, QVariant endBeat)
{
    RunRequest([&] {
        RequestChange(startBar, startBeat, endBar, endBeat);
    });
}

void CutToolController::onCutToolClosing()
{
    emit cutToolClosing();
}

// Skip

SkipToolController::SkipToolController(QQmlEngine* engine, std::shared_ptr<Interface> player,
                                       EditController* editController, QObject* parentWindow)
    : PlainRangeToolController(engine, ToolDocument("SkipTool.qml"), editController, std::move(player),
                               static_cast<char>(codes::kSkip), parentWindow)
{
}

void SkipToolController::ConnectDocument()
{
    // This wiring mirrors the cut tool with the skip signal names.
    ConnectToolWindow(SIGNAL(changeSkipRequest(QVariant,QVariant,QVariant,QVariant)),
                      SLOT(onSkipChangeRequest(QVariant,QVariant,QVariant,QVariant)),
                      SIGNAL(createSkipRequest(QVariant,QVariant,QVariant,QVariant)),
                      SLOT(onSkipCreationRequest(QVariant,QVariant,QVariant,QVariant)), SIGNAL(skipToolClosing()),
                      SLOT(onSkipToolClosing()), true);
}

void SkipToolController::onSkipButtonClicked(TL::BarsBeats startBarsBeats, TL::BarsBeats endBarsBeats)
{
    OpenForNew(startBarsBeats, endBarsBeats);
}

void SkipToolController::onSkipCreationRequest(QVariant startBar, QVariant startBeat, QVariant endBar,
                                               QVariant endBeat)
{
    RunRequest([&] {
        RequestCreation(startBar, startBeat, endBar, endBeat, [](UInt32 start, UInt32 end, std::string id) {
            // Skip regions are stored as CL::Fermata events with value 0.
            return std::make_unique<CL::Fermata>(start, end, std::move(id), 0);
        });
    });
}

void SkipToolController::onSkipEdit(cmn::VemoEvent* event)
{
    // As with cuts, only the range is restored when editing.
    OpenForEdit(event);
}

void SkipToolController::onSkipChangeRequest(QVariant startBar, QVariant startBeat, QVariant endBar, QVariant endBeat)
{
    // The shared base does the tick resolution and the change.
    RunRequest([&] {
        RequestChange(startBar, startBeat, endBar, endBeat);
    });
}

void SkipToolController::onSkipToolClosing()
{
    emit skipToolClosing();
}

} // namespace vemo::qt
