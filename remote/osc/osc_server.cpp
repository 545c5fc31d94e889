#include "osc/osc_server.h"

#include <QDebug>
#include <QHostAddress>

#include <algorithm>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>

namespace vemo::osc {

namespace {

// A level change: a later one of the same address sets what it set.
bool IsLevelChange(const OscAddress& address)
{
    return !address.isEvent && (address.command == "volume" || address.command == "fadeto");
}

} // namespace

BindError::BindError(std::uint16_t port, QAbstractSocket::SocketError refusal, std::string systemWords)
    : std::runtime_error("Unable to bind to OSC server port " + std::to_string(port) + ": " + systemWords),
      port_(port), refusal_(refusal), systemWords_(std::move(systemWords))
{
}

OscServer::OscServer(std::uint16_t port, std::unique_ptr<OscProcInterface> handlers,
                     std::chrono::milliseconds reportInterval)
    : badMessages_(std::cerr, reportInterval, [this](BadMessageLog::Clock::duration delay) { ScheduleReport(delay); })
{
    if (handlers)
        handlers->ReportTo(&badMessages_);
    processor_ = std::make_unique<OscCommandProcessor>(std::move(handlers));
    reportTimer_.setSingleShot(true);
    connect(&reportTimer_, &QTimer::timeout, this, [this] { badMessages_.Flush(); });
    dropsTimer_.setSingleShot(true);
    dropsTimer_.setInterval(kReportInterval);
    connect(&dropsTimer_, &QTimer::timeout, this, &OscServer::SayChangedDrops);
    heldTimer_.setSingleShot(true);
    heldTimer_.setTimerType(Qt::PreciseTimer);
    connect(&heldTimer_, &QTimer::timeout, this, &OscServer::ProcessArrived);
    connect(&doorbell_, &Doorbell::rung, this, &OscServer::Answer);
    wrapper_ = std::make_unique<QUdpSocketWrapper>(
        [this](const std::uint8_t* data, std::size_t size, const std::string& sender) { Receive(data, size, sender); },
        [this](std::uint64_t count) { CountLost(count); });
    if (!wrapper_->bind(QHostAddress::Any, port)) {
        BindError refused(port, wrapper_->error(), wrapper_->errorString().toStdString());
        qDebug().noquote() << refused.what();
        throw refused;
    }
    port_ = port;
    std::cout << "****Opening port " << port_ << std::endl;
}

OscServer::~OscServer()
{
    wrapper_->close();
    std::cout << "****Closing port " << port_ << std::endl;
    badMessages_.FlushAll();
    processor_.reset();
    wrapper_.reset();
}

std::unique_ptr<OscServer> OscServer::Start(int listenPort, std::unique_ptr<OscProcInterface> handlers)
{
    if (listenPort < 1 || listenPort > 65535) {
        throw std::runtime_error("OSC listen port " + std::to_string(listenPort) + " is outside 1 to 65535.");
    }
    return std::make_unique<OscServer>(static_cast<std::uint16_t>(listenPort), std::move(handlers));
}

bool OscServer::Replaceable(const std::string& address)
{
    return IsLevelChange(ParseOscAddress(address));
}

void OscServer::Receive(const std::uint8_t* data, std::size_t size, const std::string& sender)
{
    try {
        OscMessage message = ParseOscMessage(data, size);
        OscAddress address;
        try {
            address = ParseOscAddress(message.address);
        } catch (const std::exception& refusal) {
            // Refused here, as the processor would refuse it, so that a flood of such messages never
            // reaches the handlers' thread; they only learn that something arrived.
            badMessages_.Add(std::string(kProcessErrorTitle) + ": " + refusal.what());
            if (arrivals_.Notice(std::move(message)))
                doorbell_.Ring(kArrived);
            return;
        }
        const OscArrivals::Added added = arrivals_.Add(sender, std::move(message), IsLevelChange(address));
        if (added.replaced)
            badMessages_.Count(BadMessageLog::Tally::Replaced);
        for (const std::string& droppedFrom : added.droppedFrom) {
            badMessages_.CountDropped(droppedFrom);
            if (drops_.Note(droppedFrom))
                doorbell_.Ring(kDrops);
        }
        if (added.wake)
            doorbell_.Ring(kArrived);
    } catch (const std::exception& error) {
        badMessages_.Add(error.what());
    }
}

void OscServer::CountLost(std::uint64_t count)
{
    badMessages_.Count(BadMessageLog::Tally::Lost, count);
    if (drops_.NoteLost(count))
        doorbell_.Ring(kDrops);
}

void OscServer::ScheduleReport(BadMessageLog::Clock::duration delay)
{
    // A line to be written at once does not move the timer of a line owed later.
    if (delay <= BadMessageLog::Clock::duration::zero()) {
        doorbell_.Ring(kWriteNow);
        return;
    }
    reportDelay_.store(std::chrono::ceil<std::chrono::milliseconds>(delay).count());
    doorbell_.Ring(kReport);
}

void OscServer::Answer(std::uint32_t reasons)
{
    if (reasons & kReport)
        StartReportTimer();
    if (reasons & kWriteNow)
        badMessages_.Flush();
    if (reasons & kDrops)
        SayDrops();
    if (reasons & kArrived)
        ProcessArrived();
}

void OscServer::StartReportTimer()
{
    reportTimer_.start(std::chrono::milliseconds(reportDelay_.load()));
}

void OscServer::SayDrops()
{
    // Within a second of the last time: the timer says what came since.
    if (!dropsTimer_.isActive())
        SayChangedDrops();
}

void OscServer::SayChangedDrops()
{
    const std::vector<SenderDrops::Record> changed = drops_.TakeChanged();
    for (const SenderDrops::Record& record : changed)
        emit commandsDropped(QString::fromStdString(record.sender), QString::fromStdString(DroppedMessage(record)));
    if (!changed.empty())
        dropsTimer_.start();
}

void OscServer::ProcessArrived()
{
    const auto end = std::chrono::steady_clock::now() + kSlice;
    for (;;) {
        OscArrivals::Taken taken = arrivals_.Take();
        if (!taken.arrival) {
            if (taken.heldUntil) {
                const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*taken.heldUntil
                                                                               - std::chrono::steady_clock::now());
                heldTimer_.start(std::max(wait, std::chrono::milliseconds(0)));
            }
            return;
        }
        const OscArrivals::Arrival& arrival = *taken.arrival;
        if (arrival.noticeOnly)
            processor_->Notice(arrival.message);
        else
            processor_->Process(arrival.message);
        // A command may set off work of its own that reaches this thread as queued notices (a song
        // load does): it ends the turn, so that the next sender's message waits for that work only.
        // Level changes and notices cost little and go on within the slice. The rest waits for the
        // next turn, after what else the thread has to do.
        const bool costly = !arrival.noticeOnly && !arrival.replaceable;
        if (costly || std::chrono::steady_clock::now() >= end) {
            // Posted from this thread, behind what the command set off.
            QMetaObject::invokeMethod(this, "ProcessArrived", Qt::QueuedConnection);
            return;
        }
    }
}

} // namespace vemo::osc
