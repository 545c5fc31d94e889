#pragma once

#include "app/player_factory.h"
#include "app/qml_controller.h"
#include "lists/event_info_item.h"
#include "lists/marker_info_item.h"
#include "main_window/dialog_queue.h"
#include "main_window/log_versions.h"
#include "main_window/permissions.h"
#include "shows/changelog_manager_controller.h"
#include "shows/line_check.h"
#include "shows/off_window_work.h"

#include <osc/osc_settings.h>
#include <send/held_osc_cues.h>
#include <vemo_core/events.h>
#include <vemo_core/notify.h>
#include <vemo_core/properties.h>
#include <vemo_core/show_record.h>
#include <vemo_core/timeline_records.h>
#include <vemo_core/types.h>
#include <vemo_networking_http/downloader.h>
#include <vemo_networking_http/types.h>
#include <vemo_player_core/interface.h>

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QQmlApplicationEngine;

namespace vemo {
class AppSettings;
class ShowManager;
class VemoPlayerOscCallback;
namespace osc {
class OscListener;
class OscServer;
} // namespace osc
} // namespace vemo

namespace vemo::qt {

class AboutWindowController;
class AmbientSFXToolController;
class AudioManagerController;
class CaesuraToolController;
class ClickToolController;
class CutToolController;
class DialogController;
class EditController;
class MarkerToolController;
class MidiManagerController;
class MixerController;
class OscManagerController;
class OscToolController;
class OutputPathsManagerController;
class PrimarySFXToolController;
class QuestionPrompt;
class RepeatToolController;
class ResponsiveMenuController;
class ScoreViewController;
class SfxManagerToolController;
class SkipToolController;
class TempoToolController;
class TimelineController;
class TransposeToolController;
class UnsavedChangesPrompt;
class VampToolController;

// The main window: loads the current show and owns everything that belongs to it (engine, show
// manager, timeline, edit panel, output paths, score, sound-effect manager), turns the window's
// transport buttons into engine calls, shows the engine's notifications, and runs the OSC server and
// the queue of OSC cues held while playback is stopped.
// What a download of the service's latest log brought (musical_main_versions.cpp).
struct LatestLogDownload;

class MusicalMainController : public QmlController {
    Q_OBJECT

public:
    // Loads the main window document and the current show. Errors while the show is opened (for
    // example a change log of a newer format) leave the constructor with nothing of the show left
    // running.
    MusicalMainController(QQmlApplicationEngine* engine, PlayerFactory* factory);
    ~MusicalMainController() override;

    // Tears down what belongs to the previous show, then loads the current show.
    void LoadCurrentShow();
    // One message dialog at a time: 0 error, 1 warning, 2 information. A dialog replaces the one
    // shown, but those asked for while the window is built, and right after, open one after another.
    void showDialog(std::string message, std::string title, int type);
    // A message dialog that waits for the one shown and those waiting, and is not replaced while
    // open: for what the start says once the window is built.
    void showDialogInTurn(std::string message, std::string title, int type);
    // Whether the loaded show's change log has edits that are not saved.
    bool hasUnsavedEdits() const;
    // The version of the loaded change log ("1.1").
    std::string loadedLogVersion() const;
    // The show folder's file the loaded log was read from; "" when none was.
    std::string loadedLogFile() const;
    // Whether a question to the web service or a transfer started here has yet to end.
    bool WaitingForService() const { return serviceWork > 0; }
    // What transfer runs (a share or a download), as said in a sentence; "" for none.
    const std::string& RunningTransfer() const { return runningTransfer; }

    void evaluatePermissions();
    void showAlbumArt();
    // Listens as the OSC settings say: on `bound`, a server already bound to their port, or on one
    // bound here once the old server has closed its port. A failure shows "OSC Server Error"; a port
    // that another program holds says so and is tried again until it is free.
    void restartOscServer(std::unique_ptr<osc::OscServer> bound = nullptr);
    void connectOscCallbackSignals();
    void connectSignals();

    // The product's data directory, created when missing.
    std::string settingsDirectory() const;
    std::string generalSettingsPath() const;
    std::string oscSettingsPath() const;

