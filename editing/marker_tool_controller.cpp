/*
 * Marker tool: a point event that holds a text at one bar and beat. The button opens the window
 * with one record as both start and end. Creation and change read the request's ticks with the
 * same bar and beat for both ends. They then use only the start tick, so the marker stays a point.
 * Editing shows the tool's copy with the marker's text in the value input.
 */
#include "editing/marker_tool_controller.h"

#include <vemo_core/codes.h>

namespace vemo::qt {

MarkerToolController::MarkerToolController(QQmlEngine* engine, std::shared_ptr<Interface> player,
                                           EditController* editController, QObject* parentWindow)
    : EditToolController(engine, ToolDocument("MarkerTool.qml"), editController,
                         std::move(player), static_cast<char>(codes::kMarker), parentWindow, true)
{
}

void MarkerToolController::ConnectDocument()
{
    // false: a point tool connects only the in-beat requests.
    ConnectToolWindow(SIGNAL(changeMarkerRequest(QString,int,QString)),
                      SLOT(onMarkerChangeRequest(QString,int,QString)),
                      SIGNAL(createMarkerRequest(QString,int,QString)),
                      SLOT(onMarkerCreationRequest(QString,int,QString)), SIGNAL(markerToolClosing()),
                      SLOT(onMarkerToolClosing()), false);
}

void MarkerToolController::onMarkerButtonClicked(TL::BarsBeats barsBeats)
{
    OpenForNew(barsBeats, barsBeats);
}

void MarkerToolController::onMarkerCreationRequest(QString bar, int beat, QString value)
{
    RunRequest([&] {
        // A point: the start's raise to the earliest edit tick is the marker's tick.
        const auto ticks = RequestTicks(bar, beat, bar, beat);
        if (!ticks)
            return;
        // The id proposed by the window; the text is converted from the request's QString.
        CL::Marker event(ticks->first, value.toStdString(), WindowEventId());
        AddEvent(event);
    });
}

void MarkerToolController::onMarkerEdit(cmn::VemoEvent* vemoEvent)
{
    if (vemoEvent == nullptr)
        return;
    // Copied before OpenForEdit so that the lambda reads a string that lives through the call.
    const std::string text = vemoEvent->value();
    OpenForEdit(vemoEvent, [this, &text](const TL::BarsBeats&) { SetStrValue(text); });
}

void MarkerToolController::onMarkerChangeRequest(QString bar, int beat, QString value)
{
    RunRequest([&] {
        const auto ticks = RequestTicks(bar, beat, bar, beat);
        if (!ticks)
            return;
        const std::string text = value.toStdString();
        // The start tick serves as both ends, so a change never stretches the marker into a range.
        ApplyChange(ticks->first, ticks->first, [this, &text] { EditEventStringValue(EditedEvent(), text); });
    });
}

void MarkerToolController::onMarkerToolClosing()
{
    emit markerToolClosing();
}

} // namespace vemo::qt
