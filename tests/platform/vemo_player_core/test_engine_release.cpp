#include "engine_fixture.h"

#include <QtTest>

#include <chrono>
#include <condition_variable>
#include <fstream>

using namespace enginetest;
using notify::EventKind;

namespace {

// Holds the only reference to an engine and drops it from inside the first notification of
// `releaseOn`; records every notification that arrives after that. With `afterCall`, the drop waits
// for CallReturned(): a notification the engine thread delivers on its own may come before the test's
// call into the engine has returned, and a caller holds a reference while it calls.
class ReleasingObserver {
public:
    ReleasingObserver(std::shared_ptr<vemo::AudioInterface> engine, EventKind releaseOn, bool afterCall)
        : engine_(std::move(engine)), callReturned_(!afterCall)
    {
        observer_.SetCallbackFunc(
            [this, releaseOn](int id, int, const char*, void*) {
                std::unique_lock lock(mutex_);
                if (released_) {
                    late_.push_back(id);
                    return;
                }
                if (id != int(releaseOn))
                    return;
                changed_.wait_for(lock, std::chrono::seconds(10), [this] { return callReturned_; });
                auto last = std::move(engine_);
                lock.unlock();
                last.reset();
                lock.lock();
                released_ = true;
                changed_.notify_all();
            },
            nullptr);
        for (int kind = 0; kind < notify::kEventKindCount; ++kind)
            observer_.Register(static_cast<EventKind>(kind), kind);
    }

    void CallReturned()
    {
        std::lock_guard lock(mutex_);
        callReturned_ = true;
        changed_.notify_all();
    }

    bool WaitForRelease()
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [this] { return released_; });
    }

    std::vector<int> Late() const
    {
        std::lock_guard lock(mutex_);
        return late_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::shared_ptr<vemo::AudioInterface> engine_;
    bool callReturned_;
    bool released_ = false;
    std::vector<int> late_;
    notify::EventObserver observer_;  // last: it goes first and waits for a running callback
};

}  // namespace

class TestEngineRelease : public QObject {
    Q_OBJECT
private slots:
    // The last reference to an engine may go inside one of its own callbacks (a show replaced from
    // a notification): the engine stops delivering, its thread leaves, and the process goes on.
    void releasedInsideItsOwnCallback_data()
    {
        QTest::addColumn<bool>("fromOutbox");
        QTest::newRow("a song load's notifications") << true;
        QTest::newRow("a notification run as an engine-thread task") << false;
    }

    void releasedInsideItsOwnCallback()
    {
        QFETCH(bool, fromOutbox);
        const auto show = MakeShow("[" + FourFourSong("1") + "," + FourFourSong("2") + "]");
        std::shared_ptr<vemo::AudioInterface> engine = MakeEngine(show);
        auto* raw = engine.get();
        ReleasingObserver observer(std::move(engine), fromOutbox ? EventKind::SongLoaded : EventKind::Marker,
                                   fromOutbox);
        if (fromOutbox)
            raw->LoadSong("2");
        else
            raw->Probe().PublishFromEngineThread(EventKind::Marker, 960, "");
        observer.CallReturned();
        QVERIFY(observer.WaitForRelease());
        // Its thread, the only one that publishes its notifications, has gone: none can come later.
        QTRY_VERIFY_WITH_TIMEOUT(!EngineThreadRunning(), 5000);
        QCOMPARE(observer.Late(), std::vector<int>{});
    }
};

QTEST_GUILESS_MAIN(TestEngineRelease)
#include "test_engine_release.moc"