    // Engine thread: hands a notification over to the GUI thread.
    void postEngineEvent(int id, int value, const char* text);

signals:
    void Closing();
    void PlayStarted();
    void Stopped();
    void Paused();
    void Fading();
    void FadeComplete(bool gotoNextSong);
    void JumpToBarResult(bool success);
    void AdminPermissionSet(bool admin);
    void MidiLearned(int commandId, int midiStatus, int channel, int note);
    void MidiUnlearned(int commandId);
    // A save has written the next version and reloaded it.
    void SaveCompleted();
    // A save asked for has ended without writing the next version; its dialog says why.
    void SaveFailed();
    // The song list's attacca states need refreshing after a switch of event-log version.
    void SignalAttaccaUpdate();
    // Another event-log version has been loaded.
    void ChangeLogLoaded();
    // A question to the web service or a transfer started here ended and its answer was taken.
    void ServiceAnswered();

public slots:
    void SetAdminPermission(bool admin);
    void SetSfxPermission(bool sfx);
    void SetPermissions(Permissions permissions);

    void Play_();
    void Stop_();
    void PauseToggleSlot_();
    void PauseToggle_();
    void PauseToggle_(bool fadeCompleted);
    void ContinuePlay_();
    void ContinueFlow_();
    void NextSong_();
    void PrevSong_();
    void Fade_(int fadeTimeMs);
    void FadeTo_(int fadeTimeMs, double targetVolumerPercent);
    void FadeToStop_(int fadeTimeMs);
    void FadeComplete_(bool gotoNextSong);
    void JumpToBar_(QString barNum);
    void JumpToBarStartRequested();
    void SeekNextBarRequested_();
    void SeekPrevBarRequested_();
    void SeekNextMarkerRequested_();
    void SeekPrevMarkerRequested_();
    void ZoomInRequested_();
    void ZoomOutRequested_();
    void onSelectAllRequested_();
    void setHighlightContinueButton(bool highlight);

    // Tools and windows
public slots:
    // Tool buttons of the editor bar, with the ticks chosen on the timeline: each opens its tool for
    // a new event, replacing a tool of the same kind still open.
    void onVampButton(int startTick, int endTick);
    void onRepeatButton(int startTick, int endTick);
    void onCutButton(int startTick, int endTick);
    void onTransposeButton(int startTick, int endTick);
    void onTempoButton(int startTick, int endTick);
    void onMarkerButton(int startTick);
    void onClickButton(int startTick, int endTick);
    void onSkipButton(int startTick, int endTick);
    void onCaesuraButton(int startTick);
    void onPrimarySFXButton(int startTick);
    void onAmbientSFXButton(int startTick, int endTick);
    void onOscButton(int startTick);

    // Each opens its tool on an existing event; a null event opens nothing.
    void onVampEdit(cmn::VemoEvent* event);
    void onRepeatEdit(cmn::VemoEvent* event);
    void onCutEdit(cmn::VemoEvent* event);
    void onTransposeEdit(cmn::VemoEvent* event);
    void onTempoEdit(cmn::VemoEvent* event);
    void onMarkerEdit(cmn::VemoEvent* event);
    void onClickEdit(cmn::VemoEvent* event);
    void onSkipEdit(cmn::VemoEvent* event);
    void onCaesuraEdit(cmn::VemoEvent* event);
    void onPrimarySfxEdit(cmn::VemoEvent* event);
    void onAmbientSfxEdit(cmn::VemoEvent* event);
    void onOscEdit(cmn::VemoEvent* event);

    // A tool's window closed: the tool is released once its own signal has returned.
    void onVampToolClosing();
    void onRepeatToolClosing();
    void onCutToolClosing();
    void onTransposeToolClosing();
    void onTempoToolClosing();
    void onMarkerToolClosing();
    void onClickToolClosing();
    void onSkipToolClosing();
    void onCaesuraToolClosing();
    void onPrimarySFXToolClosing();
    void onAmbientSFXToolClosing();
    void onOscToolClosing();

    void onEditValueUpdated();
    // Opens the tool of the event's kind on it; nothing for a null event or a kind without a tool.
    void onEditButton(cmn::VemoEvent* event);
    void onEditDoubleClicked();

    void ShowAudioManager_();
    void ShowMidiManager_();
    void ShowOscManager_();
    void ShowOutputPaths_();
    void ShowSfxManager_();
    void onAudioSettingsUpdated();
    // A new listen port is bound first: when that fails, `refusal` says why and nothing is saved or
    // applied. Otherwise saves and applies the settings and the destinations, then listens.
    void onOscSettingsUpdated_(osc::OscSettings newSettings, CL::NetworkPathVectorT& newNetworks, QString& refusal);
    void onAddOutputhPath(const CL::OutputPath& path);
    void onRemoveOutputhPath(const CL::OutputPath& path);

