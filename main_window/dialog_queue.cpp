/*
 * Decides for each requested message dialog whether it opens now, replacing the shown one, or
 * waits in a first-in, first-out deque. `current`, `currentRequest` and `currentQueued` together
 * describe the shown dialog. When a queued dialog's window hides, OpenNext is posted; it opens the
 * next waiting request, or clears `currentQueued` when none is left. Plain requests share one kept
 * controller. A request with `make` gets a controller of its own, released when it is replaced.
 */
#include "main_window/dialog_queue.h"

#include "vemo_ui/controllers/dialog_controller.h"

#include <QMetaObject>
#include <QQuickWindow>
#include <QWindow>

namespace vemo::qt {
namespace {

QWindow* WindowOf(DialogController* dialog)
{
    return dialog != nullptr ? qobject_cast<QWindow*>(dialog->QmlObject()) : nullptr;
}

bool Same(const DialogQueue::Request& a, const DialogQueue::Request& b)
{
    // `make` is not compared, so two requests with the same message, title and type count as one.
    return a.message == b.message && a.title == b.title && a.type == b.type;
}

} // namespace

DialogQueue::DialogQueue(PlainMaker makePlain)
    : makePlain(std::move(makePlain))
{
}

DialogQueue::~DialogQueue() = default;

void DialogQueue::BeginQueueing()
{
    queueing = true;
}

void DialogQueue::EndQueueing()
{
    queueing = false;
}

void DialogQueue::Show(Request request)
{
    // With no queueing and no queued dialog on screen, the request opens at once in place of
    // whatever is shown.
    if (!queueing && !currentQueued) {
        Open(std::move(request), false);
        return;
    }
    ShowInTurn(std::move(request));
}

void DialogQueue::ShowInTurn(Request request)
{
    if (IsShownOrWaiting(request))
        return;
    if (IsOpen()) {
        // The request waits behind any visible dialog, even one opened directly.
        waiting.push_back(std::move(request));
        // The open dialog, also one shown out of turn, is closed before the next opens.
        currentQueued = true;
        return;
    }
    Open(std::move(request), true);
}

void DialogQueue::Withdraw(const std::string& message, const std::string& title)
{
    const auto withdrawn = [&](const Request& request) { return request.message == message && request.title == title; };
    std::erase_if(waiting, withdrawn);
    // The shown dialog is dismissed only when it matches. If it came through the queue, the next
    // waiting request opens in its place.
    if (!currentRequest || !withdrawn(*currentRequest))
        return;
    const bool queued = currentQueued;
    Dismiss();
    if (queued)
        OpenNext();
}

void DialogQueue::Open(Request request, bool queued)
{
    if (request.make) {
        // Dismissing first hides the kept window and releases the previous own dialog before the
        // new one is made.
        Dismiss();
        made = request.make();
        current = made.get();
        OpenNextOnClose(current);
    } else {
        made.reset();
        // A plain request drops any own dialog and reuses the kept window, which is shown again
        // rather than hidden.
        current = ShowPlain(request);
    }
    currentRequest = std::move(request);
    currentQueued = queued;
    if (!queued)
        return;
    QWindow* window = WindowOf(current);
    // A queued dialog whose window is missing or already hidden would never send the hide that
    // advances the queue, so the next request opens now.
    if (window == nullptr || !window->isVisible())
        OpenNext();
}

void DialogQueue::Dismiss()
{
    current = nullptr;
    currentRequest.reset();
    made.reset();
    if (QWindow* window = WindowOf(plain.get())) {
        window->hide();
        // Nothing stays said in it.
        window->setProperty("title", QString());
        window->setProperty("text", QString());
    }
}

DialogController* DialogQueue::ShowPlain(const Request& request)
{
    if (plain) {
        plain->Reshow(request.message, request.title, request.type);
        return plain.get();
    }
    // Only the first plain request creates the kept dialog; later ones go through Reshow above.
    plain = makePlain(request);
    if (auto* window = qobject_cast<QQuickWindow*>(WindowOf(plain.get()))) {
        // Keeping the graphics and scene graph lets the next showing skip rebuilding them.
        window->setPersistentGraphics(true);
        window->setPersistentSceneGraph(true);
    }
    OpenNextOnClose(plain.get());
    return plain.get();
}

void DialogQueue::OpenNextOnClose(DialogController* dialog)
{
    QWindow* window = WindowOf(dialog);
    if (window == nullptr)
        return;
    connect(window, &QWindow::visibleChanged, this, [this, window](bool visible) {
        // Reacts only to the hiding of the shown queued dialog. The queued connection runs
        // OpenNext after the close has finished, not inside it.
        if (!visible && currentQueued && window == WindowOf(current))
            QMetaObject::invokeMethod(this, &DialogQueue::OpenNext, Qt::QueuedConnection);
    });
}

void DialogQueue::OpenNext()
{
    if (waiting.empty()) {
        // An empty queue ends queued mode, so the next Show opens directly unless queueing is on.
        currentQueued = false;
        return;
    }
    Request next = std::move(waiting.front());
    waiting.pop_front();
    Open(std::move(next), true);
}

bool DialogQueue::IsOpen() const
{
    const QWindow* window = WindowOf(current);
    // A controller without a window counts as not open.
    return window != nullptr && window->isVisible();
}

bool DialogQueue::IsShownOrWaiting(const Request& request) const
{
    if (IsOpen() && currentRequest && Same(*currentRequest, request))
        return true;
    for (const Request& other : waiting) {
        if (Same(other, request))
            return true;
    }
    return false;
}

} // namespace vemo::qt
