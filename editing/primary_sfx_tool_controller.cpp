/*
 * Sound-effect tools. SfxToolController reads the effect entries once through the given reader and
 * puts them in a list model under the property name the subclass chooses. It also offers the
 * shared output paths model, and it detaches both on destruction. It turns a window request into
 * SfxProperties: from scratch for a new cue, or on top of the stored ones for a change. On edit it
 * picks the effect row by id. PrimarySFXToolController is a point tool on the primary entries that
 * uses the same bar and beat for both ends.
 */
#include "editing/primary_sfx_tool_controller.h"

#include "audio_output/output_paths_model.h"
#include "editing/sfx_manifest.h"

#include <vemo_core/codes.h>
#include <vemo_core/events.h>

namespace vemo::qt {

// Shared by the sound-effect tools

SfxToolController::SfxToolController(QQmlEngine* engine, const QUrl& document, std::shared_ptr<Interface> player,
                                     EditController* editController, std::shared_ptr<OutputPathsModel> paths,
                                     QObject* parentWindow, char code, const char* modelProperty, ReadEntries read)
    : EditToolController(engine, document, editController, std::move(player), code, parentWindow, true)
    , outputPaths(std::move(paths))
    , effectModelProperty(modelProperty)
{
    // `effects` and `effectModel` hold the same entries in the same order, so a row found by
    // EffectRowOf is also a row of the window's list.
    effects = read();
    for (const SfxEntry& entry : effects)
        effectModel.append(entry);
    if (QObject* window = QmlObject()) {
        // The name comes from the subclass, so each document can use its own property for the
        // list.
        window->setProperty(effectModelProperty, QVariant::fromValue<QObject*>(&effectModel));
        window->setProperty("outputPathsModel", QVariant::fromValue<QObject*>(outputPaths.get()));
    }
}

SfxToolController::~SfxToolController()
{
    // The window outlives the tool until its deferred delete: it must not keep the lists it shows.
    if (QObject* window = QmlObject()) {
        // Uses the same stored name as the constructor, so the property that was set is the one
        // cleared.
        window->setProperty(effectModelProperty, QVariant::fromValue<QObject*>(nullptr));
        window->setProperty("outputPathsModel", QVariant::fromValue<QObject*>(nullptr));
    }
}

CL::SfxProperties SfxToolController::PropertiesOf(const Request& request, const CL::SfxProperties* stored)
{
    // A change starts from what is stored: the window shows no fades and no repeat count.
    CL::SfxProperties properties = stored != nullptr ? *stored : CL::SfxProperties();
    // The name is always taken from the request, even on a change.
    properties.setName(request.name.toStdString());
    // On a change, a request with no picked path (index below 0) keeps the stored path; a new cue
    // always takes the request's path.
    if (stored == nullptr || request.outputPathIndex >= 0)
        properties.setOutputPath(request.outputPath.toStdString());
    // The id and its index change together, so a stored pair is never split.
    if (stored == nullptr || request.effectIdIndex >= 0) {
        properties.setEffectId(request.effectId.toStdString());
        properties.setEffectIdIndex(request.effectIdIndex);
    }
    // The window sends whole percents: volume 75 becomes 0.75, and pan and reverb are scaled the
    // same way.
    properties.setVolume(static_cast<float>(request.volume) / 100.0f);
    properties.setPan(static_cast<float>(request.pan) / 100.0f);
    properties.setReverb(static_cast<float>(request.reverb) / 100.0f);
    return properties;
}

void SfxToolController::RequestSfxCreation(const QString& startBar, int startBeat, const QString& endBar, int endBeat,
                                           const Request& request, const MakeCue& make)
{
    const auto ticks = RequestTicks(startBar, startBeat, endBar, endBeat);
    if (!ticks)
        return;
    // A null `stored` builds the properties from defaults. Both ticks go to the factory, which may
    // ignore the end.
    const std::unique_ptr<cmn::VemoEvent> cue = make(ticks->first, ticks->second, WindowEventId(),
                                                     PropertiesOf(request, nullptr));
    // AddEvent receives a reference; the cue is destroyed when this method returns.
    AddEvent(*cue);
}

void SfxToolController::RequestSfxChange(const QString& startBar, int startBeat, const QString& endBar, int endBeat,
                                         const Request& request)
{
    // Without a copy (the window was opened for a new cue) a change does nothing.
    if (EditedEvent() == nullptr)
        return;
    const auto ticks = RequestTicks(startBar, startBeat, endBar, endBeat);
    if (!ticks)
        return;
    // Read before ApplyChange so that the fades and repeat count the window does not show are
    // carried over.
    const CL::SfxProperties stored = EditedEvent()->sfx_properties();
    const CL::SfxProperties properties = PropertiesOf(request, &stored);
    // The properties are written even when the ticks were refused, since ApplyChange always runs
    // the step.
    ApplyChange(ticks->first, ticks->second, [&] { EditEventSFXPropertyValues(EditedEvent(), properties); });
}

int SfxToolController::EffectRowOf(const std::string& effectId, int effectIdIndex) const
{
    const QString id = QString::fromStdString(effectId);
    // The stored index is used only when it is in range and its row still has the same id. For
    // example, index 3 naming an effect that now sits at row 5 falls through to the search and
    // gives 5.
    if (effectIdIndex >= 0 && static_cast<std::size_t>(effectIdIndex) < effects.size()
        && effects[static_cast<std::size_t>(effectIdIndex)].effectId == id)
        return effectIdIndex;
    for (std::size_t row = 0; row < effects.size(); ++row) {
        if (effects[row].effectId == id)
            return static_cast<int>(row);
    }
    // No entry with this id: -1.
    return -1;
}

void SfxToolController::PutProperties(const CL::SfxProperties& properties)
{
    SetSfxProperties(properties);
    // The manifest belongs to this machine and the cue may come from another one: rows move when
    // effects are added or removed, so the stored index alone could show (and send) another effect.
    if (QObject* window = QmlObject())
        window->setProperty("effectIdIndex", EffectRowOf(properties.effectId(), properties.effectIdIndex()));
}

TL::BarsBeats SfxToolController::EditRecordAt(std::uint32_t tick) const
{
    // First the tick from the lookup with its two flags, then the record of that tick on the
    // default lookup.
    return player->GetBarBeatByTick(player->GetBarBeatByTick(tick, false, true).tick);
}

void SfxToolController::OpenCue(const cmn::VemoEvent* cue)
{
    // The values come from the passed cue, not the tool's copy.
    OpenForEdit(cue, [&](const TL::BarsBeats&) { PutProperties(cue->sfx_properties()); });
}

// Primary

PrimarySFXToolController::PrimarySFXToolController(QQmlEngine* engine, std::shared_ptr<Interface> player,
                                                   EditController* editController,
                                                   std::shared_ptr<OutputPathsModel> outputPaths,
                                                   QObject* parentWindow)
    : SfxToolController(engine, ToolDocument("PrimarySFXTool.qml"),
                        std::move(player), editController, std::move(outputPaths), parentWindow,
                        static_cast<char>(codes::kSfx), "sfxListModel", &vemo::editing::ReadPrimarySfxEntries)
{
}

void PrimarySFXToolController::ConnectDocument()
{
    // false: the primary tool is a point tool, so only in-beat requests are connected.
    ConnectToolWindow(SIGNAL(changePrimarySFXRequest(QString,int,QString,QString,int,QString,int,int,int,int)),
                      SLOT(onPrimarySFXChangeRequest(QString,int,QString,QString,int,QString,int,int,int,int)),
                      SIGNAL(createPrimarySFXRequest(QString,int,QString,QString,int,QString,int,int,int,int)),
                      SLOT(onPrimarySFXCreationRequest(QString,int,QString,QString,int,QString,int,int,int,int)),
                      SIGNAL(primarySFXToolClosing()), SLOT(onPrimarySFXToolClosing()), false);
}

QVariantList PrimarySFXToolController::SoundEffects() const
{
    QVariantList names;
    // The names are kept in entry order, so a name's position is its effect row.
    for (const SfxEntry& entry : Effects())
        names.append(entry.displayName);
    return names;
}

void PrimarySFXToolController::onPrimarySFXButtonClicked(TL::BarsBeats barsBeats)
{
    OpenForNew(barsBeats, barsBeats);
}

void PrimarySFXToolController::onPrimarySFXCreationRequest(QString bar, int beat, QString name, QString outputPath,
                                                           int outputPathIndex, QString effectId, int effectIdIndex,
                                                           int volume, int pan, int reverb)
{
    RunRequest([&] {
        // The same bar and beat serve as both ends; the factory below ignores the end tick.
        RequestSfxCreation(bar, beat, bar, beat,
                           {name, outputPath, outputPathIndex, effectId, effectIdIndex, volume, pan, reverb},
                           [](std::uint32_t start, std::uint32_t, std::string id, const CL::SfxProperties& properties) {
                               // A primary cue has only a start tick.
                               return std::make_unique<CL::Sfx>(start, std::move(id), properties);
                           });
    });
}

void PrimarySFXToolController::onPrimarySFXEdit(cmn::VemoEvent* vemoEvent)
{
    OpenCue(vemoEvent);
}

void PrimarySFXToolController::onPrimarySFXChangeRequest(QString bar, int beat, QString name, QString outputPath,
                                                         int outputPathIndex, QString effectId, int effectIdIndex,
                                                         int volume, int pan, int reverb)
{
    RunRequest([&] {
        // The request fields fill the Request in the order PropertiesOf reads them.
        RequestSfxChange(bar, beat, bar, beat,
                         {name, outputPath, outputPathIndex, effectId, effectIdIndex, volume, pan, reverb});
    });
}

void PrimarySFXToolController::onPrimarySFXToolClosing()
{
    // The owner releases the tool on this signal.
    emit primarySFXToolClosing();
}

} // namespace vemo::qt