    void onEventItemChanged(EventInfoItem item);
    void onMarkerItemChanged(MarkerInfoItem item);
    void onVemoEditSelectedExternally(const cmn::VemoEvent* event);
    void onAttaccaStageChanged(std::string songNum, UInt8 state);
    void onVemoEditDragged(const cmn::VemoEvent* event, int start, int end, bool adjustLeft, bool adjustRight);


    void onEngineEvent(int id, int value, QString text);

    void onEnqueueOscCommand(CL::Osc osc, uint32_t delay);
    // Playback is about to start: the cue sender holds back the engine's cues until the flush.
    void onPlaybackStarting();
    // Sends the OSC cues held while stopped, then what the sender held back while playback started.
    void FlushPendingOscCommands();
    void onPlaybackStartFailed();
    void onClearOscQueue();

    void onError(std::string message, std::string title);
    void onInformation(std::string message, std::string title);

    // Event-log versions
public slots:
    // Saves the edited log as the next minor version: the copy is taken on the window's thread and
    // written off it; the reload, SaveCompleted() and the dialog follow once it is written. Refused,
    // and said, while a transfer or another save runs.
    void onSaveButton();
    // Saves the edited log as the next major version and shares it through the web service: the
    // service's list and the upload run off the window's thread, the save between them on it. Refused,
    // and said, while another transfer runs.
    void onSaveAndUploadButton();
    // Fetches the web service's latest version off the window's thread, then loads the newest local
    // version (asking again about edits made during the download). Refused, and said, while another
    // transfer runs.
    void GetLatestLogClicked_();
    // Opens the event-log manager window (a new one replaces an open one).
    void ShowChangelogManager_();
    // Switch to the local or the service's version of a row of the event-log manager's lists.
    void ChangelogLocalSelected_(int index);
    void ChangelogServerSelected_(int index);
    void ChangelogManagerClosing_();
    // Sets the modification time of `path` (relative paths are in the show folder) to now; false
    // for a missing file or when the time cannot be set.
    bool touchFile(QString path);
    // Reloads the current song under the newly loaded log and announces the new log.
    void ReloadSongAfterLogChange();

private:
    // Saves as onSaveButton() does and runs `saved` once SaveCompleted() has been emitted; a failure
    // shows "Save Failed", emits SaveFailed() and runs nothing more.
    void SaveEdits(const std::function<void()>& saved);
    void SaveFailedWith(const std::string& message);
    // The steps of a save up to its write, which throw; `saved` runs once it has ended well.
    void SaveNextMinorVersion(const std::function<void()>& saved);
    // Writes `save` off the window's thread; once written, makes it the loaded log's file and
    // version, reloads the log, marks it saved unless it was edited meanwhile, and runs `written`.
    // What fails, the write included, reaches `failed` with its text.
    void WriteLog(ChangelogSave save, const std::function<void(const ChangelogSave&)>& written,
                  const std::function<void(const std::string&)>& failed);
    // Once the service has listed its versions (and given the sum of the loaded log's X.0): asks
    // first when sharing would leave the service's edits out (ShareLeavesServiceEditsOut), then
    // saves and uploads.
    void ShareAfterListing(const LineCheck& check);
    // Runs a step of a share; what it throws ends the transfer and says that nothing was shared.
    void RunShareStep(const std::function<void()>& step);
    // The save and the upload of a share, numbered above every version `service` lists and this
    // computer holds.
    void ShareNextMajorVersion(const ServiceLine& service);
    // Uploads the log a share has saved and loaded, off the window's thread.
    void UploadSavedLog();
    // The major version a share makes: above every version `service` lists, every one this
    // computer holds and the loaded one.
    int NextSharedMajor(const ServiceLine& service) const;
    // The upload of a share ended: lights down Share and Save unless the log changed meanwhile.
    void FinishShare(bool uploaded, const std::string& version, const std::string& fileName, int load);
    // Refuses, saying so, when a transfer runs; otherwise marks `transfer` as running ("The share
    // of log 4.0") and says so on the edit panel.
    bool StartTransfer(const std::string& transfer, const std::string& activity);
    void EndTransfer();
    // Says on the edit panel what the window waits for from the web service; "" for nothing.
    void SetServiceActivity(const std::string& activity);
    // The latest version's download ended: says so, then loads the newest local version, asking
    // again about unsaved edits when `editedMeanwhile`.
    void FinishLatestLogDownload(const LatestLogDownload& download, bool editedMeanwhile);
    // The load that ends a download of the latest version: the newest local log is read off the
    // window's thread, then switched to (asking again about edits made while it was read); a
    // failure shows "Download Error".
    void LoadDownloadedLog(const LatestLogDownload& download);
    // "Download Error": the download of the latest log failed for `reason`.
    void SayDownloadFailed(const std::string& reason);
    // The edits made on the loaded show so far (EditModel::edits).
    unsigned EditCount() const;
    // The version the loaded log holds; (0, 0) when none is loaded.
    LocalLogVersion LoadedLogVersion() const;
    // Throws, naming the folder and what to do before trying `retry` ("save") again, when the show
    // folder is gone.
    void RequireShowFolder(const std::string& retry) const;
    // Lights Share when the loaded log has something to share. A minor version above 0 lights it at
    // once; for an X.0 the line is checked off the window's thread (CheckLoadedLogLine) and Share
    // lights when the file stands Lacking or Clashing, by the rules of the start and Share, unless
    // another log was loaded or saved meanwhile. A service that gives no answer changes nothing.
    void LightShareIfLoadedLogNeedsIt();
    // At a show's start, with the service's list and the sums of the whole versions both hold
    // (asked off the window's thread): among copies of the loaded version loads the one
    // PreferredLogCopy chooses (unless the log has been edited meanwhile), lights Share when the
    // loaded log's X.0 is not the company's (unless Share is lit already), and says every local log
    // the company lacks and the copies it did not open (SayLogsNotOnTheService). Nothing happens
    // when another log was loaded or saved before the answer came. A service that did not answer
    // is asked again later (RetryLineCheck).
    void SettleStartingLog();
    // Once the start has settled which copy of its log's version opens: when the show folder holds
    // several, the sentence that says which opened and names every other; "" otherwise.
    std::string UnopenedLogCopies() const;
    // Says in one notice every local log the company lacks (`check`'s Lacking and Clashing logs),
    // with the steps that keep their edits, followed by `copies` (UnopenedLogCopies); only the
    // copies, titled as such, when the company lacks nothing.
    void SayLogsNotOnTheService(const LineCheck& check, const std::string& copies);
    // A start whose service did not answer asks again every serviceRetryInterval until it answers
    // once; then lights Share when the loaded log's X.0 is not the company's, and says what the
    // company lacks.
    void RetryLineCheck();

public:
    // How long a run begun without the service waits before asking it again (30 s).
    void SetServiceRetryInterval(std::chrono::milliseconds interval) { serviceRetryInterval = interval; }

private:
    // Runs `work` off the window's thread and `done` with its result on it (RunOffWindow, with
    // `failed` given what it throws), counted by WaitingForService.
    template <class Result>
    void AskService(const std::string& what, std::function<Result()> work, std::function<void(Result)> done,
                    std::function<void(const std::string&)> failed = {});
    // Loads `listedFile` of the show folder, or when none is given the first log file of that version.
    void LoadLocalVersion(const std::string& versionText, const std::string& listedFile);
    // Fetches the service's version off the window's thread and loads it; a local log of that version
    // with other bytes is kept, and the user asked, unless `existing` asks to replace the entries
    // `replaced` names. Refused, and said, while another transfer runs.
    void LoadServerVersion(const std::string& versionText,
                           vemo::networking::ExistingLog existing = vemo::networking::ExistingLog::Keep,
                           const std::vector<std::string>& replaced = {});
    // The service's version was fetched, or refused: loads it (asking again about unsaved edits when
    // `editedMeanwhile`), asks whether it may replace a local copy, or throws why it cannot. `replaced`
    // names the entries the fetch was to replace (LoadReplacingVersionFile).
    void LoadFetchedVersion(const std::string& versionText,
                            const ChangelogManagerController::ServiceVersionFetch& fetched,
                            const std::vector<std::string>& replaced, bool editedMeanwhile);
    // Loads a log file of the show folder by name, or as read already; the log as loaded has
    // nothing to save.
    void LoadVersionFile(const std::string& fileName);
    void LoadVersionFile(ChangelogRead read);
    void LoadedVersionFile();
    // Runs a load of an event-log manager's choice; a failure shows "Loading Edits Failed".
    void LoadChosenVersion(const std::function<void()>& load);
    // The show folder keeps another log of the service version `versionText`: asks whether the
    // service's may replace it, naming each entry of `replaced` (the loaded log as such), and on Yes
    // fetches and loads it, removing exactly those once the service's copy has opened; otherwise
    // everything stays. `kept` says what the show folder holds of that version instead (after "on
    // this computer"); `serviceCopyLoads` false says that the service's copy is the damaged side.
    void AskToReplaceLocalVersion(const std::string& versionText, const std::string& kept,
                                  const std::vector<std::string>& replaced, bool serviceCopyLoads);
    // Loads the file a Replace of the entries `replaced` stored; when that fails and the loaded log's
    // file was among them, the log in memory is marked as holding unsaved edits.
    void LoadReplacingVersionFile(const std::string& fileName, const std::vector<std::string>& replaced);
    // Runs `switchVersion` at once while the log holds no unsaved edits; otherwise asks first and
    // runs it after the answer: once saved, without saving, or not at all.
    void SwitchVersion(std::function<void()> switchVersion);
    // Switches to the version of a row of the event-log manager's local or server list; failures
    // show "Loading Edits Failed" and leave the window open.
    void ChooseVersion(int index, bool fromServer);
    void HideChangelogManager();
    // Makes the event-log manager's controller and its hidden window, wired to this window.
    void MakeChangelogManager();
    void ReleaseChangelogManager();
    // Makes the manager at the start; a failure is written to standard error and left for the
    // first opening to say.
    void PrepareChangelogManager();

