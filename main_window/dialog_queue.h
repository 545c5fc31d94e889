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
// turn instead and open one after another in the order asked; one identical to a dialog open or
// waiting is not repeated.
class DialogQueue : public QObject {
public:
    struct Request {
        std::string message;
        std::string title;
        int type = 0;
        // Makes the dialog, shown; its window may stay hidden (a notice the user declined).
        std::function<std::unique_ptr<DialogController>()> make;
    };

    DialogQueue();
    ~DialogQueue() override;

    // Dialogs asked for from now on queue up, until EndQueueing and the closing of the last of them.
    void BeginQueueing();
    void EndQueueing();
    void Show(Request request);
    // Closes the dialog with this message and title, or takes it from those waiting: what it says
    // no longer holds.
    void Withdraw(const std::string& message, const std::string& title);

private:
    void Open(Request request, bool queued);
    void OpenNext();
    bool IsOpen() const;
    bool IsShownOrWaiting(const Request& request) const;

    std::unique_ptr<DialogController> current;
    std::optional<Request> currentRequest;
    std::deque<Request> waiting;
    bool queueing = false;
    // The open dialog came through the queue: what comes while it is open waits for it.
    bool currentQueued = false;
};

} // namespace vemo::qt
