#include "osc/bad_message_log.h"
#include "osc/doorbell.h"
#include "osc/osc_arrivals.h"
#include "osc/osc_datagram_builder.h"
#include "osc/osc_listener.h"
#include "osc/osc_server.h"
#include "osc/qudp_socket_wrapper.h"
#include "osc/reading_budget.h"
#include "osc/sender_drops.h"
#include "osc_test_support.h"
#include "recording_handlers.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <future>
#include <iostream>
#include <mutex>
#include <numeric>
#include <random>
#include <thread>
#include <sstream>
#include <stdexcept>

using namespace vemo::osc;
using vemo::osc::testing::FreeUdpPort;
using vemo::osc::testing::RecordingHandlers;
using vemo::osc::testing::StreamCapture;

namespace {

// A flood on a busy machine may take the handlers' thread many seconds.
constexpr int kFloodWaitMs = 60000;

void Send(QUdpSocket& sender, const QByteArray& datagram, std::uint16_t port,
    const QHostAddress& address = QHostAddress::LocalHost)
{
    QCOMPARE(sender.writeDatagram(datagram, address, port), qint64(datagram.size()));
}

// A stream whose writes wait until it is let go, as a full pipe holds its writer.
class HeldStream : public std::streambuf {
public:
    std::atomic<bool> writing = false;

    void LetGo()
    {
        const std::lock_guard lock(mutex_);
        letGo_ = true;
        released_.notify_all();
    }
    std::string Text()
    {
        const std::lock_guard lock(mutex_);
        return text_;
    }

protected:
    std::streamsize xsputn(const char* text, std::streamsize count) override
    {
        std::unique_lock lock(mutex_);
        writing = true;
        released_.wait(lock, [this] { return letGo_; });
        text_.append(text, static_cast<std::size_t>(count));
        return count;
    }
    int_type overflow(int_type c) override
    {
        if (c != traits_type::eof())
            xsputn(reinterpret_cast<const char*>(&c), 1);
        return traits_type::not_eof(c);
    }

private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool letGo_ = false;
    std::string text_;
};

// Records like its base and, on the first message, queues a marker behind the current notification.
class MarkingHandlers : public RecordingHandlers {
public:
    MarkingHandlers(std::shared_ptr<QStringList> log, QObject* context) : RecordingHandlers(log), log_(log), context_(context) {}