    std::shared_ptr<UnsavedChangesPrompt> switchPrompt;
    std::shared_ptr<QuestionPrompt> replacePrompt;
    std::shared_ptr<QuestionPrompt> sharePrompt;
    std::chrono::milliseconds serviceRetryInterval{30000};
    // A run begun without the service has yet to hear from it.
    bool serviceUnheard = false;
    // Counts the logs loaded, so that a late answer about one is not taken for another's.
    int logLoads = 0;
    // The transfer that runs; "" for none.
    std::string runningTransfer;
    // Service work started here that has not ended.
    int serviceWork = 0;

private slots:
    void onOscOutgoingNotification();

private:
    void ConstructInOrder();
    void RegisterNotifications();
    // A server with this controller's OSC command handlers, bound to `port`; throws as
    // osc::OscServer::Start does.
    std::unique_ptr<osc::OscServer> BindOscServer(int port);
    // The engine sends to the listen port and processes OSC from the moment a server listens.
    void onOscListening();
    // Says in the "OSC Server Error" dialog that remote control is off, in place of what it said
    // before; WithdrawOscOff closes that dialog once remote control listens.
    void ShowOscOff(std::string message);
    void WithdrawOscOff();
    // The OSC Manager, when open, says whether remote control listens.
    void ShowOscState();
    // Lights the banner's OSC lamp for a received message.
    void HighlightOscNotice();
    // The OSC lamp says which senders' commands were dropped, how many and since when.
    void ShowOscDrops(const QString& sender, const QString& message);
    void ApplyGeneralSettings();
    void TearDownShow();
    void OpenShow(const std::filesystem::path& folder, const ShowRecord& record);
    // Stops notifications and fade completions reaching this controller, then stops and shuts the
    // engine down (errors swallowed), takes the engine from the cue sender and deletes the timeline.
    void StopEngineForRelease() noexcept;
    // Runs one transport step; a std::exception becomes a "Playback Error" dialog.
    void Guarded(const std::function<void()>& step);
    // Runs the engine call that starts playback, then sends the OSC cues held while stopped, ahead of
    // every cue the start made the engine send.
    void StartPlayback(const std::function<void()>& engineCall);
    // A fade completion for the engine's thread: emits FadeComplete(gotoNextSong) while this
    // controller lives, then runs `after` on the GUI thread.
    std::function<void()> FadeCompletion(bool gotoNextSong, bool stopAfter);
    void HandleFlowControl(int value, const QString& text);
    void HandleSongLoaded(const QString& songNumber);
    void InvokeOnBanner(const char* function);
    QObject* RootItem(const char* property);
    void SetRootProperty(const char* name, const QVariant& value);

