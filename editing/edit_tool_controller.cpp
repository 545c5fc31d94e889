/*
 * Drives one QML edit-tool window that adds or edits a change-log event of the kind in `code`. The
 * constructor pins the player's current song and builds a bar list from its bars and beats.
 * OpenForNew or OpenForEdit fills the bar and beat pickers and shows the window. As the user picks
 * a bar and beat, the window gets a suggested event id and in-shift limits. A request becomes
 * ticks through RequestTicks and is applied by ApplyChange or AddEvent, which hand the edit to the
 * EditController only while both the player and the edit model are still on that song. Refusals go
 * to ReportEditFailure, or to stderr when there is no controller.
 */
#include "editing/edit_tool_controller.h"

#include "editing/edit_controller.h"
#include "timeline/document_access.h"

#include <QDebug>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <iostream>
#include <limits>

namespace vemo::qt {

namespace {

// Object names of the window's four bar and beat pickers; the destructor detaches the model from
// each of them.
const char* const kInputs[] = {"inBarInput", "inBeatInput", "outBarInput", "outBeatInput"};

// Row 0 may start inside its bar, so its beats are found by value (the last position holding the
// beat, else 0); in every other row beat b sits at position b - 1.
int BeatPosition(int row, const QList<uint>& beats, std::int32_t beat)
{
    // Example: row 0 holding beats [3, 4] and beat 4 gives position 1, and beat 2 (absent) gives
    // 0; in row 5, beat 3 gives 2 and beat 0 gives 0.
    if (row == 0) {
        const qsizetype found = beats.lastIndexOf(static_cast<uint>(beat));
        return found >= 0 ? static_cast<int>(found) : 0;
    }
    return beat > 0 ? beat - 1 : 0;
}

// Pickers take a variant list of ints, so each unsigned beat is converted; an empty bar gives an
// empty list.
QVariantList BeatChoices(const QList<uint>& beats)
{
    QVariantList choices;
    for (const uint beat : beats)
        choices.append(static_cast<int>(beat));
    return choices;
}

} // namespace

// The named QML document as a URL inside the application's resource tree.
QUrl ToolDocument(const char* name)
{
    return QUrl(QString("qrc:/qt/qml/com/quorvane/musical_ui/qml/") + name);
}

// Adds a possibly fractional or negative shift to a tick and clamps the result to the uint32
// range.
std::uint32_t ShiftedTick(std::uint32_t tick, double inShift)
{
    const double sum = static_cast<double>(tick) + inShift;
    // Negative, zero and NaN sums all give 0. Example: tick 100 with shift -150 gives 0, and with
    // shift 20.5 it gives 120 because the fraction is cut off.
    if (!(sum > 0.0))
        return 0;
    constexpr double kLast = std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(std::min(sum, kLast));
}

// The song is captured once here; OnToolSong compares every later edit against it.
EditToolController::EditToolController(QQmlEngine* qmlEngine, const QUrl& document, EditController* controller,
                                       std::shared_ptr<Interface> enginePlayer, char kindCode, QObject* parentWindow,
                                       bool barsFlag)
    : QmlController(qmlEngine, document, parentWindow, true, {})
    , player(std::move(enginePlayer))
    , editController(controller)
    , code(kindCode)
{
    song = player->GetCurrentSongNumber();
    const std::uint32_t minimumTick = player->GetCurrentStartTickIndex();
    const TL::TimelineSequence<TL::BarsBeats> barsBeats = player->GetBarsBeats(song, barsFlag);
    // Ticks before the current start tick are passed as the bar list's minimum, and the list keeps
    // its own copy of the bars and beats.
    barList = std::make_unique<BarListModel>(nullptr, &barsBeats, minimumTick);
    if (QObject* window = QmlObject()) {
        // Both signals go to one slot, so a change of either picker re-runs the id suggestion and
        // the AfterBarBeatChanged hook.
        ConnectWindow(window, SIGNAL(inBarChanged()), SLOT(inBarBeatChanged_()));
        ConnectWindow(window, SIGNAL(inBeatChanged()), SLOT(inBarBeatChanged_()));
    }
}

EditToolController::~EditToolController()
{
    // The window outlives the tool until its deferred delete: it must not keep reading the bar list.
    for (const char* name : kInputs) {
        if (QObject* input = WindowChild(name))
            input->setProperty("model", QVariant());
    }
}

// Runs a window request; a failure is shown to the user prefixed as a failed edit instead of
// escaping into the QML caller.
void EditToolController::RunRequest(const std::function<void()>& request)
{
    RunReporting(request, [this](const std::string& what) { Refuse("The edit could not be made: " + what); });
}

void EditToolController::Refuse(const std::string& message) const
{
    if (editController != nullptr)
        editController->ReportEditFailure(message);
    else
        std::cerr << message << std::endl;
}

// A failed connection clears documentConnected, and nothing in this class sets it back, so one
// missing signal marks the whole window.
void EditToolController::ConnectWindow(const QObject* sender, const char* signal, const char* method)
{
    if (!vemo::qt::ConnectDocument(sender, signal, this, method))
        documentConnected = false;
}

QObject* EditToolController::WindowChild(const char* objectName) const
{
    QObject* window = const_cast<EditToolController*>(this)->QmlObject();
    if (window == nullptr)
        return nullptr;
    // Items placed in a Quick window are found under its content item when the plain child search
    // misses them.
    if (QObject* child = window->findChild<QObject*>(objectName))
        return child;
    if (auto* quickWindow = qobject_cast<QQuickWindow*>(window))
        return quickWindow->contentItem()->findChild<QObject*>(objectName);
    return nullptr;
}

// `range` tools also rebuild the out-beat picker; single-point tools only listen for in-beat
// updates from the bar-and-beat panel.
void EditToolController::ConnectToolWindow(const char* changeRequest, const char* changeSlot,
                                           const char* createRequest, const char* createSlot, const char* closing,
                                           const char* closingSlot, bool range)
{
    QObject* window = QmlObject();
    if (window == nullptr)
        return;
    ConnectWindow(window, changeRequest, changeSlot);
    ConnectWindow(window, createRequest, createSlot);
    QObject* panel = WindowChild("barAndBeatPanel");
    ConnectWindow(panel, SIGNAL(inBeatInputUpdateRequest(QVariant)), SLOT(onInBeatInputUpdateRequest(QVariant)));
    if (range)
        ConnectWindow(panel, SIGNAL(outBeatInputUpdateRequest(QVariant)), SLOT(onOutBeatInputUpdateRequest(QVariant)));
    ConnectWindow(window, closing, closingSlot);
}

// Does nothing here; inBarBeatChanged_ calls it after each bar or beat pick it handles.
void EditToolController::AfterBarBeatChanged() {}

TL::BarsBeats EditToolController::EditRecordAt(std::uint32_t tick) const
{
    return player->GetBarBeatByTick(tick);
}

// Forwarding

bool EditToolController::OnToolSong(bool report) const
{
    // Both sources must agree. If the player moved to another song, or the edit model still shows
    // an older one, the window's bars would point at the wrong song.
    const bool same = player->GetCurrentSongNumber() == song && editController->GetEditModel()->currentSong == song;
    if (!same && report)
        Refuse("The song changed while this window was open, so nothing was changed.");
    return same;
}

bool EditToolController::Forward(const char* failure, const std::function<bool(EditController&)>& call) const
{
    // Unlike AddEvent and ApplyChange, this check is silent; an exception from the controller is
    // only logged and becomes false.
    if (editController == nullptr || !OnToolSong(false))
        return false;
    try {
        return call(*editController);
    } catch (const std::exception& error) {
        qDebug() << failure << error.what();
        return false;
    }
}

bool EditToolController::AddEvent(cmn::VemoEvent& event)
{
    // The song is checked here with a report, so the user learns why nothing was added before
    // Forward repeats the check quietly.
    if (editController == nullptr || !OnToolSong(true))
        return false;
    return Forward("Error adding event:", [&](EditController& controller) {
        controller.onVemoMakeEvent(event);
        // onVemoMakeEvent returns nothing, so success only means it did not throw.
        return true;
    });
}

bool EditToolController::EditEventStartEndValues(cmn::VemoEvent* event, std::uint32_t start, std::uint32_t end)
{
    // A null event returns false before anything is forwarded or checked.
    return event != nullptr && Forward("Error editing event:", [&](EditController& controller) {
        return controller.onVemoEditEventStartEndValues(*event, start, end);
    });
}

bool EditToolController::EditEventStringValue(cmn::VemoEvent* event, std::string value)
{
    return event != nullptr && Forward("Error editing event:", [&](EditController& controller) {
        return controller.onVemoEditEventStringValues(*event, value);
    });
}

bool EditToolController::EditEventIntValue(cmn::VemoEvent* event, int value)
{
    return event != nullptr && Forward("Error editing event:", [&](EditController& controller) {
        return controller.onVemoEditEventIntValues(*event, value);
    });
}

bool EditToolController::EditEventFloatValue(cmn::VemoEvent* event, float value)
{
    return event != nullptr && Forward("Error editing event:", [&](EditController& controller) {
        return controller.onVemoEditEventFloatValues(*event, value);
    });
}

bool EditToolController::EditEventSFXPropertyValues(cmn::VemoEvent* event, CL::SfxProperties properties)
{
    return event != nullptr && Forward("Error editing event: ", [&](EditController& controller) {
        return controller.EditEventSFXPropertyValues(*event, properties);
    });
}

bool EditToolController::EditEventOscPropertyValues(cmn::VemoEvent* event, CL::OscProperties properties)
{
    return event != nullptr && Forward("Error editing event: ", [&](EditController& controller) {
        return controller.EditEventOscPropertyValues(*event, properties);
    });
}

// Inputs

void EditToolController::SetInput(const char* objectName, const QVariant& model, int currentIndex)
{
    // A missing picker is skipped. currentIndex is written after the model so that it indexes the
    // new list.
    QObject* input = WindowChild(objectName);
    if (input == nullptr)
        return;
    input->setProperty("model", model);
    input->setProperty("currentIndex", currentIndex);
}

int EditToolController::BarRowOf(const TL::BarsBeats& record) const
{
    // Callers treat a negative row as a bar not present in the list.
    return barList->RowOf(QString::fromStdString(record.bar_number()));
}

void EditToolController::SetBarInputs(const TL::BarsBeats& start, const TL::BarsBeats& end)
{
    const QVariant model = QVariant::fromValue<QObject*>(barList.get());
    // Both bar pickers share the one bar list model; a bar that is not found selects row 0.
    SetInput("inBarInput", model, std::max(BarRowOf(start), 0));
    SetInput("outBarInput", model, std::max(BarRowOf(end), 0));
}

void EditToolController::SetBeatInputs(const TL::BarsBeats& start, const TL::BarsBeats& end)
{
    const int s = BarRowOf(start);
    const int e = BarRowOf(end);
    const auto beatsOf = [this](int row) { return barList->getBeats(row).value<QList<uint>>(); };
    // An unknown start bar puts row 0's beats in both pickers at their first entry.
    if (s < 0) {
        const QVariantList first = BeatChoices(beatsOf(0));
        SetInput("inBeatInput", first, 0);
        SetInput("outBeatInput", first, 0);
        return;
    }
    const QList<uint> inBeats = beatsOf(s);
    const int inIndex = BeatPosition(s, inBeats, start.beat);
    SetInput("inBeatInput", BeatChoices(inBeats), inIndex);
    // An end bar before the start bar makes the out picker copy the in picker's beats and index.
    // Example: start in row 3 on beat 2 and end in row 1 give both pickers row 3's beats at index
    // 1.
    if (s > 0 && e < s) {
        SetInput("outBeatInput", BeatChoices(inBeats), inIndex);
        return;
    }
    // An unknown end bar falls back to row 0.
    const int outRow = e > 0 ? e : 0;
    const QList<uint> outBeats = beatsOf(outRow);
    SetInput("outBeatInput", BeatChoices(outBeats), BeatPosition(outRow, outBeats, end.beat));
}

// Only the model is replaced; the picker's current index is left as the panel has it.
void EditToolController::SetBeatModel(int row, bool inInput)
{
    QObject* input = WindowChild(inInput ? "inBeatInput" : "outBeatInput");
    if (input != nullptr)
        input->setProperty("model", BeatChoices(barList->getBeats(row).value<QList<uint>>()));
}

// The panel sends the newly chosen bar row, and the beat picker is refilled with that bar's beats.
void EditToolController::onInBeatInputUpdateRequest(QVariant index)
{
    SetBeatModel(index.toInt(), true);
}

void EditToolController::onOutBeatInputUpdateRequest(QVariant index)
{
    SetBeatModel(index.toInt(), false);
}

void EditToolController::inBarBeatChanged_()
{
    const auto refuse = [this](const std::string& what) {
        Refuse("The window could not follow the chosen beat: " + what);
    };
    RunReporting([this] {
        QObject* window = QmlObject();
        QObject* inBar = WindowChild("inBarInput");
        QObject* inBeat = WindowChild("inBeatInput");
        if (window == nullptr || inBar == nullptr || inBeat == nullptr)
            return;
        // An empty bar text means no bar is chosen yet, so there is no tick to work from.
        if (inBar->property("displayText").toString().isEmpty())
            return;
        const int row = inBar->property("currentIndex").toInt();
        const int beatIndex = inBeat->property("currentIndex").toInt();
        // Indices outside the bar list or the bar's beats are ignored silently, because pickers
        // can briefly hold stale indices while their models change.
        if (row < 0 || beatIndex < 0 || row >= barList->rowCount())
            return;
        const QString bar = barList->BarAt(row);
        const QList<uint> beats = barList->getBeats(row).value<QList<uint>>();
        if (beatIndex >= beats.size())
            return;
        const std::uint32_t tick = barList->getTime(bar.toStdString(), static_cast<int>(beats[beatIndex])).toUInt();
        // Only a new event gets a suggested id at the picked tick for this tool's kind; an edited
        // event keeps the id that OpenForEdit wrote.
        if (!window->property("isEdit").toBool()) {
            if (CL::Editor* editor = player->GetChangeLogEditor()) {
                const std::string id = editor->GetSuggestedEventIdAtTick(tick, static_cast<UInt8>(code));
                window->setProperty("eventId", QString::fromStdString(id));
            }
        }
        AfterBarBeatChanged();
    }, refuse);
}

// Window values

void EditToolController::SetIntValue(std::uint32_t value)
{
    if (QObject* window = QmlObject()) {
        // The same number goes to both properties that the tool windows read.
        window->setProperty("intValue", static_cast<int>(value));
        window->setProperty("value", static_cast<int>(value));
    }
}

void EditToolController::SetStrValue(const std::string& value)
{
    if (QObject* window = QmlObject())
        window->setProperty("strValue", QString::fromStdString(value));
}

void EditToolController::SetInShiftMin(int minimumStartTick)
{
    QObject* window = QmlObject();
    if (window == nullptr)
        return;
    // Computed in 64 bits so that a minimum below the leading tick gives a negative distance, not
    // a wrapped one. Example: leading tick 480 and minimum 600 give 120; the minimum counts only
    // when the list holds a leading entry.
    const std::int64_t distance = std::int64_t{minimumStartTick} - barList->LeadingTick();
    window->setProperty("inShiftMin", barList->HoldsLeadingEntry() && distance > 0 ? static_cast<int>(distance) : 0);
}

void EditToolController::ApplyInShiftLimits()
{
    QObject* window = QmlObject();
    QObject* inBar = WindowChild("inBarInput");
    QObject* inBeat = WindowChild("inBeatInput");
    if (window == nullptr || inBar == nullptr || inBeat == nullptr)
        return;
    const int row = inBar->property("currentIndex").toInt();
    const int beatIndex = inBeat->property("currentIndex").toInt();
    // Without a valid bar and beat the shift is switched off; a beat index past the bar's beats
    // leaves all shift properties unchanged.
    if (row < 0 || beatIndex < 0 || row >= barList->rowCount()) {
        window->setProperty("inShiftEnabled", false);
        return;
    }
    const QString bar = barList->BarAt(row);
    const QList<uint> beats = barList->getBeats(row).value<QList<uint>>();
    if (beatIndex >= beats.size())
        return;
    const uint beat = beats[beatIndex];
    const std::uint32_t tick = barList->getTime(bar.toStdString(), static_cast<int>(beat)).toUInt();
    // The player reports how far the event may shift after this bar and beat; zero disables the
    // shift control.
    const std::uint32_t available = player->GetAvailableShiftAfterBarBeat(tick, true);
    window->setProperty("inShiftMax", static_cast<int>(available));
    window->setProperty("inShiftEnabled", available != 0);
    const bool leading = barList->HoldsLeadingEntry() && bar == barList->LeadingBar() && beat == barList->LeadingBeat();
    // Only the leading bar and beat gets a forced minimum shift, enough to reach minStartTick.
    // Example: leading tick 960 and minStartTick 1000 give a minimum and value of 40.
    const int shift = leading && minStartTick > barList->LeadingTick()
                          ? static_cast<int>(minStartTick - barList->LeadingTick())
                          : 0;
    // The slider clamps its value to the range it has when the value is written: limits first.
    window->setProperty("inShiftMin", shift);
    window->setProperty("inShift", shift);
}

void EditToolController::SetSfxProperties(const CL::SfxProperties& properties)
{
    QObject* window = QmlObject();
    if (window == nullptr)
        return;
    window->setProperty("name", QString::fromStdString(properties.name()));
    window->setProperty("effectIdIndex", QString::number(properties.effectIdIndex()));
    // Fractions are shown as percentages with at most 6 significant digits, so 0.75 is written as
    // 75.
    window->setProperty("volume", QString::number(properties.volume() * 100, 'g', 6));
    window->setProperty("pan", QString::number(properties.pan() * 100, 'g', 6));
    window->setProperty("reverb", QString::number(properties.reverb() * 100, 'g', 6));
    // The output path is passed by name, and the window's own function picks the matching index.
    QMetaObject::invokeMethod(window, "setOutputPathIndexFromName",
                              Q_ARG(QVariant, QString::fromStdString(properties.outputPath())));
}

// Opening and requests

void EditToolController::OpenForNew(const TL::BarsBeats& start, const TL::BarsBeats& end)
{
    QObject* window = QmlObject();
    if (window == nullptr)
        return;
    // The pickers are filled before the window becomes visible, so it never shows empty choices.
    SetBarInputs(start, end);
    SetBeatInputs(start, end);
    window->setProperty("visible", true);
}

void EditToolController::OpenForEdit(const cmn::VemoEvent* event, const PutValue& putValue)
{
    QObject* window = QmlObject();
    if (window == nullptr || event == nullptr)
        return;
    // isEdit is set before the pickers are filled, so bar and beat changes handled during filling
    // do not replace the event id with a suggested one.
    window->setProperty("isEdit", true);
    const TL::BarsBeats start = EditRecordAt(event->start());
    // An unpaired event has no end of its own, and its start is shown in both bar and beat pairs.
    const TL::BarsBeats end = event->IsPairedEvent() ? EditRecordAt(event->end()) : start;
    SetBarInputs(start, end);
    SetBeatInputs(start, end);
    if (putValue)
        putValue(start);
    window->setProperty("eventId", QString::fromStdString(event->EventId()));
    window->setProperty("visible", true);
    // A copy is kept, and ApplyChange moves that copy instead of the caller's event.
    editedEvent = CL::CopyVemoEvent(*event);
}

std::optional<std::pair<std::uint32_t, std::uint32_t>> EditToolController::RequestTicks(const QVariant& startBar,
                                                                                      const QVariant& startBeat,
                                                                                      const QVariant& endBar,
                                                                                      const QVariant& endBeat)
{
    // Empty bar text means the song has no bars, so no ticks are returned.
    if (startBar.toString().isEmpty() || endBar.toString().isEmpty()) {
        Refuse("This song has no bars to place the event on.");
        return std::nullopt;
    }
    std::uint32_t start = barList->getTime(startBar.toString().toStdString(), startBeat.toInt()).toUInt();
    const std::uint32_t end = barList->getTime(endBar.toString().toStdString(), endBeat.toInt()).toUInt();
    // Only the start is raised to the current start tick; the end is used as the list gives it.
    // Example: start 200 and start tick 480 give 480.
    start = std::max(start, player->GetCurrentStartTickIndex());
    return std::make_pair(start, end);
}

bool EditToolController::ApplyChange(std::uint32_t start, std::uint32_t end, const std::function<void()>& valueStep)
{
    if (editController == nullptr || !OnToolSong(true))
        return false;
    // Fails without forwarding when no event was opened for edit.
    const bool moved = EditEventStartEndValues(editedEvent.get(), start, end);
    // The value step runs even when the move failed, and valuesUpdated is emitted either way; only
    // the move's result is returned.
    if (valueStep)
        valueStep();
    emit valuesUpdated();
    return moved;
}

std::string EditToolController::WindowEventId() const
{
    QObject* window = const_cast<EditToolController*>(this)->QmlObject();
    // Empty when there is no window.
    return window != nullptr ? window->property("eventId").toString().toStdString() : std::string();
}

} // namespace vemo::qt
