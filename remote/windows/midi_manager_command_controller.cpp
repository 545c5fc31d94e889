/*
 * Drives one command row of the MIDI window. The constructor fills the row's status list from the
 * player's allowed command statuses, writes the initial status, channel and note into the QML
 * document, and then connects the document's signals to the slots. Each edit in the document
 * updates the cached field. Once status, channel and note are all non-negative, the triple goes to
 * the player. If the player refuses it, a queued call redisplays what the player holds. Writes
 * made by the controller are wrapped in the document's `initializing` property set true and then
 * false, and the learn button keeps the row disabled while the player learns.
 */
#include "windows/midi_manager_command_controller.h"

#include <vemo_core/std_midi.h>

#include <QUrl>

#include <algorithm>

namespace vemo::qt {
namespace {

const QUrl kDocument("qrc:/qt/qml/com/quorvane/musical_ui/qml/MidiManagerCommand.qml");

// The status's name, or its value in hex ("0xF0") for a status without one.
QString StatusName(int status)
{
    // The cast keeps only the low eight bits, so both the name lookup and the hex fallback work on
    // that byte.
    const auto byte = static_cast<UInt8>(status);
    const auto found = std_midi::sb::status_names.find(byte);
    if (found != std_midi::sb::status_names.end()) {
        return QString::fromStdString(found->second);
    }
    // QString::number gives lower-case digits without padding, so they are upper-cased and padded
    // to two. For example, 10 becomes "a", then "A", then "0A", and the result is "0x0A".
    return "0x" + QString::number(byte, 16).toUpper().rightJustified(2, '0');
}

} // namespace

MidiManagerCommandController::MidiManagerCommandController(QQmlEngine* engine, std::shared_ptr<ShowManager> showManager,
                                                           int commandId, const QString& commandName, bool learned,
                                                           bool learning, int status, int channel, int note,
                                                           QObject* parent)
    : QmlController(engine, kDocument, parent, true, {})
    , showManager(std::move(showManager))
    , commandId(commandId)
    , channel(channel)
    , note(note)
    , status(status)
{
    SetDocumentProperty("commandName", commandName);
    statusModel = std::make_unique<StringValueListModel>();
    // The model rows follow the player's allowed-status order, which is the same order StatusIndex
    // searches, so the index StatusIndex returns is the status's row in this model.
    for (const int allowed : this->showManager->GetPlayer()->GetAllowedCommandStatuses()) {
        statusModel->Append({StatusName(allowed), allowed});
    }
    SetDocumentProperty("midiStatusModel", QVariant::fromValue<QObject*>(statusModel.get()));
    // The initial state is written inside initializing. The trailing `true` enables the row first,
    // and SetLearning then disables it again if the command is learning.
    SetInitializing(true);
    SetCommandState(status, channel, note, learned, learning, true);
    SetInitializing(false);
    // Without a root object no signals are connected, and every setter quietly writes nothing.
    if (QObject* root = QmlObject()) {
        // The string-based SIGNAL/SLOT names are resolved at run time, so they must match the QML
        // signal signatures exactly.
        connect(root, SIGNAL(learnClicked()), this, SLOT(onLearnClicked_()));
        connect(root, SIGNAL(midiStatusChanged(int)), this, SLOT(onMidiStatusChanged_(int)));
        connect(root, SIGNAL(noteChanged(int)), this, SLOT(onNoteChanged_(int)));
        connect(root, SIGNAL(channelChanged(int)), this, SLOT(onChannelChanged_(int)));
    }
}

MidiManagerCommandController::~MidiManagerCommandController()
{
    // The row outlives this controller until its deferred deletion: it must not show a dead model.
    SetDocumentProperty("midiStatusModel", QVariant::fromValue<QObject*>(nullptr));
    showManager.reset();
    statusModel.reset();
}

// Every setter goes through this method, so all writes are dropped when the document failed to
// load.
void MidiManagerCommandController::SetDocumentProperty(const char* name, const QVariant& value)
{
    if (QObject* root = QmlObject()) {
        root->setProperty(name, value);
    }
}

void MidiManagerCommandController::SetInitializing(bool initializing)
{
    SetDocumentProperty("initializing", initializing);
}

void MidiManagerCommandController::SetChannel(int channel)
{
    SetDocumentProperty("channelIndex", channel);
    // The cached value, not the document, is what SendMidiCommand checks and sends.
    this->channel = channel;
}

void MidiManagerCommandController::SetNote(int note)
{
    SetDocumentProperty("midiNoteIndex", note);
    this->note = note;
}

void MidiManagerCommandController::SetLearned(bool learned)
{
    SetDocumentProperty("learnedCommand", learned);
}

void MidiManagerCommandController::SetEnabled(bool enabled)
{
    SetDocumentProperty("enabledCommand", enabled);
}

void MidiManagerCommandController::SetLearning(bool learning)
{
    // Learning and enabled are tied, so a row that is learning is never enabled.
    SetEnabled(!learning);
    SetDocumentProperty("learningCommand", learning);
}

void MidiManagerCommandController::SetStatus(int status)
{
    // The document receives a list row, not the status byte itself.
    SetDocumentProperty("midiStatusIndex", StatusIndex(status));
    this->status = status;
}

void MidiManagerCommandController::SetCommandState(int status, int channel, int note, bool learned, bool learning,
                                                   bool enabled)
{
    SetChannel(channel);
    SetNote(note);
    SetLearned(learned);
    SetEnabled(enabled);
    // SetLearning runs after SetEnabled, so `learning` true overrides an `enabled` of true.
    SetLearning(learning);
    SetStatus(status);
}

void MidiManagerCommandController::ClearCommand()
{
    SetInitializing(true);
    // -1 marks status, channel and note as not chosen, and SendMidiCommand skips any triple with a
    // negative part.
    SetCommandState(-1, -1, -1, false, false, true);
    SetInitializing(false);
}

int MidiManagerCommandController::StatusIndex(int status) const
{
    const std::vector<int> statuses = showManager->GetPlayer()->GetAllowedCommandStatuses();
    // find returns end() for a missing status, so the result is the list size. For example, with
    // allowed statuses [0x80, 0x90], 0x90 gives 1, while -1 gives 2, one past the last row.
    return static_cast<int>(std::find(statuses.begin(), statuses.end(), status) - statuses.begin());
}

void MidiManagerCommandController::SendMidiCommand()
{
    // A row with any part still at -1 is incomplete, so nothing is sent.
    if (channel < 0 || note < 0 || status < 0) {
        return;
    }
    const bool assigned = Guard(kMidiManagerErrorTitle, "The MIDI message could not be assigned: ", [this] {
        showManager->GetPlayer()->SetMidiCommand(static_cast<UInt8>(commandId), static_cast<UInt8>(status),
                                                 static_cast<UInt8>(channel), static_cast<UInt8>(note));
    });
    if (!assigned) {
        // Once the pick has reached the document, which writes the picked entry after it reports it.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // This Guard runs inside the queued call, so a failure to read the stored command
                // is reported from the event loop rather than from the edit's slot.
                Guard(kMidiManagerErrorTitle, "The MIDI message in use could not be shown: ",
                      [this] { ShowStoredCommand(); });
            },
            Qt::QueuedConnection);
    }
}