    // One kind of edit tool: the member that holds it, its closing signal and the slot releasing it.
    template <class Tool>
    struct ToolKind;
    // Makes a tool of the kind anew (replacing the held one), lets `open` fill and show it, wires
    // its window and connects its closing (with `followChanges`, also its changes). A failure is
    // shown, and the new tool released. True when the tool is open.
    template <class Tool>
    bool OpenTool(const std::function<void(Tool&)>& open, bool followChanges);
    // Opens the tool of the kind on an existing event; nothing for a null event.
    template <class Tool>
    void OpenToolForEdit(cmn::VemoEvent* event, const std::function<void(Tool&, cmn::VemoEvent*)>& edit);
    template <class Tool>
    void ReleaseTool();
    // Every tool and manager window goes, before what they hold on to.
    void ReleaseToolsAndWindows() noexcept;
    TL::BarsBeats BarBeatAt(int tick) const;
    void ShowClickNotice();
    // Replaces the held window with a new one made by `make`, connects it with `wire` and shows it.
    // A failure is shown and releases the new window.
    template <class Window>
    void ShowManagerWindow(std::unique_ptr<Window>& held, const std::function<std::unique_ptr<Window>()>& make,
                           const std::function<void(Window&)>& wire);
    // Runs one step of a window or relay; a std::exception becomes an "Error" dialog.
    void WindowStep(const std::function<void()>& step);
    // Adds or removes an output path in the engine and marks the event log changed.
    void ChangeOutputPath(void (Interface::*change)(const CL::OutputPath&), const CL::OutputPath& path);

