/*
 * Click tool controller for a range whose click count is chosen from the values the engine offers
 * for that range. The window's range inputs are read back as text, turned into ticks through the
 * bar list and passed to player->GetClickValues. The resulting list becomes the window's
 * clickCountModel, with its first entry selected. The window's updateAvailableClicks signal
 * rebuilds that list whenever the range changes. Creation and change pass the chosen count to the
 * int-value base. Editing reopens the window on the event's range and reselects the stored count
 * if the engine still offers it.
 */
#include "editing/click_tool_controller.h"

#include <vemo_core/codes.h>
#include <vemo_core/events.h>

#include <algorithm>

namespace vemo::qt {

namespace {

// The text an input shows for its current entry. Read through the entry, not `displayText`: the
// inputs announce a new current entry before their display text follows it.
QString ShownText(const QObject* input)
{
    // A missing input yields an empty text.
    if (input == nullptr)
        return {};
    auto* combo = input->property("comboControl").value<QObject*>();
    const int index = input->property("currentIndex").toInt();
    QString text;
    // The text stays empty when there is no combo, when no entry is current (index -1) or when the
    // textAt call fails.
    if (combo != nullptr && index >= 0)
        QMetaObject::invokeMethod(combo, "textAt", Q_RETURN_ARG(QString, text), Q_ARG(int, index));
    return text;
}

} // namespace

ClickToolController::ClickToolController(QQmlEngine* engine, std::shared_ptr<Interface> player,
                                         EditController* editController, QObject* parentWindow)
    : IntValueToolController(engine, ToolDocument("ClickTool.qml"), editController, std::move(player),
                             static_cast<char>(codes::kClick), parentWindow, false)
{
}

void ClickToolController::ConnectDocument()
{
    ConnectToolWindow(SIGNAL(changeClickRequest(QString,int,QString,int,int)),
                      SLOT(onClickChangeRequest(QString,int,QString,int,int)),
                      SIGNAL(createClickRequest(QString,int,QString,int,int)),
                      SLOT(onClickCreationRequest(QString,int,QString,int,int)), SIGNAL(clickToolClosing()),
                      SLOT(onClickToolClosing()), true);
    // Besides the standard create, change and close signals, the window's range changes are wired
    // to refresh the offered clicks. This is done only when the window exists.
    if (QObject* window = QmlObject())
        ConnectWindow(window, SIGNAL(updateAvailableClicks()), SLOT(updateClicksModel()));
}

TL::BarsBeats ClickToolController::EditRecordAt(std::uint32_t tick) const
{
    return player->GetBarBeatByTick(tick, false, true);
}

std::vector<int> ClickToolController::AvailableClickValues()
{
    // Beat texts that are not numbers read as beat 0, which getTime answers with the bar's first tick.
    const auto tickOf = [this](const char* barInput, const char* beatInput) {
        const std::string bar = ShownText(WindowChild(barInput)).toStdString();
        return BarList().getTime(bar, ShownText(WindowChild(beatInput)).toInt()).toUInt();
    };
    // The ticks come from what the inputs currently show, so the offered values follow the visible
    // range rather than the last submitted one.
    return player->GetClickValues(tickOf("inBarInput", "inBeatInput"), tickOf("outBarInput", "outBeatInput"));
}

void ClickToolController::FillClicksModel()
{
    QObject* window = QmlObject();
    if (window == nullptr)
        return;
    QVariantList values;
    for (const int value : AvailableClickValues())
        values.append(value);
    // Replacing the model and resetting the index to 0 always selects the first offered value,
    // which discards any earlier choice.
    window->setProperty("clickCountModel", values);
    window->setProperty("clickCountIndex", 0);
}

void ClickToolController::updateClicksModel()
{
    // Unlike the opening paths, this refresh runs inside RunRequest.
    RunRequest([this] { FillClicksModel(); });
}

void ClickToolController::onClickButtonClicked(TL::BarsBeats startBarsBeats, TL::BarsBeats endBarsBeats)
{
    if (QmlObject() == nullptr)
        return;
    // The window's range signals reach updateClicksModel only once the document is connected.
    SetBarInputs(startBarsBeats, endBarsBeats);
    SetBeatInputs(startBarsBeats, endBarsBeats);
    FillClicksModel();
    QmlObject()->setProperty("visible", true);
}

void ClickToolController::onClickCreationRequest(QString startBar, int startBeat, QString endBar, int endBeat,
                                                 int count)
{
    RunRequest([&] {
        RequestValueCreation(startBar, startBeat, endBar, endBeat, count,
                             [](UInt32 start, UInt32 end, std::string id, int value) {
                                 return std::make_unique<CL::Click>(start, end, std::move(id), value);
                             });
    });
}

void ClickToolController::onClickEdit(cmn::VemoEvent* event)
{
    if (event == nullptr)
        return;
    // The stored count is read before opening, because FillClicksModel resets the selection to the
    // first value.
    const int stored = event->int_value();
    OpenForEdit(event, [this, stored](const TL::BarsBeats&) {
        FillClicksModel();
        // The values are queried again from the same inputs to find the stored count's position.
        // If the count is no longer offered, the selection stays on index 0.
        const std::vector<int> values = AvailableClickValues();
        const auto found = std::find(values.begin(), values.end(), stored);
        if (found != values.end())
            QmlObject()->setProperty("clickCountIndex", static_cast<int>(found - values.begin()));
    });
}

void ClickToolController::onClickChangeRequest(QString startBar, int startBeat, QString endBar, int endBeat,
                                               int count)
{
    RunRequest([&] {
        // The count is the value the window has selected from the offered list.
        RequestValueChange(startBar, startBeat, endBar, endBeat, count);
    });
}

void ClickToolController::onClickToolClosing()
{
    // The closing signal is re-emitted to the controller's own listeners.
    emit clickToolClosing();
}

} // namespace vemo::qt
