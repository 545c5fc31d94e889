#pragma once

#include "main_window/question_prompt.h"

#include <QString>

#include <string>

class QQmlEngine;

namespace vemo::qt {

// What the main window asks before it quits with unsaved edits.
inline constexpr const char* kQuitWithUnsavedChanges =
    "You have unsaved changes.  If you quit now, they will be lost forever.";
// What the main window asks before another event-log version replaces unsaved edits.
inline constexpr const char* kSwitchWithUnsavedChanges =
    "You have unsaved changes.  If you switch to another event log version now, they will be lost.";

// The warning "Unsaved Changes" with the preamble "Unsaved Changes Detected:" and three answers:
// `acceptText`, `cancelText` and "Cancel" (also Escape and the title bar's close), which raise
// accepted(), cancelled() and negated() as a QuestionPrompt does.
class UnsavedChangesPrompt : public QuestionPrompt {
    Q_OBJECT

public:
    UnsavedChangesPrompt(QQmlEngine* engine, const std::string& message, const QString& acceptText,
                         const QString& cancelText);
};

} // namespace vemo::qt
