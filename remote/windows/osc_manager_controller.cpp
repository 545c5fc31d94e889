/*
 * Runs the OSC settings window. The constructor seeds the document with the listen port, the
 * enabled flag and a network model copied from the player's networks, then connects the document's
 * OK, export, create and edit signals. Creating or editing a destination checks it and changes
 * only the local model. OK reads the port and flag back from the document, turns each model row
 * into a network path and emits oscSettingsUpdated, hiding the window only when the receiver
 * leaves `refusal` empty. Export builds the patch text in memory and writes it through a save
 * file, so a failed write leaves the existing file as it was.
 */
#include "windows/osc_manager_controller.h"

#include "windows/qlab_patch_writer.h"

#include "osc/osc_entry_check.h"

#include <QSaveFile>
#include <QUrl>

#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace vemo::qt {
namespace {

const QUrl kDocument("qrc:/qt/qml/com/quorvane/musical_ui/qml/OscManager.qml");

// Replaces the file at `path` with `bytes`, or leaves it untouched and throws.
void SaveWhole(const QString& path, const std::string& bytes)
{
    // QSaveFile writes to a temporary file and replaces `path` only on commit, so every failing
    // step leaves the target file unchanged.
    QSaveFile file(path);
    const auto fail = [&file, &path] {
        // The error text is read before the temporary file is discarded, so the exception carries
        // the original reason.
        const QString reason = file.errorString();
        file.cancelWriting();
        throw std::runtime_error(("Cannot write " + path + ": " + reason).toStdString());
    };
    if (!file.open(QIODevice::WriteOnly)) {
        fail();
    }
    // A short write counts as a failure, as does a failed flush.
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()) ||
        !file.flush()) {
        fail();
    }
    if (!file.commit()) {
        throw std::runtime_error(("Cannot write " + path + ": " + file.errorString()).toStdString());
    }
}

} // namespace

OscManagerController::OscManagerController(QQmlEngine* engine, osc::OscSettings settings,
                                           std::shared_ptr<Interface> player, QObject* parent)
    : QmlController(engine, kDocument, parent, true, {}), player(std::move(player))
{
    // With no player the model starts empty, and the window is still built around it.
    model = std::make_unique<NetworkListModel>(this->player ? this->player->GetNetworks() : CL::NetworkPathVectorT());
    QObject* root = QmlObject();
    if (root == nullptr) {
        return;
    }
    root->setProperty("oscListenPortString", QString::number(settings.oscListenPort));
    // The flag is passed as the string "1" or "0". onOkayClicked_ reads it back with toBool, which
    // maps "0" to false.
    root->setProperty("oscEnabled", settings.oscEnabled ? "1" : "0");
    root->setProperty("networkModel", QVariant::fromValue<QObject*>(model.get()));
    connect(root, SIGNAL(okay()), this, SLOT(onOkayClicked_()));
    connect(root, SIGNAL(exportQLab(QString)), this, SLOT(exportQLab_(QString)));
    connect(root, SIGNAL(createNetwork(QString,QString,QString,QString)), this,
            SLOT(onCreateNetwork_(QString,QString,QString,QString)));
    connect(root, SIGNAL(editNetwork(int,QString,QString,QString,QString,QString)), this,
            SLOT(onEditNetwork_(int,QString,QString,QString,QString,QString)));
}

OscManagerController::~OscManagerController()
{
    // The window outlives this controller until its deferred deletion: it must not show a dead model.
    if (QObject* root = QmlObject()) {
        root->setProperty("networkModel", QVariant::fromValue<QObject*>(nullptr));
    }
    model.reset();
    player.reset();
}

