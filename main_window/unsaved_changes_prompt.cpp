/*
 * A QuestionPrompt fixed to the title "Unsaved Changes", with "Cancel" as its third answer and a
 * confirmation preamble.
 */
#include "main_window/unsaved_changes_prompt.h"

namespace vemo::qt {

UnsavedChangesPrompt::UnsavedChangesPrompt(QQmlEngine* engine, const std::string& message, const QString& acceptText,
                                           const QString& cancelText)
    : QuestionPrompt(engine, "Unsaved Changes", message, acceptText, cancelText, "Cancel")
{
    controller.SetConfirmationPreamble("Unsaved Changes Detected:");
}

} // namespace vemo::qt
