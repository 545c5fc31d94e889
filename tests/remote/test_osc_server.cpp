#include "osc/bad_message_log.h"
#include "osc/osc_arrivals.h"
#include "osc/osc_datagram_builder.h"
#include "osc/osc_listener.h"
#include "osc/osc_server.h"
#include "osc/qudp_socket_wrapper.h"
#include "osc_test_support.h"
#include "recording_handlers.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <iostream>
#include <mutex>
#include <numeric>
#include <thread>
#include <sstream>
#include <stdexcept>
#include <string_view>

using namespace vemo::osc;
using vemo::osc::testing::FreeUdpPort;
using vemo::osc::testing::RecordingHandlers;
using vemo::osc::testing::StreamCapture;

namespace {

void Send(QUdpSocket& sender, const QByteArray& datagram, std::uint16_t port,
    const QHostAddress& address = QHostAddress::LocalHost)
{
    QCOMPARE(sender.writeDatagram(datagram, address, port), qint64(datagram.size()));
}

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
    void arrivalsReplaceOnlyLevelChangesAndDropPastTheBound();
    void aFloodOfLevelChangesStaysBoundedAndCommandsKeepTheirOrder();
    void datagramsTheSystemDropsAreCounted();
    void unknownAddressesLightTheLampAFewTimesASecond();
    void refusalsAreSaidWithWhatToDo_data();
    void refusalsAreSaidWithWhatToDo();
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
    bool onAnotherThread = true;
    QUdpSocketWrapper wrapper([&](const std::uint8_t* data, std::size_t size) {
        const std::lock_guard lock(mutex);
        onAnotherThread = onAnotherThread && QThread::currentThread() != QCoreApplication::instance()->thread();
        received.append(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    });
    QVERIFY(wrapper.bind(QHostAddress::LocalHost, port));
    QUdpSocket sender;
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
    QCOMPARE(*log, (QStringList{"Notify(/vemo/song/1/play)", "Play(, 1)", "Notify(/vemo/volume)", "Volume(0.501187)",
                       "event loop"}));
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
        QCOMPARE(error.text(), std::string("OSC string is larger than buffer during read of null terminator.\n"));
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
    badMessages.Add("a", start);
    QCOMPARE(out.str(), std::string("a\n"));
    badMessages.Add("b", start + milliseconds(100));
    badMessages.Add("c", start + milliseconds(300));
    QCOMPARE(asked, std::vector<Clock::duration>{milliseconds(900)});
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
    QCOMPARE(out.str(), std::string("a\n2 more received OSC messages could not be used; the last: c\n"
                                    "1 more received OSC message could not be used; the last: d\ne\n"));
    QCOMPARE(asked.size(), std::size_t(3));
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

void TestOscServer::arrivalsReplaceOnlyLevelChangesAndDropPastTheBound()
{
    using Outcome = OscArrivals::Outcome;
    const auto message = [](const char* text) { return vemo::osc::testing::MessageOf(text); };
    const auto taken = [](OscArrivals& arrivals) {
        QStringList addresses;
        while (auto arrival = arrivals.Take())
            addresses << vemo::osc::testing::Describe(arrival->message);
        return addresses;
    };
    OscArrivals arrivals(4, 1 << 20);
    QCOMPARE(arrivals.Add(message("/vemo/volume -1"), true).wake, true);
    QCOMPARE(arrivals.Add(message("/vemo/play"), false).outcome, Outcome::Queued);
    // The first is dropped for the later one of its address, which keeps its own place.
    const OscArrivals::Added replaced = arrivals.Add(message("/vemo/volume -2"), true);
    QCOMPARE(replaced.outcome, Outcome::Replaced);
    QCOMPARE(replaced.wake, false);
    QCOMPARE(arrivals.Add(message("/vemo/song/2/fadeto -3 1"), true).outcome, Outcome::Queued);
    QCOMPARE(arrivals.Add(message("/vemo/play"), false).outcome, Outcome::Queued);
    QCOMPARE(arrivals.Waiting(), std::size_t(4));
    // Full: a message that replaces one still goes in; any other is dropped.
    QCOMPARE(arrivals.Add(message("/vemo/stop"), false).outcome, Outcome::Dropped);
    QCOMPARE(arrivals.Add(message("/vemo/song/2/fadeto -4 1"), true).outcome, Outcome::Replaced);
    QCOMPARE(taken(arrivals), (QStringList{"/vemo/play", "/vemo/volume i:-2", "/vemo/play", "/vemo/song/2/fadeto i:-4 i:1"}));
    QCOMPARE(arrivals.WaitingBytes(), std::size_t(0));
    // Taken empty: the next one wakes again; a handled level change is not replaced after the fact.
    QCOMPARE(arrivals.Add(message("/vemo/volume -5"), true).wake, true);
    QCOMPARE(taken(arrivals), QStringList{"/vemo/volume i:-5"});
    QCOMPARE(arrivals.Add(message("/vemo/volume -6"), true).outcome, Outcome::Queued);

    // The bound in bytes: a large text is dropped when it does not fit.
    OscArrivals small(100, 4096);
    OscMessage large = message("/vemo/play");
    large.arguments.emplace_back(OscString(std::string(5000, 'x')));
    QCOMPARE(small.Add(std::move(large), false).outcome, Outcome::Dropped);
    QCOMPARE(small.Add(message("/vemo/play"), false).outcome, Outcome::Queued);
    // A level change too large to fit leaves the one it would replace in place.
    QCOMPARE(small.Add(message("/vemo/volume -7"), true).outcome, Outcome::Queued);
    OscMessage largeLevel = message("/vemo/volume -8");
    largeLevel.arguments.emplace_back(OscString(std::string(5000, 'x')));
    QCOMPARE(small.Add(std::move(largeLevel), true).outcome, Outcome::Dropped);
    QCOMPARE(taken(small), (QStringList{"/vemo/play", "/vemo/volume i:-7"}));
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
    QVERIFY2(error.text().starts_with(std::to_string(replaced) + " received OSC level changes were replaced"),
             error.text().c_str());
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
    std::atomic<bool> lastSeen{false};
    QUdpSocketWrapper wrapper(
        [&](const std::uint8_t* data, std::size_t size) {
            entered = true;
            std::unique_lock lock(mutex);
            released.wait(lock, [&] { return !held; });
            ++received;
            lastSeen = lastSeen || std::string_view(reinterpret_cast<const char*>(data), size) == "last";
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
    // The drops are told with the next datagram read after them: one is sent until one arrives (those
    // sent while the buffer is still full are lost and told as well).
    QElapsedTimer waiting;
    waiting.start();
    while (!lastSeen && waiting.elapsed() < 30000) {
        sent += sender.writeDatagram("last", 4, QHostAddress::LocalHost, port) == 4 ? 1 : 0;
        QTest::qWait(10);
    }
    QVERIFY(lastSeen);
    QTRY_COMPARE_WITH_TIMEOUT(received + lost, sent, 30000);
    QVERIFY(lost > 0);
    wrapper.close();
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
    QTest::addColumn<QString>("text");
    const QString held = QString::fromStdString(PortHeldMessage(600));
    QTest::newRow("held") << int(QAbstractSocket::AddressInUseError) << held;
    QTest::newRow("kept for administrators")
        << int(QAbstractSocket::SocketAccessError)
        << "Remote control is off: this computer keeps port 600 for programs with administrator rights (the system "
           "says: The address is protected). Choose a port from 1024 to 65535 in the OSC Manager.";
    QTest::newRow("no address") << int(QAbstractSocket::SocketAddressNotAvailableError)
                                << "Remote control is off: this computer has no network address to listen on (the "
                                   "system says: The address is protected). Check its network settings, then choose "
                                   "the port again in the OSC Manager.";
    QTest::newRow("no room") << int(QAbstractSocket::SocketResourceError)
                             << "Remote control is off: the system has no room for another network connection (the "
                                "system says: The address is protected). Close programs you do not need, then choose "
                                "the port again in the OSC Manager.";
    QTest::newRow("any other") << int(QAbstractSocket::UnknownSocketError)
                               << "Remote control is off: port 600 cannot be used (the system says: The address is "
                                  "protected). Choose another port in the OSC Manager.";
}

void TestOscServer::refusalsAreSaidWithWhatToDo()
{
    QFETCH(int, refusal);
    QFETCH(QString, text);
    const BindError refused(600, QAbstractSocket::SocketError(refusal), "The address is protected");
    QCOMPARE(QString::fromStdString(RefusalMessage(refused.Port(), refused.Refusal(), refused.SystemWords())), text);
    QCOMPARE(refused.what(), std::string("Unable to bind to OSC server port 600: The address is protected"));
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
            reason = refused.Reason();
            inUse = refused.PortInUse();
            throw;
        }
    });
    const std::string prefix = "Unable to bind to OSC server port " + std::to_string(port) + ": ";
    QVERIFY2(error.starts_with(prefix) && error.size() > prefix.size(), error.c_str());
    QCOMPARE(reason, "The OSC listening port " + std::to_string(port) + " is in use by another program.");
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
    listener.findChild<QTimer*>("oscListenRetry")->setInterval(10);
    // While the port is held, the retries make no server.
    QTest::qWait(50);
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