    std::atomic<bool> wiringEnabled{false};
    PlayerFactory* factory;
    DialogQueue dialogs;
    std::shared_ptr<Interface> player;
    std::shared_ptr<ShowManager> showManager;
    std::unique_ptr<osc::OscListener> oscListener;
    std::chrono::steady_clock::time_point oscNoticeShown;
    // What was last said of each sender whose commands were dropped, by sender.
    std::map<QString, QString> oscDrops;
    // What the "OSC Server Error" dialog says of remote control being off; empty when it says nothing.
    std::string oscOffMessage;
    std::shared_ptr<ChangelogManagerController> changelogManager;
    std::shared_ptr<ShowRecordStore> showRecords;
    std::shared_ptr<OutputPathsManagerController> outputPathsController;
    std::unique_ptr<AboutWindowController> aboutController;
    std::unique_ptr<AmbientSFXToolController> ambientSfxTool;
    std::unique_ptr<AudioManagerController> audioManager;
    std::unique_ptr<CaesuraToolController> caesuraTool;
    std::unique_ptr<ClickToolController> clickTool;
    std::unique_ptr<CutToolController> cutTool;
    std::unique_ptr<EditController> editController;
    std::unique_ptr<MarkerToolController> markerTool;
    std::unique_ptr<MidiManagerController> midiManager;
    std::unique_ptr<MixerController> mixerController;
    std::unique_ptr<OscManagerController> oscManager;
    std::unique_ptr<OscToolController> oscTool;
    std::unique_ptr<PrimarySFXToolController> primarySfxTool;
    std::unique_ptr<RepeatToolController> repeatTool;
    std::unique_ptr<ResponsiveMenuController> menuController;
    std::unique_ptr<ScoreViewController> scoreController;
    std::unique_ptr<SfxManagerToolController> sfxManager;
    std::unique_ptr<SkipToolController> skipTool;
    std::unique_ptr<TempoToolController> tempoTool;
    std::unique_ptr<TimelineController> timelineController;
    std::unique_ptr<TransposeToolController> transposeTool;
    std::unique_ptr<VampToolController> vampTool;
    std::string showFolder;
    std::string dataDirectory;
    notify::EventObserver observer;
    Permissions permissions;
    osc::OscSettings oscSettings;
    std::shared_ptr<VemoPlayerOscCallback> oscCallback;
    std::shared_ptr<AppSettings> settings;
    QString showName;
    HeldOscCues pendingOscCommands;

private:
    // The signal wiring: each connection exists once however often it runs.
    void ConnectRootSignals(QObject& root);
    void ConnectReportsToRoot(QObject& root);
    void ConnectEditController();
    void ConnectMenu();
    // The sound-effect manager's list changes reach the edit views through one connection per
    // manager object.
    void ConnectSoundEffectChanges();
    void ReloadAfterSoundEffectChange();

    QPointer<QObject> soundEffectsWiredTo;
};

template <class Result>
inline void MusicalMainController::AskService(const std::string& what, std::function<Result()> work,
                                              std::function<void(Result)> done,
                                              std::function<void(const std::string&)> failed)
{
    ++serviceWork;
    std::function<void(const std::string&)> failedHere;
    if (failed) {
        failedHere = [this, failed = std::move(failed)](const std::string& failure) {
            --serviceWork;
            failed(failure);
            emit ServiceAnswered();
        };
    }
    RunOffWindow<Result>(
        this, what, std::move(work),
        [this, done = std::move(done)](Result result) {
            --serviceWork;
            done(std::move(result));
            emit ServiceAnswered();
        },
        std::move(failedHere));
}

} // namespace vemo::qt
