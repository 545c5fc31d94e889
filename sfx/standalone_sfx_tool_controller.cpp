/*
 * Drives the sound-effect instance dialog. It fills the window's effect list from
 * editing::ReadPrimarySfxEntries(), opens the window either blank for a new instance or filled
 * from the instance being edited, and turns the window's create, change and delete requests into
 * calls on the current player's change-log editor. The raw pointer editing_ marks the instance
 * being edited: onEditInstanceRequest() sets it, OpenForEdit() reads it, and onToolClosing()
 * clears it, so an opening without an edit request becomes a create. Values are converted both
 * ways between the window's units and the instance's: pan and reverb as percent against fractions,
 * and volume as a fader position against a gain.
 */
#include "sfx/standalone_sfx_tool_controller.h"

#include "editing/sfx_manifest.h"

#include <fonexa/sfx_mediator.h>
#include <vemo_core/editor.h>

#include <QUrl>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace vemo::qt {
namespace {

const QUrl kDocument(QStringLiteral("qrc:/qt/qml/com/quorvane/vemo_ui/qml/StandaloneSfxTool.qml"));
// The title sent with every message that Report() emits through `error`.
const char* const kInstanceErrorTitle = "Sound Effect Instance Error";

// Fader position 0 to 1 of the dialog's volume slider for a linear gain.
double FaderPosition(float gain)
{
    // Gain 1.0 gives 20*0/25 = 0, so position 1. Gain 0.1 gives -20/25 = -0.8, so about 0.449. A
    // gain of 0 makes log10 negative infinity and the position 0.
    return std::exp(20.0 * std::log10(gain) / 25.0);
}

QString Text(double value)
{
    // Six significant digits without trailing zeros: a pan of 0.5 shown as 50 becomes "50", and a
    // fade of 1500 ms shown in seconds becomes "1.5".
    return QString::number(value, 'g', 6);
}

UInt16 FadeMs(int ms)
{
    // Fades are stored in 16 bits, so a negative value becomes 0 and anything above 65535 becomes
    // 65535 instead of wrapping.
    return static_cast<UInt16>(std::clamp(ms, 0, 65535));
}

CL::SfxProperties PropertiesOf(const QString& name, const QString& outputPath, const QString& effectId,
                               int effectIdIndex, float volume, double pan, int reverb, int fadeIn, int fadeOut,
                               int repeats)
{
    CL::SfxProperties properties;
    properties.setName(name.toStdString());
    properties.setOutputPath(outputPath.toStdString());
    properties.setEffectId(effectId.toStdString());
    properties.setEffectIdIndex(effectIdIndex);
    properties.setVolume(volume);
    // The window's pan and reverb are percentages and are stored as fractions, so a pan of 50 is
    // stored as 0.5. OpenForEdit() multiplies by 100 again.
    properties.setPan(static_cast<float>(pan / 100.0));
    properties.setReverb(static_cast<float>(reverb / 100.0));
    properties.setFadeIn(FadeMs(fadeIn));
    properties.setFadeOut(FadeMs(fadeOut));
    properties.setRepeats(repeats);
    return properties;
}

}  // namespace

StandaloneSFXToolController::StandaloneSFXToolController(QQmlEngine* engine, std::shared_ptr<Interface> player,
                                                         QObject* parent)
    : QmlController(engine, kDocument, parent, true, {}), player_(std::move(player))
{
    // If the manifest fails to load, the dialog is still built and connected but has no effects
    // and no model properties set; the failure goes only to standard error.
    try {
        LoadSfxManifest();
    } catch (const std::exception& error) {
        std::cerr << "Error populating SFX Vector in SFX Tool Controller: " << error.what() << ".\n";
    }
    if (QObject* window = QmlObject()) {
        // These are string-based connections, so the signatures must match the window's signal
        // declarations exactly. Otherwise the connection fails at run time and the request never
        // arrives.
        connect(window, SIGNAL(changeRequest(QString,QString,int,QString,int,double,double,int,int,int,int)), this,
                SLOT(onChangeRequest(QString,QString,int,QString,int,double,double,int,int,int,int)));
        connect(window, SIGNAL(createRequest(QString,QString,int,QString,int,double,double,int,int,int,int)), this,
                SLOT(onCreationRequest(QString,QString,int,QString,int,double,double,int,int,int,int)));
        connect(window, SIGNAL(toolClosing()), this, SLOT(onToolClosing()));
    }
    // Every create, change or delete is passed on to the mediator's onSoundEffectsChanged().
    connect(this, &StandaloneSFXToolController::soundEffectsChanged, audio::SfxPlayerConnectionMediator::instance(),
            &audio::SfxPlayerConnectionMediator::onSoundEffectsChanged);
}

