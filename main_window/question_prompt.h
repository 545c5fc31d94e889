#pragma once

#include "vemo_ui/controllers/input_dialog_controller.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <string>

class QQmlEngine;

namespace vemo::qt {

// A warning titled `title` with no input field and two or three answers: `acceptText` raises the
// window's accepted(), `cancelText` its cancelled(), and `negateText`, when given, its negated().
// Escape takes the third answer while there is one, otherwise the second; the title bar's close
// raises negated(). The prompt raises the same signals after the window's. Shown on construction.
// The window releases itself (deleteLater) on whichever answer, before any connection made later
// to it or to the prompt runs; a window still open when the prompt goes is released with it.
class QuestionPrompt : public QObject {
    Q_OBJECT

public:
    QuestionPrompt(QQmlEngine* engine, const std::string& title, const std::string& message,
                   const QString& acceptText, const QString& cancelText, const QString& negateText = QString());
    ~QuestionPrompt() override;
    QuestionPrompt(const QuestionPrompt&) = delete;
    QuestionPrompt& operator=(const QuestionPrompt&) = delete;

    // Return answers with `cancelText` instead of `acceptText`: for a question whose accepting gives
    // something up.
    void MakeCancelTheDefault();

    // The prompt's window, or null once it has gone (or when its document could not be made).
    QObject* Window() const { return window; }

signals:
    void accepted();
    void cancelled();
    void negated();

protected:
    InputDialogController controller;

private:
    QPointer<QObject> window;
};

} // namespace vemo::qt