void OscManagerController::onOkayClicked_()
{
    QObject* root = QmlObject();
    if (root == nullptr) {
        return;
    }
    const bool enabled = root->property("oscEnabled").toBool();
    // The port is parsed from the typed text only at OK, so typing never changes the running
    // settings.
    const std::optional<std::uint16_t> port = osc::PortFromText(root->property("oscListenPortString").toString());
    if (!port) {
        // The window stays open: a typo must not replace the working port nor stop the server.
        ShowRefusal(osc::kListenPortRefused);
        return;
    }
    const osc::OscSettings settings(enabled, *port);

    CL::NetworkPathVectorT networks;
    // Rows are read back by role name. A mode of "tcp" becomes transport 1, and any other mode
    // becomes 0.
    for (int row = 0; row < model->rowCount(); ++row) {
        CL::NetworkPath path;
        path.SetName(model->dataStr(row, "name").toString().toStdString());
        path.SetNetworkId(model->dataStr(row, "networkId").toString().toStdString());
        path.SetPort(model->dataStr(row, "port").toInt());
        path.SetIpAddress(model->dataStr(row, "ipAddress").toString().toStdString());
        path.SetTransport(model->dataStr(row, "mode").toString() == "tcp" ? 1 : 0);
        networks.push_back(std::move(path));
    }
    QString refusal;
    // `refusal` starts empty, so ShowRefusal below either shows the receiver's reason or clears
    // one left by an earlier OK.
    emit oscSettingsUpdated(settings, networks, refusal);
    ShowRefusal(refusal);
    if (refusal.isEmpty()) {
        SetVisible(false);
    }
}

void OscManagerController::ShowListening(const QString& state)
{
    if (QObject* root = QmlObject()) {
        root->setProperty("listening", state);
    }
}

void OscManagerController::ShowRefusal(const QString& reason)
{
    if (QObject* root = QmlObject()) {
        root->setProperty("refusal", reason);
    }
}

void OscManagerController::exportQLab_(QString folder)
{
    const std::string fileName = osc::QLabPatchWriter::QLabPatchFileName();
    // The document gives the folder as a URL string, so the joined text is parsed as a URL and
    // turned into a local file path.
    const QString path = QUrl(folder + "/" + QString::fromStdString(fileName), QUrl::TolerantMode).toLocalFile();
    RunReporting(
        [&] {
            // The whole patch is built in memory first, so an exception from the writer leaves the
            // file untouched.
            std::ostringstream patch;
            osc::QLabPatchWriter(player).WriteQLabPatch(patch);
            SaveWhole(path, patch.str());
        },
        [this](const std::string& what) {
            std::cerr << "Error exporting qlab: " << what << std::endl;
            emit error("The QLab patch could not be exported: " + what, "QLab Export Failed");
        });
}

std::optional<std::uint16_t> OscManagerController::EditorAccepts(const QString& ip, const QString& port)
{
    // The editor's refusal text is overwritten every time, and an empty problem clears an earlier
    // message.
    const QString problem = osc::DestinationProblem(ip, port);
    if (QObject* root = QmlObject()) {
        if (auto* editor = root->property("networkEditor").value<QObject*>()) {
            editor->setProperty("refusal", problem);
        }
    }
    // The port is parsed only when there is no problem, and that parsed value is what create and
    // edit store.
    return problem.isEmpty() ? osc::PortFromText(port) : std::nullopt;
}

void OscManagerController::onCreateNetwork_(QString ip, QString port, QString mode, QString name)
{
    const std::optional<std::uint16_t> accepted = EditorAccepts(ip, port);
    if (!accepted) {
        return;
    }
    auto item = std::make_shared<NetworkItem>();
    item->ipAddress = ip;
    item->port = *accepted;
    item->mode = mode;
    item->name = name;
    // A new destination gets its id from the model, not from the document.
    item->networkId = model->NextNetworkId();
    model->AddNetwork(std::move(item));
}

void OscManagerController::onEditNetwork_(int index, QString ip, QString port, QString mode, QString name,
                                          QString networkId)
{
    // An index the model does not hold is dropped before the check, so the editor's message is
    // left as it was.
    NetworkItem* item = model->Network(index);
    if (item == nullptr) {
        return;
    }
    const std::optional<std::uint16_t> accepted = EditorAccepts(ip, port);
    if (!accepted) {
        return;
    }
    item->ipAddress = ip;
    item->port = *accepted;
    item->mode = mode;
    item->name = name;
    // Unlike create, edit keeps the network id that the document sends.
    item->networkId = networkId;
    // The fields were changed in place, so views are told about the row explicitly.
    model->RowChanged(index);
}

} // namespace vemo::qt
