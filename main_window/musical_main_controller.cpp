/*
 * Builds the main window and runs the show loaded in it. The constructor queues dialogs while
 * ConstructInOrder registers engine notifications, reads the OSC settings, loads the current show,
 * makes the about window and the menu, wires signals, starts the OSC server and applies
 * permissions and general settings. LoadCurrentShow calls TearDownShow, which releases the old
 * show from its tools down to its engine, and then OpenShow. OpenShow builds the cue sender, the
 * engine, the show manager, the timeline, the edit panel, the output paths and the score in that
 * order, and routes each one's errors to dialogs. The engine, the show manager, the cue sender and
 * the permissions are shared by these parts, so construction and release follow the order the code
 * gives.
 */
#include "main_window/musical_main_controller.h"

#include "app/app_settings.h"
#include "app/data_directory.h"
#include "audio_output/audio_manager_controller.h"
#include "audio_output/mixer_controller.h"
#include "audio_output/output_paths_manager_controller.h"
#include "editing/ambient_sfx_tool_controller.h"
#include "editing/caesura_tool_controller.h"
#include "editing/click_tool_controller.h"
#include "editing/cut_skip_tools.h"
#include "editing/edit_controller.h"
#include "editing/int_value_tools.h"
#include "editing/marker_tool_controller.h"
#include "editing/osc_tool_controller.h"
#include "editing/primary_sfx_tool_controller.h"
#include "editing/tempo_tool_controller.h"
#include "main_window/edit_model.h"
#include "main_window/responsive_menu_controller.h"
#include "main_window/show_manager.h"
#include "sfx/sfx_manager_tool_controller.h"
#include "shows/changelog_manager_controller.h"
#include "shows/score_view_controller.h"
#include "timeline/timeline_controller.h"
#include "vemo_ui/controllers/about_window_controller.h"
#include "vemo_ui/controllers/dialog_controller.h"
#include "windows/midi_manager_controller.h"
#include "windows/osc_manager_controller.h"

#include <osc/osc_listener.h>
#include <osc/osc_server.h>
#include <send/vemo_player_osc_callback.h>
#include <vemo_core/regular_file.h>
#include <vemo_core/types.h>

#include <QDebug>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QSettings>
#include <QUrl>
#include <QWindow>

#include <filesystem>
#include <iostream>
#include <utility>

