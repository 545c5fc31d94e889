#pragma once

#include <QObject>
#include <QThread>

#include <exception>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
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
// written on standard error, after `what`, and its text reaches `failed` in place of `done`; without
// a `failed`, `done` gets a default Result, so leave it out only where that Result says the work
// failed.
template <class Result>
void RunOffWindow(QObject* receiver, const std::string& what, std::function<Result()> work,
                  std::function<void(Result)> done, std::function<void(const std::string&)> failed = {})
{
    struct Outcome {
        Result result{};
        std::optional<std::string> failure;
    };
    auto outcome = std::make_shared<Outcome>();
    detail::OffWindowWorkStarted();
    QThread* thread = QThread::create([what, work = std::move(work), outcome] {
        try {
            outcome->result = work();
        } catch (const std::exception& failure) {
            std::cerr << what << ": " << failure.what() << std::endl;
            outcome->failure = failure.what();
        }
        detail::OffWindowWorkEnded();
    });
    QObject::connect(thread, &QThread::finished, receiver,
                     [outcome, done = std::move(done), failed = std::move(failed)] {
                         if (outcome->failure && failed)
                             failed(*outcome->failure);
                         else
                             done(std::move(outcome->result));
                     });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

// Waits until every RunOffWindow thread has finished its work: the program calls it before it
// ends, so that no transfer is cut off by the process's end.
void WaitForOffWindowWork();

} // namespace vemo::qt
