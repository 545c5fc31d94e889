/*
 * Builds the MIDI window and keeps it in step with the player. The constructor makes one command
 * row per player command name. Each row is seeded with any learned assignment and with the
 * command's learning state, and each row's `error` signal is relayed through this controller. The
 * constructor then fills the source list and applies the source name saved in the app settings.
 * After that, the owner calls MidiLearned and MidiUnlearned, which look up a row by command id.
 * Source picks in the document arrive at onSourceSelected_, which applies the source to the player
 * and stores its name in the app settings.
 */
#include "windows/midi_manager_controller.h"

#include <QStringList>
#include <QUrl>

#include <string>

namespace vemo::qt {
namespace {

const QUrl kDocument("qrc:/qt/qml/com/quorvane/musical_ui/qml/MidiManager.qml");
// Leads the engine's reason why the source it opened is not kept in its settings file.
const std::string kSourceNotKept = "The MIDI source was applied, but ";

} // namespace

MidiManagerController::MidiManagerController(QQmlEngine* engine, std::shared_ptr<ShowManager> showManager,
                                             std::shared_ptr<AppSettings> settings, QObject* parent)
    : QmlController(engine, kDocument, parent, true, {})
    , showManager(std::move(showManager))
    , settings(std::move(settings))
{
    // Without a document nothing is built: there are no rows, no source list and no source
    // applied.
    QObject* root = QmlObject();
    if (root == nullptr) {
        return;
    }
    const std::shared_ptr<Interface> player = this->showManager->GetPlayer();
    const auto names = player->GetCommandNames();
    const auto learnedCommands = player->GetLearnedCommands();
    auto* column = root->property("commandColumnObject").value<QObject*>();
    for (const auto& [id, name] : names) {
        bool learned = false;
        int status = -1;
        int channel = -1;
        int note = -1;
        // A command with no learned entry keeps -1 for status, channel and note, which the row
        // treats as not chosen.
        if (const auto found = learnedCommands.find(id); found != learnedCommands.end()) {
            learned = true;
            status = found->second.status;
            channel = found->second.channel;
            note = found->second.note;
        }
        const bool learning = player->IsMidiCommandLearning(id);
        rows.push_back(std::make_unique<MidiManagerCommandController>(engine, this->showManager, id,
            QString::fromStdString(name), learned, learning, status, channel, note, column));
        // Each row's error is relayed through this controller's own signal, so the opener's single
        // connection covers every row.
        connect(rows.back().get(), &QmlController::error, this, &QmlController::error);
    }
    // UniqueConnection stops a second connection from being added if this same pair is connected
    // again.
    connect(root, SIGNAL(sourceSelected(int)), this, SLOT(onSourceSelected_(int)), Qt::UniqueConnection);

    QStringList sourceNames;
    for (const midi::MidiEndPoint& source : player->GetMidiSources()) {
        sourceNames << QString::fromStdString(source.GetSourceName());
    }
    root->setProperty("sourceModel", sourceNames);
    // The saved source is applied before the check below, so a source the player accepts is then
    // shown as selected and connected.
    ApplySavedSource(sourceNames);
    if (player->HasMidiSource()) {
        root->setProperty("sourceIndex", static_cast<int>(player->GetConnectedSourceIndex()));
        SetSourceStatus(true);
    }
}

MidiManagerController::~MidiManagerController()
{
    rows.clear();
    settings.reset();
    showManager.reset();
}

void MidiManagerController::ApplySavedSource(const QStringList& sourceNames)
{
    if (sourceNames.isEmpty()) {
        return;
    }
    // indexOf returns -1 for a saved name that is no longer listed, and max turns that into 0. For
    // example, a saved "B" with sources ["A", "C"] selects and applies "A".
    const int index = std::max(0, static_cast<int>(sourceNames.indexOf(settings->currentMidiSourceName)));
    QmlObject()->setProperty("sourceIndex", index);
    // The window opens all the same. Its opener connects `error` once it is built: the reason goes
    // out from the event loop.
    RunReporting([&] { showManager->GetPlayer()->SetMidiSource(index); }, [this](const std::string& reason) {
        // The message is built by value inside the queued lambda, because `reason` does not
        // outlive this handler.
        QMetaObject::invokeMethod(
            this, [this, message = kSourceNotKept + reason] { emit error(message, kMidiManagerErrorTitle); },
            Qt::QueuedConnection);
    });
}

int MidiManagerController::RowIndex(int commandId) const
{
    // This is a linear search over the rows, and -1 means the command has no row.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i]->CommandId() == commandId) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void MidiManagerController::SetSourceStatus(bool connected)
{
    QmlObject()->setProperty("sourceStatus", connected);
}

void MidiManagerController::MidiLearned(int commandId, int midiStatus, int channel, int note)
{
    const int row = RowIndex(commandId);
    if (row < 0) {
        return;
    }
    MidiManagerCommandController& command = *rows[static_cast<std::size_t>(row)];
    // learned true and learning false re-enable the row that onLearnClicked_ disabled, and the
    // write happens inside initializing.
    command.SetInitializing(true);
    command.SetCommandState(midiStatus, channel, note, true, false, true);
    command.SetInitializing(false);
}

void MidiManagerController::MidiUnlearned(int commandId)
{
    const int row = RowIndex(commandId);
    if (row >= 0) {
        // ClearCommand only resets the row's display and does not call the player.
        rows[static_cast<std::size_t>(row)]->ClearCommand();
    }
}

void MidiManagerController::onSourceSelected_(int index)
{
    const std::shared_ptr<Interface> player = showManager->GetPlayer();
    // `saved` is false both when the player refused the source and when it opened the source but
    // could not store it. The condition below tells these cases apart by asking whether `index` is
    // now the connected source.
    const bool saved = Guard(kMidiManagerErrorTitle, kSourceNotKept, [&] { player->SetMidiSource(index); });
    QObject* root = QmlObject();
    // A source the engine opened but could not keep in its settings is still the one in use: the
    // general settings learn it too, so that reopening this window shows and applies it again.
    if (root == nullptr || (!saved && !(player->HasMidiSource() && player->GetConnectedSourceIndex() == index))) {
        return;
    }
    const QStringList names = root->property("sourceModel").toStringList();
    // The pick is checked against the list the document shows, so an index out of that range
    // leaves the settings unchanged.
    if (index >= 0 && index < names.size()) {
        settings->currentMidiSourceName = names[index];
        // When the engine's settings failed, that was said already: the pick lasts until the program ends.
        if (!settings->Save() && saved) {
            emit error("The MIDI source is in use, but the general settings could not be written: the next start "
                       "will not choose it.",
                       "MIDI Settings Failed to Save");
        }
    }
}

} // namespace vemo::qt