namespace vemo::qt {
namespace {

// The window's QML document and the sound-effect manager's, both read from the Qt resource system.
const QUrl kDocument("qrc:/qt/qml/com/quorvane/musical_ui/qml/MusicalMain.qml");
const QUrl kSfxManagerDocument("qrc:/qt/qml/com/quorvane/vemo_ui/qml/SfxManagerTool.qml");

// Given before the window's items complete, so that nothing is laid out or decoded twice (the corner
// logo's default picture, say).
QVariantMap InitialProperties(const PlayerFactory& factory)
{
    // Each key is a property of the window's root item; the same names are later set through
    // SetRootProperty.
    return {{"showAlbumArtImage", factory.showAlbumArtImage},
            {"showFade", factory.showFade},
            {"showMixer", factory.showMixer},
            {"showScore", factory.showScore},
            {"cornerLogoSource", factory.iconUrl}};
}

// The cue sender's default port: a listen port it cannot use becomes 0, to which nothing is sent.
std::uint16_t SenderPort(std::int32_t listenPort)
{
    // A port outside 1 to 65535 becomes 0. For example, 9000 stays 9000, while 0, -1 and 70000 all
    // become 0.
    return listenPort >= 1 && listenPort <= 65535 ? static_cast<std::uint16_t>(listenPort) : 0;
}

} // namespace

MusicalMainController::MusicalMainController(QQmlApplicationEngine* engine, PlayerFactory* factory)
    : QmlController(engine, kDocument, nullptr, true, InitialProperties(*factory)),
      factory(factory),
      dialogs([this](const DialogQueue::Request& request) {
          // Each request becomes a dialog whose parent is the main window's QML object, so the
          // dialog can be made only once that object exists.
          return std::make_unique<DialogController>(request.message, request.title, request.type, QmlObject(),
                                                    this->engine);
      })
{
    // Made before the show loads, because OpenShow hands the engine to it and TearDownShow calls
    // it without a null check.
    sfxManager = std::make_unique<SfxManagerToolController>(engine, kSfxManagerDocument, nullptr, QmlObject(), true);
    // The listener binds each port it tries through BindOscServer, so every server it runs carries
    // this controller's command handlers.
    oscListener = std::make_unique<osc::OscListener>([this](int port) { return BindOscServer(port); }, this);
    connect(oscListener.get(), &osc::OscListener::listeningAgain, this, &MusicalMainController::onOscListening);
    connect(oscListener.get(), &osc::OscListener::stateChanged, this, &MusicalMainController::ShowOscState);
    connect(oscListener.get(), &osc::OscListener::refused, this,
            [this](const QString& message) { ShowOscOff(message.toStdString()); });
    connect(sfxManager.get(), &QmlController::error, this, &MusicalMainController::onError);
    // Dialogs asked for from here on open one after another instead of replacing each other.
    dialogs.BeginQueueing();
    try {
        ConstructInOrder();
    } catch (...) {
        // A constructor that throws never reaches the destructor, so the engine is stopped here
        // before the exception leaves.
        StopEngineForRelease();
        // A show that did not open leaves no main window on screen while its deletion waits.
        if (auto* window = qobject_cast<QWindow*>(QmlObject()))
            window->hide();
        throw;
    }
    dialogs.EndQueueing();
}

MusicalMainController::~MusicalMainController()
{
    // The engine stops first, so no notification or fade completion from its thread reaches a
    // controller that is being torn down.
    StopEngineForRelease();
    // The tools and windows hold the edit controller and the engine, which go before some of them.
    ReleaseToolsAndWindows();
}

void MusicalMainController::StopEngineForRelease() noexcept
{
    // The callback is cleared before Stop, so the notifications that stopping raises are not
    // posted to this object.
    observer.SetCallbackFunc({}, nullptr);
    if (player) {
        try {
            player->Stop();
            player->Shutdown();
        } catch (const std::exception&) {
            // The engine is going away either way; a failing stop changes nothing for the user.
        }
    }
    // The engine holds the cue sender and the sender the engine: break the cycle.
    if (oscCallback)
        oscCallback->ClearPlayer();
    // The timeline holds the engine, so it is deleted here with the rest of the release.
    timelineController.reset();
}

void MusicalMainController::ConstructInOrder()
{
    // The observer callback must be set before LoadCurrentShow creates the engine that reports
    // through it.
    RegisterNotifications();
    // Read before the show loads: its cue sender takes its default port from them. The show load
    // sets the OSC switch to the product's flag; the switch read here holds from the start.
    const bool settingsFileExists = std::filesystem::exists(oscSettingsPath());
    // A missing file is not loaded and keeps the defaults. Load returns an empty string on success
    // and a message otherwise.
    const std::string settingsFault = settingsFileExists ? oscSettings.Load(oscSettingsPath()) : std::string();
    // Said where the user looks, so that a port the desk no longer reaches has a reason on screen.
    if (!settingsFault.empty() && factory->oscEnabled)
        showDialog(settingsFault, "OSC Settings Error", 0);
    // OpenShow overwrites oscEnabled with the product's flag. If the file existed and turned OSC
    // off, this saved false is put back at the restore below; with no file, the product's flag
    // stays.
    const bool oscSwitchedOn = oscSettings.oscEnabled;
    LoadCurrentShow();
    aboutController = std::make_unique<AboutWindowController>(
        RootItem("aboutWindow"), engine, factory->Version(), factory->logoUrl,
        ":/qt/qml/com/quorvane/" + factory->productKey + "2_ui/resources/text/acknowledgements.txt",
        factory->BuildTag());
    menuController = std::make_unique<ResponsiveMenuController>(factory->showAudioManager, factory->displayName,
                                                                RootItem("menu"), engine, factory->oscEnabled);
    // While this was false, OpenShow skipped restartOscServer. The server therefore starts once,
    // below, after the switch is restored.
    wiringEnabled.store(true);
    connectSignals();
    if (settingsFileExists)
        oscSettings.oscEnabled = oscSwitchedOn;
    restartOscServer();
    // Applied again now that menuController exists. During the first OpenShow it was null, so
    // SetSfxPermission could not reach the menu.
    SetPermissions(permissions);
    SetRootProperty("oscEnable", factory->oscEnabled);
    connectOscCallbackSignals();
    // Runs after the show load because it sets the output device and volume on the engine.
    ApplyGeneralSettings();
    PrepareChangelogManager();
}

void MusicalMainController::RegisterNotifications()
{
    // The captureless lambda converts to a plain function pointer; `user` carries this controller
    // back to it.
    observer.SetCallbackFunc(
        [](int id, int value, const char* text, void* user) {
            static_cast<MusicalMainController*>(user)->postEngineEvent(id, value, text);
        },
        this);
    // Each Register call pairs a notification with an id, 0 to 21, each used once, which returns
    // as the callback's `id`.
    observer.RegisterPageNum(12);
    observer.RegisterPlayhead(13);
    observer.RegisterPlaybackStarted(0);
    observer.RegisterPlaybackStopped(1);
    observer.RegisterPlaybackPaused(2);
    observer.RegisterPlaybackFading(3);
    observer.RegisterKey(5);
    observer.RegisterTempo(6);
    observer.RegisterMeter(7);
    observer.RegisterTransposition(8);
    observer.RegisterTempoScale(9);
    observer.RegisterVampOn(19);
    observer.RegisterVampOff(20);
    observer.RegisterBarBeat(10);
    observer.RegisterSongTitle(14);
    observer.RegisterSongLoaded(15);
    observer.RegisterStatusFlowControl(4);
    observer.RegisterMidiNotification(18);
    observer.RegisterLearnedMIDICommand(16);
    observer.RegisterMIDICommandCanceled(17);
    observer.RegisterStatusVolume(21);
    observer.RegisterMarker(11);
}

void MusicalMainController::ApplyGeneralSettings()
{
    try {
        // QSettings reads the file as it is made: what lies under the name is checked first. A refused
        // file is left as it is, and the settings of this run are kept in memory only.
        bool present = false;
        QString file = QString::fromStdString(generalSettingsPath());
        try {
            // Returns false for a missing file and throws FileReadError for one it refuses, so
            // `present` is false in both cases.
            present = vemo::core::CheckRegularFileIfPresent(generalSettingsPath());
        } catch (const vemo::core::FileReadError& refused) {
            std::cerr << "Ignoring the general settings file: " << refused.what() << std::endl;
            file.clear();
        }
        settings = std::make_shared<AppSettings>(std::make_unique<QSettings>(file, QSettings::IniFormat));
        // Without a file, the engine keeps its own output device and volume.
        if (present) {
            settings->Load();
            player->SetOutputDeviceUid(settings->DefaultOutputDevice().toUtf8().constData());
            player->SetVolume(settings->DefaultVolume(), VolumeType::Default);
        }
    } catch (const std::exception& e) {
        // Any std::exception here, including one from the engine calls, becomes a dialog, and
        // construction goes on.
        onError(e.what(), "Error Setting Audio");
    }
}

void MusicalMainController::LoadCurrentShow()
{
    // The OSC manager and the listener stop before the old engine shuts down, so no command
    // reaches it during teardown.
    oscManager.reset();
    oscListener->Stop();
    if (showManager)
        showManager->ShutdownPlayer();
    SetRootProperty("visible", true);

    const std::filesystem::path directory = settingsDirectory();
    // A new store is made on each load, so the current record is read afresh from the data
    // directory.
    showRecords = std::make_shared<ShowRecordStore>(directory);
    const ShowRecord record = showRecords->CurrentRecord();
    showName = QString::fromStdString(record.showName);
    // A show's folder is the record's directory under the product's data directory.
    showFolder = (directory / record.directory).string();
    dataDirectory = directory.string();

    // The old show must be fully gone before OpenShow replaces player, showManager and
    // oscCallback.
    TearDownShow();
    OpenShow(showFolder, record);
}

void MusicalMainController::TearDownShow()
{
    // Tools and windows go first, then the controllers that hold the engine, and the engine last.
    ReleaseToolsAndWindows();
    mixerController.reset();
    outputPathsController.reset();
    if (editController)
        disconnect(this, nullptr, editController.get(), nullptr);
    editController.reset();
    timelineController.reset();
    showManager.reset();
    // The cue sender and the engine hold each other, so the link is broken before either is reset.
    if (oscCallback)
        oscCallback->ClearPlayer();
    sfxManager->ClearPlayerInterface();
    scoreController.reset();
    oscCallback.reset();
    if (player)
        player->Shutdown();
    player.reset();
}

void MusicalMainController::OpenShow(const std::filesystem::path& folder, const ShowRecord& record)
{
    // Each show starts with the product's flag; ConstructInOrder may restore the saved switch
    // after the first load.
    oscSettings.oscEnabled = factory->oscEnabled;
    if (factory->oscEnabled) {
        // The cue sender exists only for products with OSC; otherwise CreateAudioInterface
        // receives a null sender.
        oscCallback = std::make_shared<VemoPlayerOscCallback>(SenderPort(oscSettings.oscListenPort));
        connectOscCallbackSignals();
    }
    player = factory->CreateAudioInterface(QString::fromStdString(folder.string()), oscCallback, true);
    showManager = std::make_shared<ShowManager>(player);
    // The sender gets the engine only after the engine has been made with the sender, which closes
    // the two-way link.
    if (factory->oscEnabled)
        oscCallback->SetPlayer(player);
    sfxManager->SetPlayerInterface(player);
    sfxManager->onShowLoaded();
    // One model is shared by the timeline and the edit panel, so a selection or an edit in one is
    // seen by the other.
    auto editModel = std::make_shared<EditModel>(showManager, factory->oscEnabled);

    timelineController = std::make_unique<TimelineController>(
        engine, qobject_cast<QQuickItem*>(RootItem("timelineControl")), player, showManager, editModel,
        factory->showAudioFadeRegion, permissions, true, factory->oscEnabled);
    connect(timelineController.get(), &TimelineController::EditSelectedSignal, this,
            &MusicalMainController::onVemoEditSelectedExternally);
    connect(timelineController.get(), &TimelineController::EditDoubleClickedSignal, this,
            &MusicalMainController::onEditDoubleClicked);
    connect(timelineController.get(), &TimelineController::EditDraggedSignal, this,
            &MusicalMainController::onVemoEditDragged);
    connect(timelineController.get(), &TimelineController::timelineClicked, this,
            &MusicalMainController::onClearOscQueue);
    connect(timelineController.get(), &QmlController::error, this, &MusicalMainController::onError);

    // The edit panel gets a pointer to `permissions` and sees every change. The timeline got a
    // copy, which SetAdminPermission must reassign.
    editController = std::make_unique<EditController>(
        engine, showManager, editModel, player, qobject_cast<QQuickItem*>(RootItem("editPanelControl")),
        timelineController.get(), &permissions, true, factory->oscEnabled);
    connect(editController.get(), &EditController::EventItemChangedSignal, this,
            &MusicalMainController::onEventItemChanged);
    connect(editController.get(), &EditController::MarkerItemChangedSignal, this,
            &MusicalMainController::onMarkerItemChanged);
    connect(editController.get(), &QmlController::information, this, &MusicalMainController::onInformation);
    connect(editController.get(), &QmlController::error, this, &MusicalMainController::onError);
    // Needs the edit panel, because the start may load another copy of the log or light Share.
    SettleStartingLog();

    outputPathsController = std::make_shared<OutputPathsManagerController>(player->GetOutputPathMap(), engine,
                                                                           QmlObject());
    connect(outputPathsController.get(), &OutputPathsManagerController::AddOutputPathSignal, this,
            &MusicalMainController::onAddOutputhPath);
    connect(outputPathsController.get(), &OutputPathsManagerController::RemoveOutputPathSignal, this,
            &MusicalMainController::onRemoveOutputhPath);
    connect(outputPathsController.get(), &QmlController::error, this, &MusicalMainController::onError);

    SetRootProperty("title", factory->displayName + " - " + showName + " - " +
                                 QString::fromStdString(record.customerName));
    // Runs after the log is loaded because it asks the engine whether that log is read-only.
    evaluatePermissions();
    // During construction this is skipped; ConstructInOrder starts the server once the OSC switch
    // is settled.
    if (wiringEnabled.load())
        restartOscServer();
    showAlbumArt();
    // Made after showRecords is replaced, so the score reads the current show's records.
    scoreController = std::make_unique<ScoreViewController>(RootItem("scoreControl"), engine, player, showRecords);
    scoreController->loadScore();
    connectSignals();
}

void MusicalMainController::showDialog(std::string message, std::string title, int type)
{
    // Types follow the header: 0 error, 1 warning, 2 information.
    dialogs.Show({std::move(message), std::move(title), type, {}});
}

void MusicalMainController::showDialogInTurn(std::string message, std::string title, int type)
{
    dialogs.ShowInTurn({std::move(message), std::move(title), type, {}});
}

void MusicalMainController::onError(std::string message, std::string title)
{
    showDialog(std::move(message), std::move(title), 0);
}

void MusicalMainController::onInformation(std::string message, std::string title)
{
    showDialog(std::move(message), std::move(title), 2);
}

bool MusicalMainController::hasUnsavedEdits() const
{
    // False when no show is open.
    return editController && editController->GetEditModel()->needsSave;
}

std::string MusicalMainController::loadedLogVersion() const
{
    return showManager->GetLogVersion();
}

std::string MusicalMainController::loadedLogFile() const
{
    return player->GetChangelogFilename();
}

void MusicalMainController::SetAdminPermission(bool admin)
{
    // The timeline keeps a copy, so it is refreshed; the edit panel is told through its own
    // signal.
    permissions.edit = admin;
    if (timelineController)
        timelineController->permissions = permissions;
    if (editController)
        emit editController->AdminPermissionSet(admin);
    emit AdminPermissionSet(admin);
}

void MusicalMainController::SetSfxPermission(bool sfx)
{
    permissions.sfx = sfx;
    SetRootProperty("sfxPermissions", sfx);
    if (menuController)
        menuController->SetSfxPermission(sfx);
}

void MusicalMainController::SetPermissions(Permissions value)
{
    SetAdminPermission(value.edit);
    SetSfxPermission(value.sfx);
    if (timelineController)
        timelineController->permissions = permissions;
}

void MusicalMainController::evaluatePermissions()
{
    try {
        // A read-only log denies editing. Any exception, such as one from a missing editor, also
        // denies it.
        if (player->GetChangeLogEditor()->ChangelogIsReadOnly()) {
            SetAdminPermission(false);
            onError("You have edit permissions on this license but the show data requires a newer version of the "
                    "app. You can continue to play music, but you cannot edit until you upgrade to the latest "
                    "version of the application.",
                    "Upgrade to Edit");
        } else {
            SetAdminPermission(true);
        }
    } catch (...) {
        SetAdminPermission(false);
    }
    // Sound-effect permission is granted after every evaluation, whatever the log allows.
    SetSfxPermission(true);
}

void MusicalMainController::showAlbumArt()
{
    if (!factory->showAlbumArtImage)
        return;
    // The artwork is looked for only under this fixed name in the show folder.
    const std::filesystem::path file = std::filesystem::path(showFolder) / "AlbumArtwork.jpg";
    const QString path = QString::fromStdString(file.string());
    bool present = false;
    try {
        present = vemo::core::CheckRegularFileIfPresent(file);
        if (!present)
            qDebug() << "Artwork file not found at:" << path;
    } catch (const vemo::core::FileReadError& refused) {
        std::cerr << "Ignoring the album artwork: " << refused.what() << std::endl;
    }
    // A missing or refused file clears the URL and turns off showAlbumArtImage, overriding the
    // initial property.
    if (present) {
        SetRootProperty("albumArtImageUrl", QUrl::fromLocalFile(path));
    } else {
        SetRootProperty("albumArtImageUrl", QUrl());
        SetRootProperty("showAlbumArtImage", false);
    }
}

std::string MusicalMainController::settingsDirectory() const
{
    const std::filesystem::path directory = ProductDataDirectory(factory->productKey);
    // Every path getter below calls this, so the directory is created on first use.
    MakeDirectoryIfNeeded(directory);
    return std::filesystem::absolute(directory).string();
}

std::string MusicalMainController::generalSettingsPath() const
{
    return (std::filesystem::path(settingsDirectory()) / "general_settings.vemo").string();
}

std::string MusicalMainController::oscSettingsPath() const
{
    return (std::filesystem::path(settingsDirectory()) / "osc_settings.vemo").string();
}

QObject* MusicalMainController::RootItem(const char* property)
{
    QObject* root = QmlObject();
    // Null when the window object is missing, or when the property does not hold a QObject.
    return root ? root->property(property).value<QObject*>() : nullptr;
}

void MusicalMainController::SetRootProperty(const char* name, const QVariant& value)
{
    // Does nothing while the window object is missing.
    if (QObject* root = QmlObject())
        root->setProperty(name, value);
}

} // namespace vemo::qt
