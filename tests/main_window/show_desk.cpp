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

// Rewrites the "networks" of the JSON document in `file` to send to 127.0.0.1:`port`.
void PointNetworksAt(const std::filesystem::path& file, std::uint16_t port)
{
    QFile in(QString::fromStdString(file.string()));
    if (!in.open(QIODevice::ReadOnly))
        throw std::runtime_error("Cannot read " + file.string());
    QJsonObject root = QJsonDocument::fromJson(in.readAll()).object();
    in.close();
    QJsonArray networks = root.value("networks").toArray();
    for (qsizetype i = 0; i < networks.size(); ++i) {
        QJsonObject network = networks[i].toObject();
        network.insert("ip", "127.0.0.1");
        network.insert("port", port);
        networks[i] = network;
    }
    root.insert("networks", networks);
    QFile out(QString::fromStdString(file.string()));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(QJsonDocument(root).toJson()) < 0)
        throw std::runtime_error("Cannot write " + file.string());
}

} // namespace

ShowDesk::ShowDesk()
{
    if (!socket_.bind(QHostAddress(QHostAddress::LocalHost), 0))
        throw std::runtime_error("The desk found no free port: " + socket_.errorString().toStdString());
    InstallDemo();
    const std::filesystem::path folder = ShowRecordStore(DataDirectory()).CurrentShowFolder();
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename() == "show.json" || entry.path().extension() == ".logdata")
            PointNetworksAt(entry.path(), Port());
    }
}

QStringList ShowDesk::Received()
{
    QStringList addresses;
    while (socket_.hasPendingDatagrams()) {
        QByteArray datagram(static_cast<int>(socket_.pendingDatagramSize()), '\0');
        socket_.readDatagram(datagram.data(), datagram.size());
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
                if (!seen.contains(address))
                    seen.append(datagram);
            }
            return seen.contains(address);
        },
        kLoadedMachineWaitMs);
    return arrived ? seen : QStringList();
}

} // namespace vemo::testing
