/*
 * A fake lighting desk: a UDP socket bound on localhost, at which the current show's files are
 * pointed. The constructor binds first, because the files are rewritten with the bound port. It
 * keeps each rewritten file's original bytes, and the destructor writes them back. Received()
 * drains the datagrams waiting on the socket. ReceivedUpTo() polls Received() until a given
 * address shows up or the wait runs out.
 */
#include "show_desk.h"

#include "main_window_rig.h"

#include <vemo_core/show_record.h>
#include <vemo_test/qml_engine.h>

#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <filesystem>
#include <stdexcept>

namespace vemo::testing {
namespace {

QByteArray ReadBytes(const std::filesystem::path& file)
{
    QFile in(QString::fromStdString(file.string()));
    // Read and write failures throw, naming the file.
    if (!in.open(QIODevice::ReadOnly))
        throw std::runtime_error("Cannot read " + file.string());
    return in.readAll();
}

void WriteBytes(const std::filesystem::path& file, const QByteArray& bytes)
{
    QFile out(QString::fromStdString(file.string()));
    // A short write counts as a failure, like a failed open.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
        throw std::runtime_error("Cannot write " + file.string());
}

// The JSON document `original` with its "networks" sending to 127.0.0.1:`port`.
QByteArray PointNetworksAt(const QByteArray& original, std::uint16_t port)
{
    QJsonObject root = QJsonDocument::fromJson(original).object();
    QJsonArray networks = root.value("networks").toArray();
    // Only "ip" and "port" are replaced; each network's other keys are kept.
    for (qsizetype i = 0; i < networks.size(); ++i) {
        QJsonObject network = networks[i].toObject();
        network.insert("ip", "127.0.0.1");
        network.insert("port", port);
        // toObject() returned a copy, so the changed object has to be stored back into the array,
        // and the array back into the root.
        networks[i] = network;
    }
    root.insert("networks", networks);
    return QJsonDocument(root).toJson();
}

} // namespace

ShowDesk::ShowDesk()
{
    // Port 0 lets the system choose a free port, which Port() reads back from the socket.
    if (!socket_.bind(QHostAddress(QHostAddress::LocalHost), 0))
        throw std::runtime_error("The desk found no free port: " + socket_.errorString().toStdString());
    InstallDemo();
    const std::filesystem::path folder = ShowRecordStore(DataDirectory()).CurrentShowFolder();
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // Only the description and the event logs are rewritten, and only these originals are
        // restored later.
        if (entry.path().filename() == "show.json" || entry.path().extension() == ".logdata") {
            const QByteArray original = ReadBytes(entry.path());
            WriteBytes(entry.path(), PointNetworksAt(original, Port()));
            originals_.emplace_back(entry.path(), original);
        }
    }
}

ShowDesk::~ShowDesk()
{
    for (const auto& [file, bytes] : originals_) {
        // A failed restore is only warned about, since an exception must not leave a destructor.
        try {
            WriteBytes(file, bytes);
        } catch (const std::exception& error) {
            qWarning("%s", error.what());
        }
    }
}

QStringList ShowDesk::Received()
{
    QStringList addresses;
    while (socket_.hasPendingDatagrams()) {
        // The buffer is sized to the next datagram, so each datagram is read whole.
        QByteArray datagram(static_cast<int>(socket_.pendingDatagramSize()), '\0');
        socket_.readDatagram(datagram.data(), datagram.size());
        // fromLatin1 on constData stops at the first zero byte, so only the datagram's leading
        // address string is kept.
        addresses.append(QString::fromLatin1(datagram.constData()));
    }
    return addresses;
}

QStringList ShowDesk::ReceivedUpTo(const QString& address)
{
    QStringList seen;
    const bool arrived = QTest::qWaitFor(
        [&] {
            for (const QString& datagram : Received()) {
                // Once the address has been seen, later datagrams of the same batch are dropped.
                // For example, waiting for "/b" while "/a", "/b" and "/c" arrive gives "/a", "/b".
                if (!seen.contains(address))
                    seen.append(datagram);
            }
            return seen.contains(address);
        },
        kLoadedMachineWaitMs);
    // On timeout, whatever did arrive is discarded and the list is empty.
    return arrived ? seen : QStringList();
}

} // namespace vemo::testing