StandaloneSFXToolController::~StandaloneSFXToolController()
{
    // Leaves the window pointing at no model, since effectModel_ is destroyed with this object.
    SetWindowProperty("effectModel", QVariant::fromValue<QObject*>(nullptr));
    SetWindowProperty("outputPathsModel", QVariant::fromValue<QObject*>(nullptr));
}

void StandaloneSFXToolController::SetWindowProperty(const char* name, const QVariant& value)
{
    // Every property write is skipped when the document produced no window.
    if (QObject* window = QmlObject())
        window->setProperty(name, value);
}

CL::Editor* StandaloneSFXToolController::Editor() const
{
    // Without a player there is no editor, and create and delete requests return early.
    return player_ ? player_->GetChangeLogEditor() : nullptr;
}

void StandaloneSFXToolController::LoadSfxManifest()
{
    // The entries go into the list model first and are then kept in entries_ in the same order. An
    // index into entries_ is therefore the matching row of effectModel_, which SelectEffect()
    // relies on.
    auto entries = editing::ReadPrimarySfxEntries();
    for (const SfxEntry& entry : entries)
        effectModel_.append(entry);
    entries_ = std::move(entries);
    // Set only after the model is filled; if the read above throws, neither property is set.
    SetWindowProperty("effectModel", QVariant::fromValue<QObject*>(&effectModel_));
    SetWindowProperty("outputPathsModel", QVariant::fromValue<QObject*>(nullptr));
}

QVariantList StandaloneSFXToolController::soundEffects() const
{
    QVariantList ids;
    for (const SfxEntry& entry : entries_)
        ids.append(entry.effectId);
    return ids;
}

void StandaloneSFXToolController::SelectEffect(const QString& effectId)
{
    const auto it = std::find_if(entries_.begin(), entries_.end(),
                                 [&](const SfxEntry& entry) { return entry.effectId == effectId; });
    // An id the manifest doesn't hold leaves the window's choice as it was. With effects a, b, c,
    // choosing c sets index 2.
    if (it != entries_.end())
        SetWindowProperty("effectIdIndex", static_cast<int>(it - entries_.begin()));
}

void StandaloneSFXToolController::OpenForCreate(const QString& effectId)
{
    // Fixed defaults for a new instance: pan 50 (stored later as 0.5), no reverb, fades "0", and a
    // fixed volume fader position.
    SetWindowProperty("isEdit", false);
    SetWindowProperty("pan", 50);
    SetWindowProperty("volume", 0.7866279);
    SetWindowProperty("reverb", 0);
    SetWindowProperty("fadeIn", QStringLiteral("0"));
    SetWindowProperty("fadeOut", QStringLiteral("0"));
    // The window is reused: nothing of the last instance shown may carry over to a new one.
    SetWindowProperty("loop", false);
    SetWindowProperty("isNameDirty", false);
    if (effectId.isEmpty())
        SetWindowProperty("effectIdIndex", 0);
    else
        SelectEffect(effectId);
    const CL::Editor* editor = Editor();
    // This is only a preview of the next id for display; onCreationRequest() asks the editor for
    // the suffix again when it creates. Without an editor the field is empty.
    SetWindowProperty("eventId", editor ? QString::fromStdString(editor->PreviewNextSfxEventId()) : QString());
    // Runs after the effect is chosen, so the name starts as the text the window gives for that
    // effect.
    if (QObject* window = QmlObject())
        window->setProperty("name", window->property("effectText"));
}

void StandaloneSFXToolController::OpenForEdit(const QString& effectId)
{
    // With no instance being edited this becomes a create; the window is made visible below in
    // both cases.
    if (!editing_) {
        OpenForCreate(effectId);
    } else {
        const CL::SfxProperties properties = editing_->sfx_properties();
        SetWindowProperty("isEdit", true);
        // Turns stored fractions back into window units: pan 0.5 shows as "50", and a fade of 2500
        // ms shows as "2.5".
        SetWindowProperty("pan", Text(properties.pan() * 100.0));
        SetWindowProperty("volume", FaderPosition(properties.volume()));
        SetWindowProperty("reverb", Text(properties.reverb() * 100.0));
        SetWindowProperty("fadeIn", Text(properties.fadeIn() / 1000.0));
        SetWindowProperty("fadeOut", Text(properties.fadeOut() / 1000.0));
        SetWindowProperty("eventId", QString::fromStdString(editing_->EventId()));
        // Any nonzero repeat count ticks Loop; onChangeRequest() keeps the count itself.
        SetWindowProperty("loop", properties.repeats() != 0);
        // The name field follows the chosen effect until the user types: choose first, then name.
        SelectEffect(effectId);
        SetWindowProperty("name", QString::fromStdString(properties.name()));
    }
    SetWindowProperty("visible", true);
}

