/*
 * Builds an InputDialogController as a warning with up to three answer buttons and no input field,
 * and makes it visible at once. Each answer signal of the window schedules the window's deletion
 * and is also re-emitted as the prompt's own signal of the same name. A window still open when the
 * prompt is destroyed is released then.
 */
#include "main_window/question_prompt.h"

namespace vemo::qt {
namespace {
constexpr int kWarning = 1;
}

QuestionPrompt::QuestionPrompt(QQmlEngine* engine, const std::string& title, const std::string& message,
                               const QString& acceptText, const QString& cancelText, const QString& negateText)
    : controller(message, title, kWarning, nullptr, engine, {}, false), window(controller.QmlObject())
{
    controller.SetDialogProperty("acceptButtonText", acceptText);
    controller.SetDialogProperty("cancelButtonText", cancelText);
    controller.SetDialogProperty("negateButtonText", negateText);
    // The third button appears only when `negateText` is non-empty.
    controller.SetDialogProperty("showNegateButton", !negateText.isEmpty());
    controller.SetDialogProperty("showInputField", false);
    controller.SetDialogProperty("visible", true);
    // With no window object, no connections are made and the prompt never emits an answer.
    if (!window)
        return;
    // The same SIGNAL text serves as both source and target, which relays each window signal under
    // its own name.
    for (const char* answer : {SIGNAL(accepted()), SIGNAL(cancelled()), SIGNAL(negated())}) {
        connect(window, answer, window, SLOT(deleteLater()));
        connect(window, answer, this, answer);
    }
}

void QuestionPrompt::MakeCancelTheDefault()
{
    controller.SetDialogProperty("cancelIsDefault", true);
}

QuestionPrompt::~QuestionPrompt()
{
    // QPointer becomes null once the window has deleted itself, so an answered window is not
    // released twice.
    if (window)
        window->deleteLater();
}

} // namespace vemo::qt