void MidiManagerCommandController::ShowStoredCommand()
{
    const auto learned = showManager->GetPlayer()->GetLearnedCommands();
    // The lookup uses the same UInt8 key as SetMidiCommand. A command with no entry is cleared
    // instead of being left showing the refused pick.
    const auto stored = learned.find(static_cast<UInt8>(commandId));
    if (stored == learned.end()) {
        ClearCommand();
        return;
    }
    // Only status, channel and note are rewritten, while learned, learning and enabled keep their
    // current document values.
    SetInitializing(true);
    SetStatus(stored->second.status);
    SetChannel(stored->second.channel);
    SetNote(stored->second.note);
    SetInitializing(false);
}

void MidiManagerCommandController::onMidiStatusChanged_(int status)
{
    // Only the cache changes here, because the document already shows the edit.
    this->status = status;
    SendMidiCommand();
}

void MidiManagerCommandController::onChannelChanged_(int channel)
{
    this->channel = channel;
    SendMidiCommand();
}

void MidiManagerCommandController::onNoteChanged_(int note)
{
    this->note = note;
    SendMidiCommand();
}

void MidiManagerCommandController::onLearnClicked_()
{
    // The row is disabled before the call. If the call fails, the row is turned back on. On
    // success it stays disabled until the owning window calls SetCommandState through MidiLearned,
    // or ClearCommand through MidiUnlearned.
    SetLearning(true);
    const bool learning = Guard(kMidiManagerErrorTitle, "The MIDI message could not be learned: ", [this] {
        showManager->GetPlayer()->LearnMidiCommand(static_cast<UInt8>(commandId));
    });
    if (!learning) {
        SetLearning(false);
    }
}

} // namespace vemo::qt
