/*
 * Ambient sound-effect tool controller: a thin layer over SfxToolController. It binds the base to
 * the AmbientSFXTool.qml window, the ambient event code, the "ambientListModel" list and the
 * ReadAmbientSfxEntries reader. ConnectDocument wires the window's create, change and close
 * signals to this class's slots. Each create or change request runs inside RunRequest and passes
 * the bar/beat range and a property bundle to the base's RequestSfxCreation or RequestSfxChange.
 * Creation also supplies a factory that builds the concrete CL::SfxAmbient. Opening the window for
 * a new range or for an existing cue is handed straight to OpenForNew and OpenCue.
 */
#include "editing/ambient_sfx_tool_controller.h"

#include "editing/sfx_manifest.h"

#include <vemo_core/codes.h>
#include <vemo_core/events.h>

namespace vemo::qt {

// The event code is narrowed to char because that is the type the base constructor takes for the
// tool's kind.
AmbientSFXToolController::AmbientSFXToolController(QQmlEngine* engine, std::shared_ptr<Interface> player,
                                                   EditController* editController,
                                                   std::shared_ptr<OutputPathsModel> outputPaths,
                                                   QObject* parentWindow)
    : SfxToolController(engine, ToolDocument("AmbientSFXTool.qml"),
                        std::move(player), editController, std::move(outputPaths), parentWindow,
                        static_cast<char>(codes::kSfxAmbient), "ambientListModel",
                        &vemo::editing::ReadAmbientSfxEntries)
{
}

void AmbientSFXToolController::ConnectDocument()
{
    // String-based SIGNAL/SLOT connections are matched only at run time. The twelve parameter
    // types here must therefore equal both the QML signal declarations and the slot signatures
    // below, or the request never reaches its slot.
    ConnectToolWindow(
        SIGNAL(changeAmbientSFXRequest(QString,int,QString,int,QString,QString,int,QString,int,int,int,int)),
        SLOT(onAmbientSFXChangeRequest(QString,int,QString,int,QString,QString,int,QString,int,int,int,int)),
        SIGNAL(createAmbientSFXRequest(QString,int,QString,int,QString,QString,int,QString,int,int,int,int)),
        SLOT(onAmbientSFXCreationRequest(QString,int,QString,int,QString,QString,int,QString,int,int,int,int)),
        SIGNAL(ambientSFXToolClosing()), SLOT(onAmbientSFXToolClosing()), true);
}

void AmbientSFXToolController::onAmbientSFXButtonClicked(TL::BarsBeats inBarsBeats, TL::BarsBeats outBarsBeats)
{
    OpenForNew(inBarsBeats, outBarsBeats);
}

void AmbientSFXToolController::onAmbientSFXCreationRequest(QString inBar, int inBeat, QString outBar, int outBeat,
                                                           QString name, QString outputPath, int outputPathIndex,
                                                           QString effectId, int effectIdIndex, int volume, int pan,
                                                           int reverb)
{
    // The last eight slot values go into the property bundle in the order name, path, path index,
    // effect, effect index, volume, pan, reverb. Several of them share a type, so reordering the
    // slot parameters would mix them up without a compile error.
    RunRequest([&] {
        RequestSfxCreation(inBar, inBeat, outBar, outBeat,
                           {name, outputPath, outputPathIndex, effectId, effectIdIndex, volume, pan, reverb},
                           [](std::uint32_t start, std::uint32_t end, std::string id,
                              const CL::SfxProperties& properties) {
                               // The base supplies the start and end ticks, the id and the
                               // properties. This factory only chooses the concrete event type and
                               // takes ownership of the id string.
                               return std::make_unique<CL::SfxAmbient>(start, end, std::move(id), properties);
                           });
    });
}

void AmbientSFXToolController::onAmbientSFXEdit(cmn::VemoEvent* vemoEvent)
{
    // The event is passed through unchanged, and any handling of a null event is left to OpenCue.
    OpenCue(vemoEvent);
}

void AmbientSFXToolController::onAmbientSFXChangeRequest(QString startBar, int startBeat, QString endBar, int endBeat,
                                                         QString name, QString outputPath, int outputPathIndex,
                                                         QString effectId, int effectIdIndex, int volume, int pan,
                                                         int reverb)
{
    // A change needs no factory, because the edited event already has its type.
    RunRequest([&] {
        RequestSfxChange(startBar, startBeat, endBar, endBeat,
                         {name, outputPath, outputPathIndex, effectId, effectIdIndex, volume, pan, reverb});
    });
}

void AmbientSFXToolController::onAmbientSFXToolClosing()
{
    // The window's closing signal is re-emitted, so objects connected to the controller learn that
    // the tool closed.
    emit ambientSFXToolClosing();
}

} // namespace vemo::qt
