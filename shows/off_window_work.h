#pragma once

#include <QObject>
#include <QThread>

#include <exception>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <utility>

namespace vemo::qt {

namespace detail {
// Counts the threads of RunOffWindow that have not finished their work.
void OffWindowWorkStarted();
void OffWindowWorkEnded();
} // namespace detail

// Runs `work` on a thread of its own and hands its result to `done` on `receiver`'s thread (the
// window's), through QThread::finished, which Qt queues there; nothing arrives once the receiver
// is gone. `work` touches no object of the window: it gets what it needs by value. What it throws is
// written on standard error, after `what`, and `done` then gets a default Result.
template <class Result>
void RunOffWindow(QObject* receiver, const std::string& what, std::function<Result()> work,
                  std::function<void(Result)> done)
{
    auto result = std::make_shared<Result>();
    detail::OffWindowWorkStarted();
    QThread* thread = QThread::create([what, work = std::move(work), result] {
        try {
            *result = work();
        } catch (const std::exception& failure) {
            std::cerr << what << ": " << failure.what() << std::endl;
        }
        detail::OffWindowWorkEnded();
    });
    QObject::connect(thread, &QThread::finished, receiver,
                     [result, done = std::move(done)] { done(std::move(*result)); });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

// Waits until every RunOffWindow thread has finished its work: the program calls it before it
// ends, so that no transfer is cut off by the process's end.
void WaitForOffWindowWork();

} // namespace vemo::qt
