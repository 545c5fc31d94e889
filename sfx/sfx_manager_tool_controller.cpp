/*
 * Backs the sound-effects manager window with two models. The effects list model is headed by a
 * View All Instances row. The instance model is built from the player's change-log sound effects
 * and narrowed to the chosen effect. The window is made on the first Show, hidden and bound to
 * both models. The instance editor is also made on first need, once per player, and receives edit
 * and delete requests through signals. `filter_` holds the chosen effect's display name and id and
 * is shared by LoadSfxManifest, onSoundEffectSelected and AppendInstance. Play and stop go through
 * the audio library's player controller.
 */
#include "sfx/sfx_manager_tool_controller.h"

#include "sfx/sfx_manager_effects.h"
#include "sfx/standalone_sfx_tool_controller.h"

#include <fonexa/sfx_mediator.h>
#include <fonexa/sfx_player.h>

#include <QMetaObject>
#include <QQuickWindow>

#include <iostream>
#include <optional>

namespace vemo::qt {
namespace {

// onSoundEffectSelected recognises the all-instances row by this display name, not by its row
// number.
const QString kAllInstances = QStringLiteral("View All Instances");
const char* const kManagerErrorTitle = "Sound Effects Error";

}  // namespace

SfxManagerToolController::SfxManagerToolController(QQmlEngine* engine, const QUrl& url,
                                                   std::shared_ptr<Interface> player, QObject* parent,
                                                   bool ownsWindow)
    : QmlController(engine), url_(url), windowParent_(parent), ownsWindow_(ownsWindow), player_(std::move(player))
{
    // The library's ready signal is connected before any window exists, so the instance model can
    // be marked even while the window is unopened.
    ConnectLibrary();
    // If the manifest cannot be read, the controller is still built with an empty effects list,
    // and the reason goes only to standard error.
    try {
        LoadSfxManifest();
    } catch (const std::exception& error) {
        std::cerr << "Error populating SFX Vector in SFX Manager Tool Controller: " << error.what() << ".\n";
    }
}

SfxManagerToolController::~SfxManagerToolController()
{
    // The window is deleted later than the models: it must not hold them past this point.
    SetWindowProperty("availableSoundEffectsModel", QVariant::fromValue<QObject*>(nullptr));
    SetWindowProperty("soundEffectInstancesModel", QVariant::fromValue<QObject*>(nullptr));
    // The editor is released only after the window has let go of both models.
    editor_.reset();
}

void SfxManagerToolController::SetWindowProperty(const char* name, const QVariant& value)
{
    // Until MakeWindow runs there is no window, so the model refills in the constructor and in
    // onShowLoaded write nothing to the document.
    if (QObject* window = QmlObject())
        window->setProperty(name, value);
}

// The window is made hidden, with the models as they stand; later changes reach it through them.
void SfxManagerToolController::MakeWindow()
{
    // The window is created from the URL, parent and ownership flag kept by the constructor.
    CreateRoot(url_, windowParent_, ownsWindow_, {});
    QObject* window = QmlObject();
    if (!window)
        return;
    connect(window, SIGNAL(playSfx(QString)), this, SLOT(onPlaySfx(QString)));
    connect(window, SIGNAL(stopSfx(QString)), this, SLOT(onStopSfx(QString)));
    connect(window, SIGNAL(soundEffectSelected(QVariant)), this, SLOT(onSoundEffectSelected(QVariant)));
    connect(window, SIGNAL(addSoundEffectInstanceClicked(QString)), this,
            SLOT(onAddSoundEffectInstanceClicked(QString)));
    connect(window, SIGNAL(deleteSoundEffectInstanceClicked(QString)), this,
            SLOT(onDeleteSoundEffectInstanceClicked(QString)));
    connect(window, SIGNAL(editSoundEffectInstanceClicked(QString)), this,
            SLOT(onEditSoundEffectInstanceClicked(QString)));
    // The models are bound last, so a window made after earlier refills still receives their
    // current contents.
    window->setProperty("visible", false);
    window->setProperty("availableSoundEffectsModel", QVariant::fromValue<QObject*>(&effectsModel_));
    window->setProperty("soundEffectInstancesModel", QVariant::fromValue<QObject*>(&instanceModel_));
}

void SfxManagerToolController::ConnectLibrary()
{
    auto* library = audio::SfxPlayerControllerImpl::instance(std::make_unique<audio::ChangeLogSfxRepository>());
    // The library reports readiness by effect file path, which onSfxIsReady passes on to the
    // instance model.
    connect(library, &audio::SfxPlayerControllerImpl::sfxIsReady, this, &SfxManagerToolController::onSfxIsReady);
}

StandaloneSFXToolController& SfxManagerToolController::RequireEditor()
{
    // The editor is made once per player. SetPlayerInterface and ClearPlayerInterface reset it,
    // and the next call builds one for the current player_.
    if (!editor_) {
        editor_ = std::make_unique<StandaloneSFXToolController>(engine, player_);
        // Every change the editor makes reaches onSfxListUpdate, so the instance list is rebuilt
        // after each add, edit or delete.
        connect(editor_.get(), &StandaloneSFXToolController::soundEffectsChanged, this,
                &SfxManagerToolController::onSfxListUpdate);
        connect(editor_.get(), &QmlController::error, this, &QmlController::error);
        // Edit and delete requests reach the editor only through these signals. Before the editor
        // exists, emitting them reaches no receiver.
        connect(this, &SfxManagerToolController::deleteInstanceRequest, editor_.get(),
                &StandaloneSFXToolController::onDeleteInstanceRequest);
        connect(this, &SfxManagerToolController::editInstanceRequest, editor_.get(),
                &StandaloneSFXToolController::onEditInstanceRequest);
    }
    return *editor_;
}

void SfxManagerToolController::SetPlayerInterface(std::shared_ptr<Interface> player)
{
    player_ = std::move(player);
    // The previous show's editor holds its player: the next use makes one for this player.
    editor_.reset();
    // What every change of the instances does (the editor's soundEffectsChanged()): the library
    // looks at them again, then the list is rebuilt.
    audio::SfxPlayerConnectionMediator::instance()->onSoundEffectsChanged();
    onSfxListUpdate();
}

void SfxManagerToolController::ClearPlayerInterface()
{
    // The editor is dropped before the player, because it was built for that player.
    editor_.reset();
    player_.reset();
}

void SfxManagerToolController::Show()
{
    if (!QmlObject())
        MakeWindow();
    // The list is rebuilt on every Show, so the window reflects the player's current instances.
    SetVisible(true);
    RebuildInstanceList();
    // qobject_cast yields null when the root is not a QQuickWindow. In that case the window is
    // shown but not raised or activated.
    if (auto* window = qobject_cast<QQuickWindow*>(QmlObject())) {
        window->requestActivate();
        window->raise();
    }
}

void SfxManagerToolController::onShowLoaded()
{
    try {
        // The manifest is reloaded first because it may clear `filter_`, and BuildInstanceList
        // filters by that value.
        LoadSfxManifest();
        BuildInstanceList();
    } catch (const std::exception& error) {
        std::cerr << "Cannot reload the sound effects after the show load: " << error.what() << std::endl;
    }
}

void SfxManagerToolController::LoadSfxManifest()
{
    // The window lets go of the list while it is refilled, so that its current row never points
    // past the rows; it is then put on the chosen effect's row, or on "View All Instances" when
    // that effect is no longer listed.
    const std::optional<std::pair<QString, QString>> chosen =
        filter_ ? std::optional(*filter_) : std::nullopt;
    // `filter_` is cleared now and restored only if the chosen effect is found in the new list.
    filter_.reset();
    SetWindowProperty("availableSoundEffectsModel", QVariant::fromValue<QObject*>(nullptr));
    effectsModel_.clear();
    std::vector<SfxEntry> entries;
    try {
        entries = ReadManagerSfxEntries();
    } catch (const std::exception&) {
        SetWindowProperty("availableSoundEffectsModel", QVariant::fromValue<QObject*>(&effectsModel_));
        throw;
    }
    // Row 0 is always the all-instances entry with an empty effect id, so listed effects start at
    // row 1.
    effectsModel_.append({kAllInstances, QString()});
    int row = 0;
    for (const SfxEntry& entry : entries) {
        effectsModel_.append(entry);
        // Only the first entry matching both name and id is taken. For example, a chosen effect
        // that is the third entry lands at row 3.
        if (row == 0 && chosen && entry.displayName == chosen->first && entry.effectId == chosen->second)
            row = effectsModel_.rowCount() - 1;
    }
    // `row` stays 0 when nothing matched, which leaves the filter off and puts the window on the
    // all-instances row.
    if (row > 0)
        filter_ = std::make_unique<std::pair<QString, QString>>(*chosen);
    SetWindowProperty("availableSoundEffectsModel", QVariant::fromValue<QObject*>(&effectsModel_));
    SetWindowProperty("currentEffectRow", row);
}

void SfxManagerToolController::RebuildInstanceList()
{
    try {
        BuildInstanceList();
    } catch (const std::exception& failure) {
        std::cerr << "Cannot list the sound-effect instances: " << failure.what() << std::endl;
        // Here a failure is both logged and emitted as `error`, whereas onShowLoaded only logs it.
        emit error(std::string("The sound-effect instances could not be listed: ") + failure.what(), kManagerErrorTitle);
    }
}

void SfxManagerToolController::BuildInstanceList()
{
    records_.clear();
    instanceModel_.clear();
    // A manifest is constructed for each rebuild, and AppendInstance checks every event against
    // it.
    const vemo::sfx::SfxManifest manifest;
    if (player_) {
        for (const auto& event : player_->GetChangeLogSoundEffects()) {
            // Null events in the player's list are skipped.
            if (event)
                AppendInstance(*event, manifest);
        }
    }
    // The model is handed to the window again after each refill.
    SetWindowProperty("soundEffectInstancesModel", QVariant::fromValue<QObject*>(&instanceModel_));
}

void SfxManagerToolController::AppendInstance(const CL::Sfx& event, const vemo::sfx::SfxManifest& manifest)
{
    const CL::SfxProperties properties = event.sfx_properties();
    const std::string& effectId = properties.effectId();
    // Instances whose effect the manifest does not list are skipped without a log line, whereas a
    // listed effect with no file is logged.
    if (!manifest.HasEffectId(effectId))
        return;
    const auto path = manifest.path(effectId);
    if (!path) {
        std::cerr << "Sound-effect instance " << event.EventId() << " is not listed: effect " << effectId
                  << " has no file" << std::endl;
        return;
    }
    // An effect with no type in the manifest is built as Primary.
    auto record = audio::sfx::SfxDto::builder()
                      .name(properties.name())
                      .effectId(effectId)
                      .effectPath(*path)
                      .type(manifest.type(effectId).value_or(audio::SfxType::Primary))
                      .volume(properties.volume())
                      .repeats(properties.repeats())
                      .pan(properties.pan())
                      .reverb(properties.reverb())
                      .fadeIn(properties.fadeIn())
                      .fadeOut(properties.fadeOut())
                      .eventId(event.EventId())
                      .buildShared();
    // `records_` keeps every listed instance, while the model gets only those whose effect id
    // matches `filter_`. With no filter, every record is shown.
    records_.push_back(record);
    if (!filter_ || filter_->second.toStdString() == effectId)
        instanceModel_.append(record, manifest.displayName(effectId).value_or(std::string()));
}

void SfxManagerToolController::onSoundEffectSelected(QVariant row)
{
    bool isNumber = false;
    const int number = row.toInt(&isNumber);
    // The row arrives as a QVariant, and anything that is not an integer in 0 to rowCount-1 is
    // ignored.
    if (!isNumber || number < 0 || number >= effectsModel_.rowCount())
        return;
    const QModelIndex index = effectsModel_.index(number, 0);
    const QString name = effectsModel_.data(index, SfxListModel::DisplayNameRole).toString();
    const QString effectId = effectsModel_.data(index, SfxListModel::EffectIdRole).toString();
    if (name == kAllInstances)
        filter_.reset();
    else
        filter_ = std::make_unique<std::pair<QString, QString>>(name, effectId);
    RebuildInstanceList();
}

void SfxManagerToolController::onAddSoundEffectInstanceClicked(QString effectId)
{
    // Building the editor and opening it both run inside Guard, so a failure in either is reported
    // under this title.
    Guard(kManagerErrorTitle, "The sound-effect instance editor could not be opened: ",
          [&] { RequireEditor().OpenForEdit(effectId); });
}

void SfxManagerToolController::onEditSoundEffectInstanceClicked(QString eventId)
{
    // Without a player there is no instance to edit or delete, and no editor is needed.
    if (player_)
        RequireEditor();
    emit editInstanceRequest(eventId);
}

void SfxManagerToolController::onDeleteSoundEffectInstanceClicked(QString eventId)
{
    if (player_)
        RequireEditor();
    emit deleteInstanceRequest(eventId);
}

void SfxManagerToolController::ReportUnplayable(const QString& eventId)
{
    std::cerr << "Sound-effect instance " << eventId.toStdString() << " cannot be played" << std::endl;
    // The document marks the instance as playing after this call returns: the end comes later.
    if (QObject* window = QmlObject())
        QMetaObject::invokeMethod(window, "sfxFinished", Qt::QueuedConnection, Q_ARG(QString, eventId));
}

void SfxManagerToolController::onPlaySfx(QString eventId)
{
    try {
        audio::SfxPlayerController library;
        // A zero from play, or no player object for the id, counts as unplayable, and the window
        // is told the instance finished.
        const int started = library.play(eventId);
        audio::SfxPlayerImpl* player = library.GetPlayer(eventId);
        if (started == 0 || !player) {
            ReportUnplayable(eventId);
            return;
        }
        QObject* window = QmlObject();
        if (!window)
            return;
        // The player's finish signal is chained to the window's own sfxFinished signal, and that
        // signal to onSfxFinished. UniqueConnection stops repeated plays of one instance from
        // stacking connections.
        connect(player, SIGNAL(sfxFinished(QString)), window, SIGNAL(sfxFinished(QString)), Qt::UniqueConnection);
        connect(window, SIGNAL(sfxFinished(QString)), this, SLOT(onSfxFinished(QString)), Qt::UniqueConnection);
    } catch (const std::exception& error) {
        std::cerr << "Cannot play the sound-effect instance " << eventId.toStdString() << ": " << error.what()
                  << std::endl;
    }
}

void SfxManagerToolController::onStopSfx(QString eventId)
{
    try {
        audio::SfxPlayerController().stop(eventId);
    } catch (const std::exception& error) {
        std::cerr << "Cannot stop the sound-effect instance " << eventId.toStdString() << ": " << error.what()
                  << std::endl;
    }
}

void SfxManagerToolController::onSfxFinished(QString eventId)
{
    QObject* window = QmlObject();
    // Only the player-to-window link is removed. The window-to-controller link stays, and
    // UniqueConnection keeps it from doubling on the next play.
    if (audio::SfxPlayerImpl* player = audio::SfxPlayerController().GetPlayer(eventId); player && window)
        disconnect(player, SIGNAL(sfxFinished(QString)), window, SIGNAL(sfxFinished(QString)));
}

void SfxManagerToolController::onSfxListUpdate()
{
    // Listeners are told before the rebuild, so they learn of the change even if listing then
    // fails.
    emit soundEffectsUpdated();
    RebuildInstanceList();
}

void SfxManagerToolController::onSfxIsReady(QString effectPath)
{
    // The ready state is keyed by the effect file path reported by the library.
    instanceModel_.markPathReady(effectPath.toStdString());
}

}  // namespace vemo::qt
