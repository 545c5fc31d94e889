/*
 * Builds a dialog window from FlatDialogWindow.qml with its title and text, then sets its type.
 * Without a check box the window shows at once. With one, it shows only when there are no settings
 * or the settings still want this dialog id shown. Confirming the check box stores through the
 * settings that this id is not to be shown again, and a save failure is emitted as an error.
 * Reshow reuses the same window for a new message.
 */
#include "vemo_ui/controllers/dialog_controller.h"

#include "app/app_settings.h"
#include "vemo_ui/controllers/dialog_type.h"

#include <QUrl>
#include <QWindow>
#include <QVariantMap>

namespace vemo::qt {

DialogController::DialogController(const std::string& message, const std::string& title, int type,
                                   QObject* parent, QQmlEngine* engine)
    : DialogController(message, title, type, parent, engine, nullptr, false, std::string())
{
}

DialogController::DialogController(const std::string& message, const std::string& title, int type,
                                   QObject* parent, QQmlEngine* engine, std::shared_ptr<AppSettings> settings,
                                   bool showCheckbox, const std::string& dialogId)
    : QmlController(engine, QUrl("qrc:/qt/qml/com/quorvane/vemo_ui/qml/FlatDialogWindow.qml"), parent, true,
                    QVariantMap{{"title", QString::fromStdString(title)}, {"text", QString::fromStdString(message)}}),
      settings(std::move(settings)),
      dialogId(QString::fromStdString(dialogId))
{
    QObject* window = QmlObject();
    // Without a created window nothing is set, connected or shown.
    if (window == nullptr) {
        return;
    }
    window->setProperty("type", DialogTypeName(type));
    if (!showCheckbox) {
        window->setProperty("visible", true);
        return;
    }
    connect(window, SIGNAL(checkboxConfirmed()), this, SLOT(onCheckboxConfirmed()));
    // Without settings the check box dialog always appears; otherwise the stored per-id choice
    // decides, and a dialog the user silenced stays hidden.
    if (this->settings == nullptr || this->settings->DialogShow(this->dialogId)) {
        window->setProperty("showCheckbox", true);
        window->setProperty("visible", true);
    }
}

DialogController::~DialogController() = default;

void DialogController::Reshow(const std::string& message, const std::string& title, int type)
{
    // qobject_cast gives null when the root object is not a QWindow, and then nothing is reshown.
    auto* window = qobject_cast<QWindow*>(QmlObject());
    if (window == nullptr)
        return;
    window->setProperty("showCheckbox", false);
    window->setProperty("type", DialogTypeName(type));
    window->setProperty("title", QString::fromStdString(title));
    window->setProperty("text", QString::fromStdString(message));
    // A hidden window is only made visible; one already on screen is raised and asked for focus
    // instead.
    if (!window->isVisible()) {
        window->setVisible(true);
        return;
    }
    window->raise();
    window->requestActivate();
}

void DialogController::onCheckboxConfirmed()
{
    if (settings == nullptr)
        return;
    // An empty result means the choice was saved; any other text is the failure passed on in the
    // error signal.
    const QString failure = settings->SetDialogShow(dialogId, false);
    if (!failure.isEmpty())
        emit error(failure.toStdString(), "Settings Failed to Save");
}

} // namespace vemo::qt
