#pragma once

#include <QObject>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vemo::qt {

class DialogController;

// The main window's message dialogs. One at a time: a new dialog replaces the one shown. While the
// window is being built, and until every dialog asked for then has been closed, dialogs wait their
// turn instead and open one after another in the order asked; so do those shown in turn, and every
// dialog asked for while one of them is open or waiting. One identical to a dialog open or waiting
// is not repeated. Plain message dialogs all use one window, made for the first of them and
// kept, hidden, with its graphics, between them: a new window's first frame holds the window's
// thread until it has been drawn, a kept one's next showing does not make a window.
class DialogQueue : public QObject {
public:
    struct Request {
        std::string message;
        std::string title;
        int type = 0;
        // Makes a dialog of its own, shown; its window may stay hidden (a notice the user declined).
        // Empty for a plain message dialog, shown in the kept window.
        std::function<std::unique_ptr<DialogController>()> make;
    };
    // Makes the dialog whose window is kept, showing the first plain request.
    using PlainMaker = std::function<std::unique_ptr<DialogController>(const Request&)>;

    explicit DialogQueue(PlainMaker makePlain);
    ~DialogQueue() override;

    // Dialogs asked for from now on queue up, until EndQueueing and the closing of the last of them.
    void BeginQueueing();
    void EndQueueing();
    void Show(Request request);
    // Shows `request` once the dialog open and those waiting have been closed, never in place of one:
    // what the start says after the window is built (its downloads, its logs) is all read.
    void ShowInTurn(Request request);
    // Closes the dialog with this message and title, or takes it from those waiting: what it says
    // no longer holds.
    void Withdraw(const std::string& message, const std::string& title);

private:
    void Open(Request request, bool queued);
    void OpenNext();
    // The shown dialog goes: one made for its request is released, the kept window hidden and emptied.
    void Dismiss();
    // Shows `request` in the kept window, made for it the first time.
    DialogController* ShowPlain(const Request& request);
    // The next queued dialog opens once the current one's window has gone, never inside its close.
    void OpenNextOnClose(DialogController* dialog);
    bool IsOpen() const;
    bool IsShownOrWaiting(const Request& request) const;

    PlainMaker makePlain;
    std::unique_ptr<DialogController> plain;
    std::unique_ptr<DialogController> made;
    // The shown dialog: `plain`, `made` or none.
    DialogController* current = nullptr;
    std::optional<Request> currentRequest;
    std::deque<Request> waiting;
    bool queueing = false;
    // The open dialog came through the queue: what comes while it is open waits for it.
    bool currentQueued = false;
};

} // namespace vemo::qt
