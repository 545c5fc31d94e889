#include "osc/osc_server.h"

#include <QDebug>
#include <QHostAddress>

#include <iostream>
#include <stdexcept>
#include <string>

namespace vemo::osc {

namespace {

// Why the processor would refuse the address; empty when it can be parsed.
std::string AddressRefusal(const std::string& address)
{
    try {
        ParseOscAddress(address);
    } catch (const std::exception& error) {
        return error.what();
    }
    return {};
}

} // namespace

OscServer::OscServer(std::uint16_t port, std::unique_ptr<OscProcInterface> handlers,
                     std::chrono::milliseconds reportInterval)
    : badMessages_(std::cerr, reportInterval,
                   [this](BadMessageLog::Clock::duration delay) {
                       const auto wait = std::chrono::ceil<std::chrono::milliseconds>(delay);
                       QMetaObject::invokeMethod(
                           this, [this, wait] { reportTimer_.start(wait); }, Qt::QueuedConnection);
                   })
{
    if (handlers)
        handlers->ReportTo(&badMessages_);
    processor_ = std::make_unique<OscCommandProcessor>(std::move(handlers));
    reportTimer_.setSingleShot(true);
    connect(&reportTimer_, &QTimer::timeout, this, [this] { badMessages_.Flush(); });
    wrapper_ = std::make_unique<QUdpSocketWrapper>(
        [this](const std::uint8_t* data, std::size_t size) { Receive(data, size); });
    if (!wrapper_->bind(QHostAddress::Any, port)) {
        const std::string number = std::to_string(port);
        const std::string systemWords = wrapper_->errorString().toStdString();
        const std::string error = "Unable to bind to OSC server port " + number + ": " + systemWords;
        qDebug().noquote() << QString::fromStdString(error);
        const bool inUse = wrapper_->error() == QAbstractSocket::AddressInUseError;
        throw BindError(error,
                        inUse ? "The OSC listening port " + number + " is in use by another program."
                              : "The OSC listening port " + number + " cannot be used: " + systemWords,
                        inUse);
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

void OscServer::Receive(const std::uint8_t* data, std::size_t size)
{
    try {
        OscMessage message = ParseOscMessage(data, size);
        // An address that is not the program's is refused here, as the processor would refuse it, so
        // that a flood of such messages never reaches the handlers' thread.
        if (const std::string refusal = AddressRefusal(message.address); !refusal.empty()) {
            badMessages_.Add(std::string(kProcessErrorTitle) + ": " + refusal);
            return;
        }
        bool first = false;
        {
            const std::lock_guard lock(arrivedMutex_);
            first = arrived_.empty();
            arrived_.push_back(std::move(message));
        }
        // One call for what arrives while the server's thread is busy: it takes all of it at once.
        if (first)
            QMetaObject::invokeMethod(this, &OscServer::ProcessArrived, Qt::QueuedConnection);
    } catch (const std::exception& error) {
        badMessages_.Add(error.what());
    }
}

void OscServer::ProcessArrived()
{
    std::vector<OscMessage> batch;
    {
        const std::lock_guard lock(arrivedMutex_);
        batch.swap(arrived_);
    }
    for (const OscMessage& message : batch)
        processor_->Process(message);
}

} // namespace vemo::osc
