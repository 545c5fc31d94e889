#include "osc/bad_message_log.h"
#include "osc/osc_datagram_builder.h"
#include "osc/osc_listener.h"
#include "osc/osc_server.h"
#include "osc/qudp_socket_wrapper.h"
#include "osc_test_support.h"
#include "recording_handlers.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>

#include <cmath>
#include <iostream>
#include <mutex>
#include <sstream>
#include <stdexcept>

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
    for (int i = 1; i <= 60; ++i) {
        Send(sender, BuildOscDatagram(QString("/vemo/volume %1").arg(-i)), port);
        Send(sender, QByteArray("#bundle\0", 8), port);
        Send(sender, BuildOscDatagram("/vemo/nosuch/play"), port);
        if (i % 10 == 0)
            Send(sender, blob, port);
        expected << "Notify(/vemo/volume)" << QString("Volume(%1)").arg(double(float(std::pow(10.0, -i / 20.0))), 0, 'g', 6);
    }
    QTRY_COMPARE(log->size(), expected.size());
    QCOMPARE(*log, expected);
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
