// The launcher of the process probe: the program's start-up and shutdown with a launcher whose first
// argument chooses how the run ends. It reports what it sees on standard output.
#include "app/musical_app.h"
#include "app/player_factory.h"

#include <fonexa/sfx_player.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QThread>
#include <QTimer>

#include <iostream>
#include <algorithm>
#include <memory>
#include <stdexcept>

namespace {

// std::endl flushes, so each line reaches the reading test even if the run ends abruptly right
// after it.
void Report(const std::string& line)
{
    std::cout << line << std::endl;
}

const char* YesNo(bool value)
{
    return value ? "yes" : "no";
}

// An object whose every event handler throws.
class Thrower : public QObject {
public:
    bool event(QEvent*) override { throw std::runtime_error("boom"); }
};

// Stands in the launcher's place in the program's start-up. Its constructor arranges how the run
// ends, and its destructor reports what shutdown has already torn down.
class ProbeLauncher : public QObject {
public:
    ProbeLauncher(QQmlApplicationEngine* engine, std::unique_ptr<vemo::PlayerFactory> factory, QObject* parent)
        : QObject(parent), engine(engine), factory(std::move(factory))
    {
        // These reports show whether the engine and the application are destroyed before or after
        // the launcher's own report.
        connect(engine, &QObject::destroyed, [] { Report("engine destroyed"); });
        connect(qApp, &QObject::destroyed, [] { Report("application destroyed"); });

        // QStringList::value gives an empty string when no argument is given, so no mode matches
        // and nothing is arranged.
        const QString mode = QCoreApplication::arguments().value(1);
        if (mode == "throw-at-start") {
            // Thrown from the constructor, so NewLauncher throws before it returns a launcher.
            throw std::runtime_error("boom");
        }
        if (mode == "throw-in-loop") {
            // A queued call only runs once the event loop delivers it, so the throw comes from
            // inside the loop and not during start-up.
            QMetaObject::invokeMethod(this, [] { throw std::runtime_error("boom"); }, Qt::QueuedConnection);
        } else if (mode == "throw-in-start-up-event") {
            // sendEvent delivers at once, so the throw happens inside event handling while the
            // launcher is still being built.
            Thrower thrower;
            QEvent event(QEvent::User);
            QCoreApplication::sendEvent(&thrower, &event);
        } else if (mode == "throw-twice-in-loop") {
            QMetaObject::invokeMethod(this, [] { throw std::runtime_error("boom"); }, Qt::QueuedConnection);
            // The second call is queued behind the first, so it only runs if the run goes on after
            // the first throw.
            QMetaObject::invokeMethod(this, [] { throw std::logic_error("again"); }, Qt::QueuedConnection);
        } else if (mode == "throw-in-thread") {
            worker.start();
            auto* target = new QObject();
            // The target has no parent and belongs to the worker thread, so the throw happens
            // there; it is deleted with deleteLater once the thread finishes.
            target->moveToThread(&worker);
            connect(&worker, &QThread::finished, target, &QObject::deleteLater);
            QMetaObject::invokeMethod(target, [] { throw std::runtime_error("boom"); }, Qt::QueuedConnection);
        } else if (mode == "quit-through-engine") {
            // The engine is the timer's context, so the quit signal is emitted from the event
            // loop, and not at all if the engine is gone by then.
            QTimer::singleShot(0, engine, [engine] { emit engine->quit(); });
        }
    }

    ~ProbeLauncher() override
    {
        // The thread is stopped and joined first, because destroying a running QThread aborts the
        // process.
        worker.quit();
        worker.wait();
        const auto journal = vemo::audio::testing::Journal();
        const bool effectsStopped = std::find(journal.begin(), journal.end(), "stop") != journal.end();
        Report(std::string("launcher destroyed; effects stopped: ") + YesNo(effectsStopped) +
               "; engine alive: " + YesNo(!engine.isNull()) +
               "; application alive: " + YesNo(QCoreApplication::instance() != nullptr));
    }

private:
    // A QPointer turns null when the engine is destroyed, which is how the report tells whether
    // the engine is still alive.
    QPointer<QQmlApplicationEngine> engine;
    std::unique_ptr<vemo::PlayerFactory> factory;
    QThread worker;
};

} // namespace

std::unique_ptr<QObject> vemo::qt::NewLauncher(QQmlApplicationEngine* engine, std::unique_ptr<PlayerFactory> factory,
                                               CrashLogWriter&)
{
    return std::make_unique<ProbeLauncher>(engine, std::move(factory), nullptr);
}