void StandaloneSFXToolController::onCreationRequest(QString name, QString outputPath, int, QString effectId,
                                                    int effectIdIndex, double volume, double pan, int reverb,
                                                    int fadeIn, int fadeOut, int repeats)
{
    try {
        CL::Editor* editor = Editor();
        // Without a player nothing is created and nothing is reported.
        if (!editor)
            return;
        // The window's volume goes in as given, unlike in onChangeRequest(), which turns values
        // under 0.0002 into 0.
        const auto properties = PropertiesOf(name, outputPath, effectId, effectIdIndex, static_cast<float>(volume),
                                             pan, reverb, fadeIn, fadeOut, repeats);
        // Each new instance gets the id "sfx." followed by the editor's next suffix.
        editor->AddSoundEffect(CL::Sfx(0, "sfx." + editor->GetNextSfxEventIdSuffix(), properties));
        // Emitted only when AddSoundEffect returns; a throw is reported instead.
        emit soundEffectsChanged();
    } catch (const std::exception& failure) {
        Report("The sound-effect instance could not be created: ", failure);
    }
}

void StandaloneSFXToolController::onChangeRequest(QString name, QString outputPath, int, QString effectId,
                                                  int effectIdIndex, double volume, double pan, int reverb,
                                                  int fadeIn, int fadeOut, int repeats)
{
    // Acts only while an instance is being edited, so a change request after the tool closed is
    // dropped.
    if (!editing_ || !player_)
        return;
    try {
        const CL::SfxProperties stored = editing_->sfx_properties();
        // Volumes under 0.0002 are stored as silence: 0.0001 becomes 0.0, while 0.0002 stays.
        const float gain = static_cast<float>(volume) < 0.0002f ? 0.0f : static_cast<float>(volume);
        // A ticked Loop keeps a stored repeat count.
        const int count = repeats == -1 && stored.repeats() > 0 ? stored.repeats() : repeats;
        // Stored repeats 3 with a request of -1 keeps 3. Stored 0 with -1 keeps -1. Any other
        // request replaces the stored count.
        CL::SfxProperties properties =
            PropertiesOf(name, outputPath, effectId, effectIdIndex, gain, pan, reverb, fadeIn, fadeOut, count);
        // The window hides the output path and the reverb: both stay as stored.
        properties.setOutputPath(stored.outputPath());
        properties.setReverb(stored.reverb());
        // Written straight into the instance the player holds, through the pointer taken by
        // onEditInstanceRequest().
        editing_->sfx_properties(properties);
        emit soundEffectEdited();
        // The window leaves edit mode only after a successful change; after a throw it stays in
        // edit mode.
        SetWindowProperty("isEdit", false);
        emit soundEffectsChanged();
    } catch (const std::exception& failure) {
        Report("The sound-effect instance could not be changed: ", failure);
    }
}

void StandaloneSFXToolController::onDeleteInstanceRequest(QString eventId)
{
    try {
        CL::Editor* editor = Editor();
        if (!editor)
            return;
        // Every instance with this id is deleted, not just the first. They are gathered before the
        // first deletion, so no deletion runs during the walk over the player's list.
        std::vector<std::shared_ptr<CL::Sfx>> matches;
        for (const auto& effect : player_->GetChangeLogSoundEffects()) {
            if (effect && effect->EventId() == eventId.toStdString())
                matches.push_back(effect);
        }
        for (const auto& effect : matches)
            editor->DeleteSoundEffect(*effect);
        // Emitted even when no instance matched.
        emit soundEffectsChanged();
    } catch (const std::exception& failure) {
        Report("The sound-effect instance " + eventId.toStdString() + " could not be deleted: ", failure);
    }
}

void StandaloneSFXToolController::onEditInstanceRequest(QString eventId)
{
    if (!player_)
        return;
    try {
        // When several instances share the id, the last one wins.
        CL::Sfx* found = nullptr;
        for (const auto& effect : player_->GetChangeLogSoundEffects()) {
            if (effect && effect->EventId() == eventId.toStdString())
                found = effect.get();
        }
        if (!found) {
            std::cerr << "No sound-effect instance " << eventId.toStdString() << " to edit" << std::endl;
            return;
        }
        // Kept as a raw pointer into the player's instances until onToolClosing() or the next edit
        // request.
        editing_ = found;
        // Opens on the instance's own effect, so the effect list shows it as chosen.
        OpenForEdit(QString::fromStdString(found->sfx_properties().effectId()));
    } catch (const std::exception& failure) {
        Report("The sound-effect instance " + eventId.toStdString() + " could not be opened: ", failure);
    }
}

void StandaloneSFXToolController::Report(const std::string& what, const std::exception& failure)
{
    std::cerr << what << failure.what() << std::endl;
    // The user's message is the prefix and the exception text run together, as on standard error.
    emit error(what + failure.what(), kInstanceErrorTitle);
}

void StandaloneSFXToolController::onToolClosing()
{
    // Emitted before editing_ is cleared; after that, the next OpenForEdit() without an edit
    // request opens for a new instance.
    emit toolClosing();
    editing_ = nullptr;
}

}  // namespace vemo::qt
