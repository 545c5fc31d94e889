/*
 * Holds the vamp, repeat and transpose tools, each of which places a range event carrying one
 * integer. IntValueToolController sits between PlainRangeToolController and the three kinds. It
 * binds a request's integer into the kind's factory for creation. For a change it reads the
 * request's ticks, then writes the integer into the tool's copy of the event. Each kind connects
 * its window with out-beat requests included, opens for a new event on its button or for an
 * existing one on edit, and wraps every request in RunRequest, so a thrown std::exception is
 * refused and the window stays open. Each kind re-emits its window's closing so the owner can
 * release it.
 */
#include "editing/int_value_tools.h"

#include <vemo_core/codes.h>
#include <vemo_core/events.h>

namespace vemo::qt {

// Only forwards to the base; the document and the event code come from each kind's constructor.
IntValueToolController::IntValueToolController(QQmlEngine* engine, const QUrl& document,
                                               EditController* editController, std::shared_ptr<Interface> player,
                                               char code, QObject* parentWindow, bool barsFlag)
    : PlainRangeToolController(engine, document, editController, std::move(player), code, parentWindow, barsFlag)
{
}

void IntValueToolController::RequestValueCreation(const QString& startBar, int startBeat, const QString& endBar,
                                                  int endBeat, int value, const MakeValueEvent& make)
{
    // The lambda captures `value` and `make` by reference, so it stays valid only while this call
    // is running.
    RequestCreation(startBar, startBeat, endBar, endBeat, [&](UInt32 start, UInt32 end, std::string id) {
        return make(start, end, std::move(id), value);
    });
}

void IntValueToolController::RequestValueChange(const QString& startBar, int startBeat, const QString& endBar,
                                                int endBeat, int value)
{
    // None when a bar text is empty, with the refusal already shown; otherwise the start has been
    // raised to the earliest edit tick.
    const auto ticks = RequestTicks(startBar, startBeat, endBar, endBeat);
    // ApplyChange runs the value step whatever happened to the ticks, so the integer is written
    // even when the new ticks were refused. The step's own result is dropped.
    if (ticks)
        ApplyChange(ticks->first, ticks->second, [&] { EditEventIntValue(EditedEvent(), value); });
}

void IntValueToolController::OpenWithIntValue(const cmn::VemoEvent* event)
{
    // A null event leaves the window closed. The lambda runs after OpenForEdit has filled the bar
    // and beat inputs.
    if (event != nullptr)
        OpenForEdit(event, [&](const TL::BarsBeats&) { SetIntValue(static_cast<std::uint32_t>(event->int_value())); });
}

// Vamp

VampToolController::VampToolController(QQmlEngine* engine, std::shared_ptr<Interface> player,
                                       EditController* editController, QObject* parentWindow)
    : IntValueToolController(engine, ToolDocument("VampTool.qml"), editController, std::move(player),
                             static_cast<char>(codes::kVamp), parentWindow)
{
}

void VampToolController::ConnectDocument()
{
    // The signatures must match the document's signals exactly; a refused connection is reported,
    // and DocumentConnected() turns false. Passing true also connects the out-beat requests.
    ConnectToolWindow(SIGNAL(changeVampRequest(QString,int,QString,int,int)),
                      SLOT(onVampChangeRequest(QString,int,QString,int,int)),
                      SIGNAL(createVampRequest(QString,int,QString,int,int)),
                      SLOT(onVampCreationRequest(QString,int,QString,int,int)), SIGNAL(vampToolClosing()),
                      SLOT(onVampToolClosing()), true);
}

void VampToolController::onVampButtonClicked(TL::BarsBeats startBarsBeats, TL::BarsBeats endBarsBeats)
{
    // Fills the in and out inputs from the two records and shows the window for a new vamp.
    OpenForNew(startBarsBeats, endBarsBeats);
}

void VampToolController::onVampCreationRequest(QString startBar, int startBeat, QString endBar, int endBeat,
                                               int count)
{
    RunRequest([&] {
        // The factory's fourth argument is the window's count, passed through
        // RequestValueCreation.
        RequestValueCreation(startBar, startBeat, endBar, endBeat, count,
                             [](UInt32 start, UInt32 end, std::string id, int value) {
                                 return std::make_unique<CL::Vamp>(start, end, std::move(id), value);
                             });
    });
}

void VampToolController::onVampEdit(cmn::VemoEvent* event)
{
    // Must come before the override below, because OpenWithIntValue writes the stored 0 into
    // "value", and that write would replace the "∞".
    OpenWithIntValue(event);
    // A vamp without a set count is shown as endless.
    if (event != nullptr && event->int_value() == 0) {
        // Without a window object nothing is overridden, and the count stays 0.
        if (QObject* window = QmlObject())
            window->setProperty("value", QString("∞"));
    }
}

void VampToolController::onVampChangeRequest(QString startBar, int startBeat, QString endBar, int endBeat, int count)
{
    RunRequest([&] {
        RequestValueChange(startBar, startBeat, endBar, endBeat, count);
    });
}

void VampToolController::onVampToolClosing()
{
    // The owner connects this signal to deleteLater(), so the tool must not be used after it.
    emit vampToolClosing();
}

// Repeat

RepeatToolController::RepeatToolController(QQmlEngine* engine, std::shared_ptr<Interface> player,
                                           EditController* editController, QObject* parentWindow)
    : IntValueToolController(engine, ToolDocument("RepeatTool.qml"), editController, std::move(player),
                             static_cast<char>(codes::kRepeat), parentWindow)
{
}

void RepeatToolController::ConnectDocument()
{
    // Same wiring as the vamp tool, under the repeat signal names.
    ConnectToolWindow(SIGNAL(changeRepeatRequest(QString,int,QString,int,int)),
                      SLOT(onRepeatChangeRequest(QString,int,QString,int,int)),
                      SIGNAL(createRepeatRequest(QString,int,QString,int,int)),
                      SLOT(onRepeatCreationRequest(QString,int,QString,int,int)), SIGNAL(repeatToolClosing()),
                      SLOT(onRepeatToolClosing()), true);
}

void RepeatToolController::onRepeatButtonClicked(TL::BarsBeats startBarsBeats, TL::BarsBeats endBarsBeats)
{
    OpenForNew(startBarsBeats, endBarsBeats);
}

void RepeatToolController::onRepeatCreationRequest(QString startBar, int startBeat, QString endBar, int endBeat,
                                                   int count)
{
    RunRequest([&] {
        RequestValueCreation(startBar, startBeat, endBar, endBeat, count,
                             [](UInt32 start, UInt32 end, std::string id, int value) {
                                 // Identical in shape to the vamp factory; only the event type
                                 // differs.
                                 return std::make_unique<CL::Repeat>(start, end, std::move(id), value);
                             });
    });
}

void RepeatToolController::onRepeatEdit(cmn::VemoEvent* event)
{
    // Unlike vamp, a count of 0 is shown as it is stored.
    OpenWithIntValue(event);
}

void RepeatToolController::onRepeatChangeRequest(QString startBar, int startBeat, QString endBar, int endBeat,
                                                 int count)
{
    RunRequest([&] {
        RequestValueChange(startBar, startBeat, endBar, endBeat, count);
    });
}

void RepeatToolController::onRepeatToolClosing()
{
    emit repeatToolClosing();
}

// Transpose

TransposeToolController::TransposeToolController(QQmlEngine* engine, std::shared_ptr<Interface> player,
                                                 EditController* editController, QObject* parentWindow)
    : IntValueToolController(engine, ToolDocument("TransposeTool.qml"), editController, std::move(player),
                             static_cast<char>(codes::kTranspose), parentWindow)
{
}

void TransposeToolController::ConnectDocument()
{
    // Same wiring as the other integer tools, under the transpose signal names.
    ConnectToolWindow(SIGNAL(changeTransposeRequest(QString,int,QString,int,int)),
                      SLOT(onTransposeChangeRequest(QString,int,QString,int,int)),
                      SIGNAL(createTransposeRequest(QString,int,QString,int,int)),
                      SLOT(onTransposeCreationRequest(QString,int,QString,int,int)), SIGNAL(transposeToolClosing()),
                      SLOT(onTransposeToolClosing()), true);
}

void TransposeToolController::onTransposeButtonClicked(TL::BarsBeats startBarsBeats, TL::BarsBeats endBarsBeats)
{
    OpenForNew(startBarsBeats, endBarsBeats);
}

void TransposeToolController::onTransposeCreationRequest(QString startBar, int startBeat, QString endBar, int endBeat,
                                                         int count)
{
    RunRequest([&] {
        RequestValueCreation(startBar, startBeat, endBar, endBeat, count,
                             [](UInt32 start, UInt32 end, std::string id, int value) {
                                 // The window's `count` parameter is passed through as the
                                 // transpose value.
                                 return std::make_unique<CL::Transpose>(start, end, std::move(id), value);
                             });
    });
}

void TransposeToolController::onTransposeEdit(cmn::VemoEvent* event)
{
    OpenWithIntValue(event);
}

void TransposeToolController::onTransposeChangeRequest(QString startBar, int startBeat, QString endBar, int endBeat,
                                                       int count)
{
    RunRequest([&] {
        RequestValueChange(startBar, startBeat, endBar, endBeat, count);
    });
}

void TransposeToolController::onTransposeToolClosing()
{
    // The owner releases the tool on this signal.
    emit transposeToolClosing();
}

} // namespace vemo::qt