    void Notify(const OscMessage& message) override
    {
        RecordingHandlers::Notify(message);
        if (!marked_) {
            marked_ = true;
            QMetaObject::invokeMethod(context_, [log = log_] { log->append("event loop"); }, Qt::QueuedConnection);
        }
    }

private:
    std::shared_ptr<QStringList> log_;
    QObject* context_ = nullptr;
    bool marked_ = false;
};

std::string ErrorOf(auto&& start)
{
    try {
        start();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no exception";
}

} // namespace

class TestOscServer : public QObject {
    Q_OBJECT

private slots:
    void wrapperHandsOverEveryDatagramInOrder();
    void datagramsArrivingTogetherAreHandledInOrder();
    void badDatagramsAmongCommandsAreDroppedInOrder();
    void badMessagesAreCountedNotPrintedOneByOne();
    void badMessageLogWritesAtMostOneLineAnInterval();
    void badMessageLogSaysWhatWasNotHandledInItsLine();
    void aLineWrittenToASlowReaderKeepsNoCountWaiting();
    void arrivalsReplaceOnlyLevelChangesAndDropPastTheBound();
    void arrivalsTakeSendersInTurnAndBoundEachOne();
    void onlyLevelChangesOfOneSongAreReplaced();
    void levelsOfOneAddressAreTakenOnceAFrame();
    void sendersAreNamedAsUsersReadThem();
    void aFloodingSenderNeverDelaysAnotherByMoreThanATurn();
    void commandsOfOneAddressAreAllHandled();
    void aThousandLevelsReachTheHandlerOnceAFrame();
    void theReadingThreadYieldsPastItsBudget();
    void sendersDropsAreSaidOnceWithCountAndTime();
    void aFloodOfLevelChangesStaysBoundedAndCommandsKeepTheirOrder();
    void datagramsTheSystemDropsAreCounted();
    void datagramsTheSystemDropsAreSaidToTheWindow();
    void aRingJustAsTheBellIsAnsweredIsNotLost();
    void aCommandArrivingAsTheQueueEmptiesIsHandled();
    void unknownAddressesLightTheLampAFewTimesASecond();
    void refusalsAreSaidWithWhatToDo_data();
    void refusalsAreSaidWithWhatToDo();
    void aRetryRefusedForAnotherReasonSaysWhatToDo();
    void portInUseThrowsAndKeepsNothing();
    void aHeldPortIsListenedOnOnceFree();
    void otherRefusalsAreNotTriedAgain();
    void portOutsideRangeStartsNothing_data();
    void portOutsideRangeStartsNothing();
    void destroyedServerFreesItsPort();
    void receivesOverIpv6Loopback();
};

void TestOscServer::wrapperHandsOverEveryDatagramInOrder()
{
    const std::uint16_t port = FreeUdpPort();
    std::mutex mutex;
    QList<QByteArray> received;
    QStringList senders;
    bool onAnotherThread = true;
    QUdpSocketWrapper wrapper([&](const std::uint8_t* data, std::size_t size, const std::string& from) {
        const std::lock_guard lock(mutex);
        onAnotherThread = onAnotherThread && QThread::currentThread() != QCoreApplication::instance()->thread();
        received.append(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
        senders.append(QString::fromStdString(from));
    });
    // Listening on IPv6 and IPv4 at once, as the server does: an IPv4 sender is named as one.
    QVERIFY(wrapper.bind(QHostAddress::Any, port));
    QUdpSocket sender;
    QVERIFY(sender.bind(QHostAddress::LocalHost, 0));
    Send(sender, "first", port);
    Send(sender, "", port);
    Send(sender, QByteArray(60000, 'b'), port);
    Send(sender, "fourth", port);
    const auto count = [&] {
        const std::lock_guard lock(mutex);
        return received.size();
    };
    QTRY_COMPARE(count(), 4);
    wrapper.close();
    QCOMPARE(received, (QList<QByteArray>{"first", "", QByteArray(60000, 'b'), "fourth"}));
    const QString named = "127.0.0.1:" + QString::number(sender.localPort());
    QCOMPARE(senders, (QStringList{named, named, named, named}));
    QVERIFY(onAnotherThread);
    // The buffer is asked for in full; the system may cap it, never below its default.
    QVERIFY(wrapper.receiveBufferBytes() > 0);
}

void TestOscServer::datagramsArrivingTogetherAreHandledInOrder()
{
    const std::uint16_t port = FreeUdpPort();
    auto log = std::make_shared<QStringList>();
    OscServer server(port, std::make_unique<MarkingHandlers>(log, this));
    QUdpSocket sender;
    Send(sender, BuildOscDatagram("/vemo/song/1/play"), port);
    Send(sender, BuildOscDatagram("/vemo/volume -6"), port);
    QTRY_COMPARE(log->size(), 5);
    // A song play sets off work of its own on the thread, queued behind it: that goes first.
    QCOMPARE(*log, (QStringList{"Notify(/vemo/song/1/play)", "Play(, 1)", "event loop", "Notify(/vemo/volume)",
                                "Volume(0.501187)"}));
}

// Commands among undecodable datagrams, addresses that are not the program's and large blobs reach the
// handlers on the server's thread, each once and in the order sent; the bad ones never reach them.
void TestOscServer::badDatagramsAmongCommandsAreDroppedInOrder()
{
    const std::uint16_t port = FreeUdpPort();
    auto log = std::make_shared<QStringList>();
    QThread* handlersThread = nullptr;
    class ThreadNoting : public RecordingHandlers {
    public:
        ThreadNoting(std::shared_ptr<QStringList> log, QThread*& thread) : RecordingHandlers(log), thread_(thread) {}
        void Volume(float gain) override
        {
            thread_ = QThread::currentThread();
            RecordingHandlers::Volume(gain);
        }

    private:
        QThread*& thread_;
    };
    StreamCapture error(std::cerr);
    OscServer server(port, std::make_unique<ThreadNoting>(log, handlersThread));
    QUdpSocket sender;
    QStringList expected;
    const QByteArray blob = BuildOscDatagram("/vemo/volume") + QByteArray(",b\0\0\0\0\xea\x60", 8) + QByteArray(60000, 'x');
    // Each level change of an address of its own: none gives way to a later one.
    for (int i = 1; i <= 60; ++i) {
        Send(sender, BuildOscDatagram(QString("/vemo/song/%1/volume %2").arg(i).arg(-i)), port);
        Send(sender, QByteArray("#bundle\0", 8), port);
        Send(sender, BuildOscDatagram("/vemo/nosuch/play"), port);
        if (i % 10 == 0)
            Send(sender, blob, port);
        expected << QString("Notify(/vemo/song/%1/volume)").arg(i) << QString("Volume(%1)").arg(double(float(std::pow(10.0, -i / 20.0))), 0, 'g', 6);
    }
    // The unknown addresses are only noticed, a few times a second; the rest of the log is the commands.
    const auto commands = [&log] {
        QStringList handled = *log;
        handled.removeAll("Notify(/vemo/nosuch/play)");
        return handled;
    };
    QTRY_COMPARE(commands().size(), expected.size());
    QCOMPARE(commands(), expected);
    QVERIFY(log->count("Notify(/vemo/nosuch/play)") >= 1);
    QCOMPARE(handlersThread, QThread::currentThread());
    QCOMPARE(server.BadMessages(), std::uint64_t(126));
}

// The first bad datagram is said at once; those that follow within the interval are counted and
// said in one line once it is over (here at the server's end). Reports of the handlers count alike.
void TestOscServer::badMessagesAreCountedNotPrintedOneByOne()
{
    const std::uint16_t port = FreeUdpPort();
    auto log = std::make_shared<QStringList>();
    StreamCapture error(std::cerr);
    {
        OscServer server(port, std::make_unique<OscProcInterface>(), std::chrono::hours(1));
        QUdpSocket sender;
        Send(sender, "/vemo/play", port);
        for (int i = 0; i < 200; ++i)
            Send(sender, QByteArray("#bundle\0", 8), port);
        Send(sender, BuildOscDatagram("/vemo/x/play"), port);
        Send(sender, BuildOscDatagram("/vemo/event/E1/pause"), port);
        QTRY_COMPARE(server.BadMessages(), std::uint64_t(203));
        QTRY_COMPARE(error.text(), std::string("OSC string is larger than buffer during read of null terminator.\n"));
    }
    QCOMPARE(error.text(), std::string("OSC string is larger than buffer during read of null terminator.\n"
                                       "202 more received OSC messages could not be used; the last: "
                                       "Unable to process OSC command: Unknown command for OSC event command.\n"));
}

void TestOscServer::badMessageLogWritesAtMostOneLineAnInterval()
{
    using Clock = BadMessageLog::Clock;
    using std::chrono::milliseconds;
    std::ostringstream out;
    std::vector<Clock::duration> asked;
    BadMessageLog badMessages(out, std::chrono::seconds(1), [&](Clock::duration delay) { asked.push_back(delay); });
    const Clock::time_point start{std::chrono::hours(1)};
    // The first is written by the next Flush, asked for at once: not on the thread that adds it.
    badMessages.Add("a", start);
    QCOMPARE(out.str(), std::string());
    QCOMPARE(asked, std::vector<Clock::duration>{milliseconds(0)});
    badMessages.Flush(start);
    QCOMPARE(out.str(), std::string("a\n"));
    badMessages.Add("b", start + milliseconds(100));
    badMessages.Add("c", start + milliseconds(300));
    QCOMPARE(asked, (std::vector<Clock::duration>{milliseconds(0), milliseconds(900)}));
    // Too early: asked again for the rest.
    badMessages.Flush(start + milliseconds(600));
    QCOMPARE(asked.back(), Clock::duration(milliseconds(400)));
    QCOMPARE(out.str(), std::string("a\n"));
    badMessages.Flush(start + milliseconds(1000));
    QCOMPARE(out.str(), std::string("a\n2 more received OSC messages could not be used; the last: c\n"));
    badMessages.Flush(start + milliseconds(5000));
    // The next is within a second of that line: counted, said a second after it.
    badMessages.Add("d", start + milliseconds(1500));
    QCOMPARE(asked.back(), Clock::duration(milliseconds(500)));
    badMessages.Flush(start + milliseconds(2000));
    // After a quiet second, at once again.
    badMessages.Add("e", start + milliseconds(3500));
    QCOMPARE(asked.back(), Clock::duration::zero());
    badMessages.Flush(start + milliseconds(3500));
    QCOMPARE(out.str(), std::string("a\n2 more received OSC messages could not be used; the last: c\n"
                                    "1 more received OSC message could not be used; the last: d\ne\n"));
    QCOMPARE(asked.size(), std::size_t(5));
    QCOMPARE(badMessages.Total(), std::uint64_t(5));
}

// Level changes replaced, messages dropped and datagrams lost join the once-a-second line, which
// never comes at once for them; alone they make a line of their own.
void TestOscServer::badMessageLogSaysWhatWasNotHandledInItsLine()
{
    using Clock = BadMessageLog::Clock;
    using Tally = BadMessageLog::Tally;
    using std::chrono::milliseconds;
    std::ostringstream out;
    std::vector<Clock::duration> asked;
    BadMessageLog log(out, std::chrono::seconds(1), [&](Clock::duration delay) { asked.push_back(delay); });
    const Clock::time_point start{std::chrono::hours(1)};
    log.Count(Tally::Replaced, 1, start);
    log.Count(Tally::Replaced, 4, start + milliseconds(10));
    log.Count(Tally::Lost, 1, start + milliseconds(20));
    QCOMPARE(out.str(), std::string());
    QCOMPARE(asked, std::vector<Clock::duration>{milliseconds(1000)});
    log.Add("bad", start + milliseconds(30));
    log.Count(Tally::Dropped, 2, start + milliseconds(40));
    QCOMPARE(out.str(), std::string());
    log.Flush(start + milliseconds(1000));
    QCOMPARE(out.str(), std::string("1 more received OSC message could not be used; the last: bad; "
                                    "5 received OSC level changes were replaced by a later one before it was handled; "
                                    "2 received OSC messages were dropped: too many waited to be handled; "
                                    "1 OSC datagram was lost before the program could read them\n"));
    // Within a second of that line: due a second after it.
    log.Count(Tally::Lost, 3, start + milliseconds(1500));
    QCOMPARE(asked.back(), Clock::duration(milliseconds(500)));
    log.FlushAll();
    QVERIFY(out.str().ends_with("\n3 OSC datagrams were lost before the program could read them\n"));
    QCOMPARE(log.Total(Tally::Replaced), std::uint64_t(5));
    QCOMPARE(log.Total(Tally::Dropped), std::uint64_t(2));
    QCOMPARE(log.Total(Tally::Lost), std::uint64_t(4));
    QCOMPARE(log.Total(), std::uint64_t(1));
}

// The reading thread counts every level change replaced: while the window's thread writes the line to a
// reader that takes its time (a pipe, a terminal), counting goes on.
void TestOscServer::aLineWrittenToASlowReaderKeepsNoCountWaiting()
{
    using Clock = BadMessageLog::Clock;
    using Tally = BadMessageLog::Tally;
    HeldStream held;
    std::ostream out(&held);
    BadMessageLog log(out, std::chrono::seconds(1), [](Clock::duration) {});
    const Clock::time_point start{std::chrono::hours(1)};
    log.Count(Tally::Replaced, 1, start);
    std::thread writer([&] { log.Flush(start + std::chrono::seconds(1)); });
    const auto release = qScopeGuard([&] {
        held.LetGo();
        if (writer.joinable())
            writer.join();
    });
    QTRY_VERIFY_WITH_TIMEOUT(held.writing.load(), kFloodWaitMs);
    std::future<void> counted = std::async(std::launch::async, [&] {
        log.Count(Tally::Replaced, 5, start + std::chrono::seconds(1));
        log.Count(Tally::Lost, 1, start + std::chrono::seconds(1));
    });
    const auto ready = counted.wait_for(std::chrono::milliseconds(kFloodWaitMs));
    // Let go before checking, so that a count that waited ends.
    held.LetGo();
    QCOMPARE(ready, std::future_status::ready);
    QCOMPARE(log.Total(Tally::Replaced), std::uint64_t(6));
    writer.join();
    log.FlushAll();
    QCOMPARE(held.Text(), std::string("1 received OSC level change was replaced by a later one before it was handled\n"
                                      "5 received OSC level changes were replaced by a later one before it was "
                                      "handled; 1 OSC datagram was lost before the program could read them\n"));
}

namespace {

using Clock = OscArrivals::Clock;
using std::chrono::milliseconds;

OscArrivals::Bounds BoundsOf(std::size_t messages, std::size_t perSender, Clock::duration levelFrame = {})
{
    OscArrivals::Bounds bounds;
    bounds.messages = messages;
    bounds.bytes = 1 << 20;
    bounds.perSender = perSender;
    bounds.wait = std::chrono::hours(1);
    bounds.levelFrame = levelFrame;
    return bounds;
}

OscMessage MessageOf(const char* text)
{
    return vemo::osc::testing::MessageOf(text);
}

// Every message that may be taken at `now`, as "<sender> <message>".
QStringList TakenAt(OscArrivals& arrivals, Clock::time_point now = Clock::now())
{
    QStringList taken;
    while (auto arrival = arrivals.Take(now).arrival)
        taken << QString::fromStdString(arrival->sender) + ' ' + vemo::osc::testing::Describe(arrival->message);
    return taken;
}

} // namespace

void TestOscServer::arrivalsReplaceOnlyLevelChangesAndDropPastTheBound()
{
    OscArrivals arrivals(BoundsOf(4, 1024));
    QCOMPARE(arrivals.Add("a", MessageOf("/vemo/volume -1"), true).wake, true);
    QCOMPARE(arrivals.Add("a", MessageOf("/vemo/play"), false).queued, true);
    // The first is dropped for the later one of its address, which keeps its own place.
    const OscArrivals::Added replaced = arrivals.Add("a", MessageOf("/vemo/volume -2"), true);
    QVERIFY(replaced.queued && replaced.replaced && replaced.droppedFrom.empty());
    QCOMPARE(replaced.wake, false);
    QVERIFY(!arrivals.Add("a", MessageOf("/vemo/song/2/fadeto -3 1"), true).replaced);
    QVERIFY(arrivals.Add("a", MessageOf("/vemo/play"), false).queued);
    QCOMPARE(arrivals.Waiting(), std::size_t(4));
    // Full: the sender's oldest level change gives way to what it sends.
    const OscArrivals::Added stop = arrivals.Add("a", MessageOf("/vemo/stop"), false);
    QVERIFY(stop.queued);
    QCOMPARE(stop.droppedFrom, std::vector<std::string>{"a"});
    // With no level change left to give way (the fade is not replaced across the commands after it),
    // what it sends is dropped.
    for (const char* text : {"/vemo/song/2/fadeto -4 1", "/vemo/pause"}) {
        const OscArrivals::Added dropped = arrivals.Add("a", MessageOf(text), OscServer::Replaceable(MessageOf(text).address));
        QVERIFY(!dropped.queued && !dropped.replaced);
        QCOMPARE(dropped.droppedFrom, std::vector<std::string>{"a"});
    }
    QCOMPARE(TakenAt(arrivals), (QStringList{"a /vemo/play", "a /vemo/song/2/fadeto i:-3 i:1", "a /vemo/play",
                                              "a /vemo/stop"}));
    QCOMPARE(arrivals.WaitingBytes(), std::size_t(0));
    QCOMPARE(arrivals.Senders(), std::size_t(0));
    // Taken empty: the next one wakes again; a handled level change is not replaced after the fact.
    QCOMPARE(arrivals.Add("a", MessageOf("/vemo/volume -5"), true).wake, true);
    QCOMPARE(TakenAt(arrivals), QStringList{"a /vemo/volume i:-5"});
    QVERIFY(!arrivals.Add("a", MessageOf("/vemo/volume -6"), true).replaced);

    // The bound in bytes: a large text is dropped when it does not fit.
    OscArrivals::Bounds bytes = BoundsOf(100, 100);
    bytes.bytes = 4096;
    OscArrivals small(bytes);
    OscMessage large = MessageOf("/vemo/play");
    large.arguments.emplace_back(OscString(std::string(5000, 'x')));
    QVERIFY(!small.Add("a", std::move(large), false).queued);
    QVERIFY(small.Add("a", MessageOf("/vemo/play"), false).queued);
    // A level change too large to fit leaves the one it would replace in place.
    QVERIFY(small.Add("a", MessageOf("/vemo/volume -7"), true).queued);
    OscMessage largeLevel = MessageOf("/vemo/volume -8");
    largeLevel.arguments.emplace_back(OscString(std::string(5000, 'x')));
    QVERIFY(!small.Add("a", std::move(largeLevel), true).queued);
    QCOMPARE(TakenAt(small), (QStringList{"a /vemo/play", "a /vemo/volume i:-7"}));
}

// Senders are taken in turn, one message each, each in its own order; a sender past its share loses
// its own messages, never another's; the whole's bound is kept by the sender that holds the most.
void TestOscServer::arrivalsTakeSendersInTurnAndBoundEachOne()
{
    OscArrivals arrivals(BoundsOf(8, 4));
    for (const char* song : {"1", "2", "3", "4", "5", "6"}) {
        const OscArrivals::Added added
            = arrivals.Add("flood", MessageOf(qPrintable(QString("/vemo/song/%1/play").arg(song))), false);
        QCOMPARE(added.droppedFrom, added.queued ? std::vector<std::string>{} : std::vector<std::string>{"flood"});
    }
    QVERIFY(arrivals.Add("desk", MessageOf("/vemo/stop"), false).queued);
    QVERIFY(arrivals.Add("desk", MessageOf("/vemo/play"), false).queued);
    QCOMPARE(TakenAt(arrivals), (QStringList{"desk /vemo/stop", "flood /vemo/song/1/play", "desk /vemo/play",
                                              "flood /vemo/song/2/play", "flood /vemo/song/3/play",
                                              "flood /vemo/song/4/play"}));

    // The whole full: the sender holding the most gives way, its newest first.
    OscArrivals whole(BoundsOf(4, 4));
    for (const char* sender : {"a", "a", "a", "b"})
        QVERIFY(whole.Add(sender, MessageOf("/vemo/go"), false).queued);
    const OscArrivals::Added fromB = whole.Add("b", MessageOf("/vemo/stop"), false);
    QVERIFY(fromB.queued);
    QCOMPARE(fromB.droppedFrom, std::vector<std::string>{"a"});
    const OscArrivals::Added fromA = whole.Add("a", MessageOf("/vemo/stop"), false);
    QVERIFY(!fromA.queued);
    QCOMPARE(fromA.droppedFrom, std::vector<std::string>{"a"});
    QCOMPARE(TakenAt(whole), (QStringList{"a /vemo/go", "b /vemo/go", "a /vemo/go", "b /vemo/stop"}));

    // Many senders of one level each (a script that opens a socket a message): one whose only message
    // gives way is gone as a sender too, and the turn never reaches an empty queue.
    OscArrivals single(BoundsOf(3, 3));
    for (const char* sender : {"a", "b", "c"})
        QVERIFY(single.Add(sender, MessageOf("/vemo/volume -1"), true).queued);
    const OscArrivals::Added fromD = single.Add("d", MessageOf("/vemo/stop"), false);
    QVERIFY(fromD.queued);
    QCOMPARE(fromD.droppedFrom.size(), std::size_t(1));
    QCOMPARE(single.Senders(), std::size_t(3));
    QCOMPARE(TakenAt(single).size(), 3);
    QCOMPARE(single.Senders(), std::size_t(0));

    // A sender whose oldest message has waited past the bound loses what it sends from then on.
    OscArrivals::Bounds waiting = BoundsOf(100, 100);
    waiting.wait = milliseconds(500);
    OscArrivals slow(waiting);
    const Clock::time_point start = Clock::now();
    QVERIFY(slow.Add("a", MessageOf("/vemo/go"), false, start).queued);
    QVERIFY(slow.Add("a", MessageOf("/vemo/volume -1"), true, start).queued);
    QVERIFY(slow.Add("a", MessageOf("/vemo/stop"), false, start + milliseconds(600)).queued);
    QVERIFY(!slow.Add("a", MessageOf("/vemo/pause"), false, start + milliseconds(600)).queued);
    QVERIFY(slow.Add("b", MessageOf("/vemo/pause"), false, start + milliseconds(600)).queued);
    QCOMPARE(TakenAt(slow, start + milliseconds(600)), (QStringList{"a /vemo/go", "b /vemo/pause", "a /vemo/stop"}));
}

// Two commands of one address both stay; a fade is replaced only while no command of its sender came
// between, which might change the song it acts on; a master level is replaced across commands.
void TestOscServer::onlyLevelChangesOfOneSongAreReplaced()
{
    OscArrivals arrivals(BoundsOf(100, 100));
    for (const char* text : {"/vemo/pause", "/vemo/pause", "/vemo/sfx/S1/play", "/vemo/sfx/S1/play",
                             "/vemo/event/E1/go", "/vemo/event/E1/go", "/vemo/song/2/fadeto -3 1", "/vemo/volume -1",
                             "/vemo/song/2/play", "/vemo/song/2/fadeto -4 1", "/vemo/volume -2",
                             "/vemo/song/2/fadeto -5 1"})
        arrivals.Add("a", MessageOf(text), OscServer::Replaceable(MessageOf(text).address));
    QCOMPARE(TakenAt(arrivals), (QStringList{"a /vemo/pause", "a /vemo/pause", "a /vemo/sfx/S1/play",
                                              "a /vemo/sfx/S1/play", "a /vemo/event/E1/go", "a /vemo/event/E1/go",
                                              "a /vemo/song/2/fadeto i:-3 i:1", "a /vemo/song/2/play",
                                              "a /vemo/volume i:-2", "a /vemo/song/2/fadeto i:-5 i:1"}));
}

// A level of an address handed over less than a frame ago waits for the frame's end, replaced by later
// ones meanwhile: a thousand within a frame are handed over once. Another sender's command is not held.
void TestOscServer::levelsOfOneAddressAreTakenOnceAFrame()
{
    OscArrivals arrivals(BoundsOf(100, 100, milliseconds(16)));
    const Clock::time_point start = Clock::now();
    arrivals.Add("a", MessageOf("/vemo/volume 0"), true, start);
    QCOMPARE(TakenAt(arrivals, start), QStringList{"a /vemo/volume i:0"});
    for (int i = 1; i <= 1000; ++i) {
        const OscArrivals::Added added = arrivals.Add(
            i % 2 == 0 ? "a" : "b", MessageOf(qPrintable(QString("/vemo/volume -%1").arg(i))), true,
            start + milliseconds(1));
        // Held: the thread need not be woken for it.
        QVERIFY(!added.wake || i == 1);
        if (i == 1) {
            const OscArrivals::Taken held = arrivals.Take(start + milliseconds(2));
            QVERIFY(!held.arrival);
            QCOMPARE(held.heldUntil, std::optional(start + milliseconds(16)));
        }
    }
    QVERIFY(arrivals.Add("c", MessageOf("/vemo/stop"), false, start + milliseconds(3)).wake);
    QCOMPARE(TakenAt(arrivals, start + milliseconds(3)), QStringList{"c /vemo/stop"});
    // Each sender's last, one a frame, in the senders' turn.
    QCOMPARE(TakenAt(arrivals, start + milliseconds(16)), QStringList{"a /vemo/volume i:-1000"});
    QCOMPARE(TakenAt(arrivals, start + milliseconds(31)), QStringList{});
    QCOMPARE(TakenAt(arrivals, start + milliseconds(32)), QStringList{"b /vemo/volume i:-999"});
}

void TestOscServer::sendersAreNamedAsUsersReadThem()
{
    sockaddr_storage v4{};
    auto& in4 = reinterpret_cast<sockaddr_in&>(v4);
    in4.sin_family = AF_INET;
    in4.sin_port = htons(53000);
    ::inet_pton(AF_INET, "192.0.2.7", &in4.sin_addr);
    QCOMPARE(SenderName(v4), std::string("192.0.2.7:53000"));
    sockaddr_storage v6{};
    auto& in6 = reinterpret_cast<sockaddr_in6&>(v6);
    in6.sin6_family = AF_INET6;
    in6.sin6_port = htons(9000);
    ::inet_pton(AF_INET6, "2001:db8::7", &in6.sin6_addr);
    QCOMPARE(SenderName(v6), std::string("[2001:db8::7]:9000"));
    ::inet_pton(AF_INET6, "::ffff:192.0.2.8", &in6.sin6_addr);
    QCOMPARE(SenderName(v6), std::string("192.0.2.8:9000"));
}

// One sender floods song plays faster than a slow handler takes them while another, the desk, sends
// ten commands: each of the desk's is handled within a turn of its arrival and in order; the flood's
// drops are its own and counted under its address.
void TestOscServer::aFloodingSenderNeverDelaysAnotherByMoreThanATurn()
{
    using Steady = std::chrono::steady_clock;
    struct Handled {
        Steady::time_point started;
        std::string song;
    };
    class Slow : public OscProcInterface {
    public:
        void Play(std::string, std::string song) override
        {
            handled.push_back({Steady::now(), song});
            // A song load's cost on the window's thread.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        std::vector<Handled> handled;
    };
    constexpr int kDesk = 10;
    constexpr int kFlood = 20000;
    const std::uint16_t port = FreeUdpPort();
    StreamCapture error(std::cerr);
    auto owned = std::make_unique<Slow>();
    Slow& handlers = *owned;
    std::array<Steady::time_point, kDesk> deskSent{};
    std::atomic<int> deskDone{0};
    std::atomic<bool> flooding{true};
    std::uint16_t floodPort = 0;
    std::uint64_t floodSent = 0;
    QStringList droppedFrom;
    {
        OscServer server(port, std::move(owned), std::chrono::hours(1));
        connect(&server, &OscServer::commandsDropped, this,
                [&droppedFrom](const QString& sender, const QString&) { droppedFrom << sender; });
        QUdpSocket flooder;
        QVERIFY(flooder.bind(QHostAddress::LocalHost, 0));
        floodPort = flooder.localPort();
        const QByteArray floodPlay = BuildOscDatagram("/vemo/song/3/play");
        // About ten thousand a second: twenty times what the handler takes, so the flood's own queue
        // stays full and its excess is dropped, yet little enough that the reading thread keeps up and
        // no backlog forms in the socket ahead of the desk's datagrams (those would wait there whatever
        // the turns, and only as long as the machine keeps the reading thread from running).
        std::thread flood([&] {
            for (int i = 0; i < kFlood && flooding; ++i) {
                floodSent += flooder.writeDatagram(floodPlay, QHostAddress::LocalHost, port) == floodPlay.size() ? 1 : 0;
                if (i % 10 == 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        std::thread desk([&] {
            QUdpSocket socket;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            for (int i = 0; i < kDesk; ++i) {
                const QByteArray play = BuildOscDatagram(QString("/vemo/song/%1/play").arg(100 + i));
                deskSent[std::size_t(i)] = Steady::now();
                socket.writeDatagram(play, QHostAddress::LocalHost, port);
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
            }
            deskDone = 1;
        });
        const auto deskHandled = [&] {
            return std::count_if(handlers.handled.begin(), handlers.handled.end(),
                                 [](const Handled& h) { return h.song != "3"; });
        };
        QTRY_COMPARE_WITH_TIMEOUT(deskHandled(), kDesk, kFloodWaitMs);
        flooding = false;
        desk.join();
        flood.join();
        QTRY_COMPARE_WITH_TIMEOUT(std::uint64_t(handlers.handled.size() - kDesk)
                                      + server.Tallied(BadMessageLog::Tally::Dropped)
                                      + server.Tallied(BadMessageLog::Tally::Lost),
                                  floodSent, kFloodWaitMs);
        QVERIFY(server.Tallied(BadMessageLog::Tally::Dropped) > 0);
    }
    // For each of the desk's commands, the flood's plays begun after it was sent and before it: one
    // turn, and one more that may begin while the datagram crosses the reading thread. On a busy
    // machine the reading thread may also wait for a processor while the flood's queued plays go on, so
    // one command may count a few more; most must not. Without turns the desk's would wait behind the
    // flood's whole queue (hundreds) every time.
    std::vector<std::ptrdiff_t> waited;
    for (std::size_t i = 0; i < handlers.handled.size(); ++i) {
        if (handlers.handled[i].song == "3")
            continue;
        const int desk = int(waited.size());
        QCOMPARE(handlers.handled[i].song, std::to_string(100 + desk));
        const auto sent = deskSent[std::size_t(desk)];
        waited.push_back(std::count_if(handlers.handled.begin(), handlers.handled.begin() + std::ptrdiff_t(i),
                                       [&](const Handled& h) { return h.song == "3" && h.started > sent; }));
        QVERIFY2(waited.back() <= std::ptrdiff_t(OscArrivals::kMaxPerSender / 8),
                 qPrintable(QString("desk command %1 waited for %2 of the flood").arg(desk).arg(waited.back())));
    }
    QCOMPARE(int(waited.size()), kDesk);
    std::vector<std::ptrdiff_t> ordered = waited;
    std::nth_element(ordered.begin(), ordered.begin() + kDesk / 2, ordered.end());
    QStringList counts;
    for (const std::ptrdiff_t count : waited)
        counts << QString::number(count);
    QVERIFY2(ordered[kDesk / 2] <= 2, qPrintable("the desk's commands waited for " + counts.join(", ") + " of the flood"));
    // The window is told of the flood's sender only, at most once a second.
    QVERIFY(!droppedFrom.isEmpty());
    QCOMPARE(droppedFrom.count("127.0.0.1:" + QString::number(floodPort)), droppedFrom.size());
    const std::string named = "from 127.0.0.1:" + std::to_string(floodPort) + " (";
    QVERIFY2(error.text().find(named) != std::string::npos, error.text().c_str());
    QCOMPARE(error.text().find(", 127.0.0.1:"), std::string::npos);
}

// Two commands of one address in a row are both handled; so is every level sent last.
void TestOscServer::commandsOfOneAddressAreAllHandled()
{
    const std::uint16_t port = FreeUdpPort();
    auto log = std::make_shared<QStringList>();
    OscServer server(port, std::make_unique<RecordingHandlers>(log));
    QUdpSocket sender;
    for (const char* command : {"/vemo/pause", "/vemo/pause", "/vemo/sfx/S1/play", "/vemo/sfx/S1/play", "/vemo/go"})
        Send(sender, BuildOscDatagram(command), port);
    QTRY_COMPARE(log->filter("Advance").size(), 1);
    QCOMPARE(log->filter(QRegularExpression("^(Pause|SfxPlay|Advance)")),
             (QStringList{"Pause(, )", "Pause(, )", "SfxPlay(, S1)", "SfxPlay(, S1)", "Advance(, )"}));
}

// A thousand level changes sent at once reach the handler about once a frame, the last sent last.
void TestOscServer::aThousandLevelsReachTheHandlerOnceAFrame()
{
    const std::uint16_t port = FreeUdpPort();
    auto log = std::make_shared<QStringList>();
    StreamCapture error(std::cerr);
    OscServer server(port, std::make_unique<RecordingHandlers>(log), std::chrono::hours(1));
    // Sent from another thread while this one handles them, as a desk's fader moves.
    std::atomic<qint64> sentWithin{-1};
    const QString last = QString("Volume(%1)").arg(double(float(std::pow(10.0, -50.5 / 20.0))), 0, 'g', 6);
    std::thread fader([&] {
        QUdpSocket sender;
        QElapsedTimer sending;
        sending.start();
        for (int i = 1; i <= 1000; ++i) {
            sender.writeDatagram(BuildOscDatagram(QString("/vemo/volume -%1").arg(i % 100 + 1)), QHostAddress::LocalHost, port);
            if (i % 100 == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        sentWithin = sending.elapsed();
        sender.writeDatagram(BuildOscDatagram("/vemo/volume -50.5"), QHostAddress::LocalHost, port);
    });
    QTRY_VERIFY(sentWithin >= 0 && !log->isEmpty() && log->last() == last);
    fader.join();
    // The first at once, then one a frame for as long as they came, and the last.
    const qint64 frames = sentWithin / OscArrivals::kLevelFrame.count() + 2;
    QVERIFY2(log->filter("Volume").size() <= frames,
             qPrintable(QString("%1 applied in %2 ms").arg(log->filter("Volume").size()).arg(sentWithin)));
}

// Reading without once finding the socket empty, past the budget, sleeps for the rest, and the next
// budget is counted from the read after it; finding the socket empty lets a backlog gather and starts
// the budget afresh.
void TestOscServer::theReadingThreadYieldsPastItsBudget()
{
    ReadingBudget budget(milliseconds(20), milliseconds(5), milliseconds(1));
    const Clock::time_point start = Clock::now();
    const auto read = [&](int ms) { return budget.Read(start + milliseconds(ms)); };
    for (int ms = 0; ms < 20; ms += 2)
        QCOMPARE(read(ms), Clock::duration::zero());
    QCOMPARE(read(20), Clock::duration(milliseconds(5)));
    // Slept from 20 to 25 ms: a whole budget again.
    QCOMPARE(read(25), Clock::duration::zero());
    QCOMPARE(read(44), Clock::duration::zero());
    QCOMPARE(read(45), Clock::duration(milliseconds(5)));
    // A pause, however short, starts the budget afresh.
    QCOMPARE(read(50), Clock::duration::zero());
    QCOMPARE(read(69), Clock::duration::zero());
    QCOMPARE(budget.Emptied(), Clock::duration(milliseconds(1)));
    QCOMPARE(read(70), Clock::duration::zero());
    QCOMPARE(read(89), Clock::duration::zero());
    QCOMPARE(read(90), Clock::duration(milliseconds(5)));
    QCOMPARE(ReadingBudget::MostOfACorePercent(milliseconds(20), milliseconds(5)), 80);
}

// Each sender's drops are said with how many and since when, once, then again only when more came.
void TestOscServer::sendersDropsAreSaidOnceWithCountAndTime()
{
    SenderDrops drops;
    std::tm noon{};
    noon.tm_year = 126;
    noon.tm_mon = 11;
    noon.tm_mday = 14;
    noon.tm_hour = 21;
    noon.tm_min = 4;
    noon.tm_sec = 5;
    noon.tm_isdst = -1;
    const auto since = SenderDrops::WallClock::from_time_t(std::mktime(&noon));
    QVERIFY(drops.Note("192.0.2.7:53000", since));
    for (int i = 1; i < 2345; ++i)
        QVERIFY(!drops.Note("192.0.2.7:53000", since + std::chrono::seconds(1)));
    QVERIFY(!drops.Note("192.0.2.8:9000", since));
    std::vector<SenderDrops::Record> said = drops.TakeChanged();
    QCOMPARE(said.size(), std::size_t(2));
    QCOMPARE(DroppedMessage(said[0]), std::string("OSC commands from 192.0.2.7:53000 were dropped: 2,345 since 21:04:05. "
                                                  "That sender sends more than the program can handle; the commands "
                                                  "of other senders go first."));
    QCOMPARE(said[1].count, std::uint64_t(1));
    // Nothing new: nothing said, and the next drop asks to be said again.
    QVERIFY(!drops.Note("192.0.2.8:9000", since));
    QCOMPARE(drops.TakeChanged().size(), std::size_t(1));
    QVERIFY(drops.TakeChanged().empty());
    QVERIFY(drops.Note("192.0.2.7:53000", since));
    QCOMPARE(drops.TakeChanged().front().count, std::uint64_t(2346));
    // What the system dropped has no sender: said first, counted from its first drop.
    QVERIFY(drops.TakeChanged().empty());
    QVERIFY(drops.NoteLost(1, since));
    QVERIFY(!drops.Note("192.0.2.7:53000", since));
    said = drops.TakeChanged();
    QCOMPARE(said.size(), std::size_t(2));
    QCOMPARE(DroppedMessage(said[0]), std::string("The system dropped 1 OSC datagram since 21:04:05 before the program "
                                                  "could read it; its sender is not known, and any command in it was "
                                                  "lost."));
    // Owed still (something was said last time): not asked again.
    QVERIFY(!drops.NoteLost(1233, since + std::chrono::hours(1)));
    QCOMPARE(DroppedMessage(drops.TakeChanged().front()),
             std::string("The system dropped 1,234 OSC datagrams since 21:04:05 before the program could read them; "
                         "their senders are not known, and any command among them was lost."));
}

// A sender floods faster than the handlers take level changes: what waits stays a few messages,
// every other command is handled once and in order, the last level sent is the last set, and each
// level change sent is either handled or counted as not.
void TestOscServer::aFloodOfLevelChangesStaysBoundedAndCommandsKeepTheirOrder()
{
    class Slow : public OscProcInterface {
    public:
        void Volume(float gain) override
        {
            levels.push_back(gain);
            mostWaiting = std::max(mostWaiting, server->Waiting());
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        void Play(std::string, std::string song) override { songs.push_back(std::stoi(song)); }
        OscServer* server = nullptr;
        std::vector<float> levels;
        std::vector<int> songs;
        std::size_t mostWaiting = 0;
    };
    constexpr int kCommands = 100;
    constexpr int kLevelsBetween = 100;
    const std::uint16_t port = FreeUdpPort();
    StreamCapture error(std::cerr);
    auto owned = std::make_unique<Slow>();
    Slow& handlers = *owned;
    std::uint64_t replaced = 0;
    {
        OscServer server(port, std::move(owned), std::chrono::hours(1));
        handlers.server = &server;
        QUdpSocket sender;
        int levels = 0;
        for (int command = 0; command < kCommands; ++command) {
            for (int i = 0; i < kLevelsBetween; ++i)
                Send(sender, BuildOscDatagram(QString("/vemo/volume %1").arg(-0.01 * ++levels)), port);
            Send(sender, BuildOscDatagram(QString("/vemo/song/%1/play").arg(command)), port);
            // The handlers' thread has its turns as the window's has between frames.
            QCoreApplication::processEvents();
        }
        QTRY_COMPARE(handlers.songs.size(), std::size_t(kCommands));
        const float last = float(std::pow(10.0, double(float(-0.01 * levels)) / 20.0));
        QTRY_COMPARE(handlers.levels.back(), last);
        std::vector<int> expected(kCommands);
        std::iota(expected.begin(), expected.end(), 0);
        QCOMPARE(handlers.songs, expected);
        // In the order sent: the gains fall.
        QVERIFY(std::is_sorted(handlers.levels.rbegin(), handlers.levels.rend()));
        QVERIFY(std::adjacent_find(handlers.levels.begin(), handlers.levels.end()) == handlers.levels.end());
        replaced = server.Tallied(BadMessageLog::Tally::Replaced);
        QVERIFY(replaced > 0);
        QCOMPARE(handlers.levels.size() + replaced + server.Tallied(BadMessageLog::Tally::Dropped)
                     + server.Tallied(BadMessageLog::Tally::Lost),
                 std::size_t(levels));
        // Never more than the commands sent plus the one level change that waits.
        QVERIFY2(handlers.mostWaiting <= std::size_t(kCommands + 1), std::to_string(handlers.mostWaiting).c_str());
        QCOMPARE(server.BadMessages(), std::uint64_t(0));
    }
    // The first server of a run also says the reading thread's priority: the tally is a line of its own.
    const std::string tally = std::to_string(replaced) + " received OSC level changes were replaced";
    const std::string text = error.text();
    QVERIFY2(text.starts_with(tally) || text.find("\n" + tally) != std::string::npos, text.c_str());
}

// The reading thread held while the socket's buffer overflows: every datagram sent is either handed
// over or counted as lost once the thread reads again.
void TestOscServer::datagramsTheSystemDropsAreCounted()
{
    const std::uint16_t port = FreeUdpPort();
    std::mutex mutex;
    std::condition_variable released;
    bool held = true;
    std::atomic<bool> entered{false};
    std::atomic<std::uint64_t> received{0};
    std::atomic<std::uint64_t> lost{0};
    QUdpSocketWrapper wrapper(
        [&](const std::uint8_t*, std::size_t, const std::string&) {
            entered = true;
            std::unique_lock lock(mutex);
            released.wait(lock, [&] { return !held; });
            ++received;
        },
        [&](std::uint64_t count) { lost += count; });
    QVERIFY(wrapper.bind(QHostAddress::LocalHost, port));
    if (!wrapper.countsLost())
        QSKIP("This system does not count the datagrams it drops.");
    QUdpSocket sender;
    Send(sender, "first", port);
    QTRY_VERIFY(entered);
    // Far more than the buffer holds: each datagram costs the buffer several hundred bytes.
    // Only what the sender's system took counts as sent.
    std::uint64_t sent = 1;
    const int flood = wrapper.receiveBufferBytes() / 100;
    for (int i = 0; i < flood; ++i)
        sent += sender.writeDatagram("x", 1, QHostAddress::LocalHost, port) == 1 ? 1 : 0;
    {
        const std::lock_guard lock(mutex);
        held = false;
    }
    released.notify_all();
    // The drops are told within a second of the last datagram read, though none follows.
    QTRY_COMPARE_WITH_TIMEOUT(received + lost, sent, 30000);
    QVERIFY(lost > 0);
    wrapper.close();
}

// What the system dropped before it was read is said to the window as a sender's drops are, with no
// sender: at once, then a second later with what came since; standard error counts it too.
void TestOscServer::datagramsTheSystemDropsAreSaidToTheWindow()
{
    StreamCapture error(std::cerr);
    QList<std::pair<QString, QString>> said;
    {
        OscServer server(FreeUdpPort(), std::make_unique<OscProcInterface>(), std::chrono::hours(1));
        connect(&server, &OscServer::commandsDropped, this,
                [&said](const QString& sender, const QString& message) { said.append({sender, message}); });
        // As the reading thread tells them, while this thread is busy.
        std::thread([&server] {
            server.CountLost(3);
            server.CountLost(2);
        }).join();
        QTRY_COMPARE(said.size(), 1);
        QCOMPARE(said[0].first, QString());
        const QString since = said[0].second.section(' ', 7, 7);
        QCOMPARE(said[0].second, "The system dropped 5 OSC datagrams since " + since
                                     + " before the program could read them; their senders are not known, and any "
                                       "command among them was lost.");
        std::thread([&server] { server.CountLost(1); }).join();
        QTRY_COMPARE_WITH_TIMEOUT(said.size(), 2, kFloodWaitMs);
        QVERIFY2(said[1].second.startsWith("The system dropped 6 OSC datagrams since " + since + ' '),
                 qPrintable(said[1].second));
        QCOMPARE(server.Tallied(BadMessageLog::Tally::Lost), std::uint64_t(6));
    }
    // One line, after the reading thread's grant when this is the first server of the run.
    std::string text = error.text();
    if (text.starts_with("OSC receiving thread:"))
        text.erase(0, text.find('\n') + 1);
    QCOMPARE(text, std::string("6 OSC datagrams were lost before the program could read them\n"));
}

// Two threads ring, each waiting for its ring to be answered before the next, while this thread
// answers: every ring is answered, however it falls against an answer taking the other's.
void TestOscServer::aRingJustAsTheBellIsAnsweredIsNotLost()
{
    constexpr int kRings = 20000;
    Doorbell bell;
    std::array<std::atomic<int>, 2> sent{};
    std::array<std::atomic<int>, 2> answered{};
    std::atomic<bool> stop{false};
    QEventLoop loop;
    connect(&bell, &Doorbell::rung, this, [&](std::uint32_t reasons) {
        for (std::size_t i = 0; i < sent.size(); ++i) {
            if (reasons & (1U << i))
                answered[i].store(sent[i].load());
        }
        if (answered[0].load() == kRings && answered[1].load() == kRings)
            loop.quit();
    });
    std::vector<std::thread> ringers;
    for (std::size_t i = 0; i < sent.size(); ++i) {
        ringers.emplace_back([&, i] {
            std::mt19937 random(unsigned(75 + i));
            for (int n = 1; n <= kRings && !stop; ++n) {
                sent[i].store(n);
                bell.Ring(1U << i);
                // A ring may come with the other's, or fall anywhere in the answer to it.
                const auto spin = std::chrono::steady_clock::now() + std::chrono::nanoseconds(random() % 20000);
                while (std::chrono::steady_clock::now() < spin)
                    ;
                while (answered[i].load() < n && !stop)
                    std::this_thread::yield();
            }
        });
    }
    QTimer::singleShot(kFloodWaitMs, &loop, &QEventLoop::quit);
    loop.exec();
    stop = true;
    for (std::thread& ringer : ringers)
        ringer.join();
    QCOMPARE(answered[0].load(), kRings);
    QCOMPARE(answered[1].load(), kRings);
}

// A sender sends a command or a few just as the handlers' thread finds nothing more to take, over
// and over: each is handled, in order, without waiting for a later one.
void TestOscServer::aCommandArrivingAsTheQueueEmptiesIsHandled()
{
    constexpr int kCommands = 3000;
    class Counting : public OscProcInterface {
    public:
        explicit Counting(QEventLoop& loop) : loop_(loop) {}
        void SfxPlay(std::string, std::string id) override
        {
            ids.push_back(std::stoi(id));
            handled.store(int(ids.size()));
            if (ids.size() == std::size_t(kCommands))
                loop_.quit();
        }
        std::vector<int> ids;
        std::atomic<int> handled{0};

    private:
        QEventLoop& loop_;
    };
    const std::uint16_t port = FreeUdpPort();
    QEventLoop loop;
    auto owned = std::make_unique<Counting>(loop);
    Counting& handlers = *owned;
    OscServer server(port, std::move(owned));
    std::atomic<bool> stop{false};
    std::thread desk([&] {
        QUdpSocket socket;
        std::mt19937 random(75);
        int sent = 0;
        while (sent < kCommands && !stop) {
            const int burst = std::min(kCommands - sent, int(random() % 3) + 1);
            for (int i = 0; i < burst; ++i)
                socket.writeDatagram(BuildOscDatagram(QString("/vemo/sfx/%1/play").arg(++sent)), QHostAddress::LocalHost,
                                     port);
            // Once handled, the handlers' thread is about to find the queue empty: the next burst
            // meets it there, a little earlier or later each time.
            while (handlers.handled.load() < sent && !stop)
                std::this_thread::yield();
            const auto spin = std::chrono::steady_clock::now() + std::chrono::microseconds(random() % 40);
            while (std::chrono::steady_clock::now() < spin)
                ;
        }
    });
    QTimer::singleShot(kFloodWaitMs, &loop, &QEventLoop::quit);
    loop.exec();
    stop = true;
    desk.join();
    std::vector<int> expected(kCommands);
    std::iota(expected.begin(), expected.end(), 1);
    QCOMPARE(handlers.ids, expected);
}

// A message the program does not know (a desk with the wrong prefix) reaches the handlers' Notify,
// which lights the lamp, and nothing else; a flood of them wakes the handlers' thread only a few
// times a second. A datagram that does not decode lights nothing.
void TestOscServer::unknownAddressesLightTheLampAFewTimesASecond()
{
    const std::uint16_t port = FreeUdpPort();
    auto log = std::make_shared<QStringList>();
    StreamCapture error(std::cerr);
    OscServer server(port, std::make_unique<RecordingHandlers>(log), std::chrono::hours(1));
    QUdpSocket sender;
    Send(sender, QByteArray("#bundle\0", 8), port);
    Send(sender, BuildOscDatagram("/Vemo/play"), port);
    QTRY_COMPARE(*log, QStringList{"Notify(/Vemo/play)"});
    log->clear();
    QElapsedTimer flooding;
    flooding.start();
    for (int i = 0; i < 2000; ++i)
        Send(sender, BuildOscDatagram("/Vemo/stop"), port);
    QTRY_COMPARE(server.BadMessages(), std::uint64_t(2002));
    Send(sender, BuildOscDatagram("/vemo/go"), port);
    QTRY_COMPARE(log->last(), QString("Advance(, )"));
    const qint64 tenths = flooding.elapsed() / 100 + 1;
    QVERIFY2(log->count("Notify(/Vemo/stop)") <= tenths, qPrintable(log->join(' ')));
    QCOMPARE(log->filter(QRegularExpression("^Stop")).size(), 0);
}

void TestOscServer::refusalsAreSaidWithWhatToDo_data()
{
    QTest::addColumn<int>("refusal");
    QTest::addColumn<bool>("inManager");
    QTest::addColumn<QString>("text");
    const QString held = QString::fromStdString(PortHeldMessage(600));
    QTest::newRow("held") << int(QAbstractSocket::AddressInUseError) << false << held;
    QTest::newRow("kept for administrators")
        << int(QAbstractSocket::SocketAccessError) << false
        << "Remote control is off: this computer keeps port 600 for programs with administrator rights (the system "
           "says: The address is protected). Choose a port from 1024 to 65535 in the OSC Manager.";
    QTest::newRow("no address") << int(QAbstractSocket::SocketAddressNotAvailableError) << false
                                << "Remote control is off: this computer has no network address to listen on (the "
                                   "system says: The address is protected). Check its network settings, then choose "
                                   "the port again in the OSC Manager.";
    QTest::newRow("no room") << int(QAbstractSocket::SocketResourceError) << false
                             << "Remote control is off: the system has no room for another network connection (the "
                                "system says: The address is protected). Close programs you do not need, then choose "
                                "the port again in the OSC Manager.";
    QTest::newRow("any other") << int(QAbstractSocket::UnknownSocketError) << false
                               << "Remote control is off: port 600 cannot be used (the system says: The address is "
                                  "protected). Choose another port in the OSC Manager.";
    // Typed in the OSC Manager, which keeps the port that listens: the same words for the cause.
    QTest::newRow("manager, held") << int(QAbstractSocket::AddressInUseError) << true
                                   << "Port 600 cannot be used for remote control: it is in use by another program. "
                                      "Choose another port, or close the program that holds it.";
    QTest::newRow("manager, kept for administrators")
        << int(QAbstractSocket::SocketAccessError) << true
        << "Port 600 cannot be used for remote control: this computer keeps port 600 for programs with administrator "
           "rights (the system says: The address is protected). Choose a port from 1024 to 65535.";
}

void TestOscServer::refusalsAreSaidWithWhatToDo()
{
    QFETCH(int, refusal);
    QFETCH(bool, inManager);
    QFETCH(QString, text);
    const BindError refused(600, QAbstractSocket::SocketError(refusal), "The address is protected");
    QCOMPARE(QString::fromStdString(RefusalMessage(refused.Port(), refused.Refusal(), refused.SystemWords(),
                                                   inManager ? RefusalSeen::InOscManager
                                                             : RefusalSeen::RemoteControlOff)),
             text);
    QCOMPARE(refused.what(), std::string("Unable to bind to OSC server port 600: The address is protected"));
}

// A port held at first and refused for another reason once free: the retries end, and the listener
// says why and what to do rather than that remote control starts by itself.
void TestOscServer::aRetryRefusedForAnotherReasonSaysWhatToDo()
{
    const std::uint16_t port = FreeUdpPort();
    int binds = 0;
    OscListener listener([&](int listenPort) -> std::unique_ptr<OscServer> {
        const auto refusal = ++binds == 1 ? QAbstractSocket::AddressInUseError : QAbstractSocket::SocketAccessError;
        throw BindError(std::uint16_t(listenPort), refusal, "Permission denied");
    });
    QVERIFY(!listener.Listen(port));
    QCOMPARE(listener.State(), QString::fromStdString(PortHeldMessage(port)));
    QSignalSpy refused(&listener, &OscListener::refused);
    listener.findChild<QTimer*>("oscListenRetry")->setInterval(10);
    QTRY_COMPARE(refused.count(), 1);
    const QString said = QString::fromStdString(
        RefusalMessage(port, QAbstractSocket::SocketAccessError, "Permission denied"));
    QCOMPARE(refused.first().first().toString(), said);
    QVERIFY(!listener.Waiting());
    QCOMPARE(listener.State(), said);
    QCOMPARE(binds, 2);
}

void TestOscServer::portInUseThrowsAndKeepsNothing()
{
    const std::uint16_t port = FreeUdpPort();
    QUdpSocket holder;
    QVERIFY(holder.bind(QHostAddress::Any, port));
    auto log = std::make_shared<QStringList>();
    StreamCapture output(std::cout);
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Unable to bind to OSC server port "));
    std::string reason;
    bool inUse = false;
    const std::string error = ErrorOf([&] {
        try {
            OscServer(port, std::make_unique<RecordingHandlers>(log));
        } catch (const BindError& refused) {
            reason = RefusalMessage(refused.Port(), refused.Refusal(), refused.SystemWords());
            inUse = refused.PortInUse();
            throw;
        }
    });
    const std::string prefix = "Unable to bind to OSC server port " + std::to_string(port) + ": ";
    QVERIFY2(error.starts_with(prefix) && error.size() > prefix.size(), error.c_str());
    QCOMPARE(reason, PortHeldMessage(port));
    QVERIFY(inUse);
    QCOMPARE(*log, QStringList{"destroyed"});
    QCOMPARE(output.text(), std::string());
}

// A port that another socket holds is tried again, quietly, until the holder lets it go; from then
// on datagrams reach the handlers.
void TestOscServer::aHeldPortIsListenedOnOnceFree()
{
    const std::uint16_t port = FreeUdpPort();
    auto holder = std::make_unique<QUdpSocket>();
    QVERIFY(holder->bind(QHostAddress::Any, port));
    auto log = std::make_shared<QStringList>();
    int binds = 0;
    OscListener listener([&](int listenPort) {
        ++binds;
        return OscServer::Start(listenPort, std::make_unique<RecordingHandlers>(log));
    });
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Unable to bind to OSC server port "));
    QVERIFY(!listener.Listen(port));
    QVERIFY(listener.Waiting());
    QVERIFY(!listener.Listening());
    QSignalSpy again(&listener, &OscListener::listeningAgain);
    auto* retry = listener.findChild<QTimer*>("oscListenRetry");
    retry->setInterval(10);
    // While the port is held, the retries make no server: several have been made by now.
    QSignalSpy retries(retry, &QTimer::timeout);
    QTRY_VERIFY(retries.count() >= 3);
    QCOMPARE(binds, 1);
    QVERIFY(listener.Waiting());
    holder.reset();
    QTRY_VERIFY(listener.Listening());
    QCOMPARE(binds, 2);
    QCOMPARE(again.count(), 1);
    QVERIFY(!listener.Waiting());
    QUdpSocket sender;
    Send(sender, BuildOscDatagram("/vemo/go"), port);
    QTRY_COMPARE(log->last(), QString("Advance(, )"));
    QCOMPARE(listener.State(), "Remote control is listening on port " + QString::number(port) + ".");
    listener.Stop();
    QVERIFY(!listener.Listening());
    QVERIFY(QUdpSocket().bind(QHostAddress::Any, port));
}

void TestOscServer::otherRefusalsAreNotTriedAgain()
{
    OscListener listener([](int listenPort) { return OscServer::Start(listenPort, nullptr); });
    QCOMPARE(ErrorOf([&] { listener.Listen(70000); }), std::string("OSC listen port 70000 is outside 1 to 65535."));
    QVERIFY(!listener.Waiting());
    QCOMPARE(listener.State(), QString("Remote control is off."));
}

void TestOscServer::portOutsideRangeStartsNothing_data()
{
    QTest::addColumn<int>("port");
    QTest::newRow("70000") << 70000;
    QTest::newRow("65536") << 65536;
    QTest::newRow("0") << 0;
    QTest::newRow("-1") << -1;
}

void TestOscServer::portOutsideRangeStartsNothing()
{
    QFETCH(int, port);
    auto log = std::make_shared<QStringList>();
    StreamCapture output(std::cout);
    const std::string error = ErrorOf([&] { OscServer::Start(port, std::make_unique<RecordingHandlers>(log)); });
    QCOMPARE(error, "OSC listen port " + std::to_string(port) + " is outside 1 to 65535.");
    QCOMPARE(*log, QStringList{"destroyed"});
    QCOMPARE(output.text(), std::string());
}

void TestOscServer::destroyedServerFreesItsPort()
{
    const std::uint16_t port = FreeUdpPort();
    const std::string number = std::to_string(port);
    auto log = std::make_shared<QStringList>();
    StreamCapture output(std::cout);
    auto server = OscServer::Start(port, std::make_unique<RecordingHandlers>(log));
    QCOMPARE(output.text(), "****Opening port " + number + "\n");
    server.reset();
    QCOMPARE(output.text(), "****Opening port " + number + "\n****Closing port " + number + "\n");
    QCOMPARE(*log, QStringList{"destroyed"});

    server = OscServer::Start(port, std::make_unique<RecordingHandlers>(log));
    QUdpSocket sender;
    Send(sender, BuildOscDatagram("/vemo/go"), port);
    QTRY_COMPARE(log->size(), 3);
    QCOMPARE(log->last(), QString("Advance(, )"));
}

void TestOscServer::receivesOverIpv6Loopback()
{
    QUdpSocket sender;
    if (!sender.bind(QHostAddress::LocalHostIPv6, 0)) {
        QSKIP("This machine has no IPv6 loopback.");
    }
    const std::uint16_t port = FreeUdpPort();
    auto log = std::make_shared<QStringList>();
    OscServer server(port, std::make_unique<RecordingHandlers>(log));
    Send(sender, BuildOscDatagram("/vemo/stop"), port, QHostAddress::LocalHostIPv6);
    QTRY_COMPARE(log->size(), 3);
    QCOMPARE(*log, (QStringList{"Notify(/vemo/stop)", "Stop(, )", "SfxStopAll()"}));
}

QTEST_GUILESS_MAIN(TestOscServer)
#include "test_osc_server.moc"
