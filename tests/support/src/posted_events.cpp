/*
 * Runs the event loop until a queued call has come through the given number of times, then
 * delivers pending deferred deletes. It returns false as soon as one round takes longer than
 * kLoadedMachineWaitMs.
 */
#include "vemo_test/posted_events.h"

#include "vemo_test/qml_engine.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QtTest>

namespace vemo::testing {

bool PostedEventsArrived(int rounds)
{
    for (int round = 0; round < rounds; ++round) {
        bool arrived = false;
        // A queued call to the application object runs only when the loop reaches it, behind the
        // events already posted ahead of it.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [&arrived] { arrived = true; }, Qt::QueuedConnection);
        if (!QTest::qWaitFor([&arrived] { return arrived; }, kLoadedMachineWaitMs))
            return false;
    }
    // Runs only after every round has arrived, so objects whose deletion those rounds requested
    // are gone when this returns true.
    DeliverDeferredDeletes();
    return true;
}

} // namespace vemo::testing
