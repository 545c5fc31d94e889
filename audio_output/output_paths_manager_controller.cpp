/*
 * Backs the Output Paths window: the constructor fills the shared model from the player's path
 * map, loads this machine's output devices, then overlays the device ids stored in the show
 * folder's device file. The QML window is made on the first Show, and its four request signals are
 * wired to the slots. The slots edit the model's rows, and creation and change then rewrite the
 * whole device file from every row. Device names chosen in the window become ids by a linear
 * search of the loaded device list, so that list must be filled before the file is applied or a
 * row is edited. Each slot catches std::exception; reading failures are printed, and writing
 * failures are printed and also emitted as error.
 */
#include "audio_output/output_paths_manager_controller.h"

#include "audio_output/output_path_devices.h"
#include "audio_output/unique_path_name.h"

#include <vemo_core/show_record.h>

#include <QQmlProperty>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <QWindow>

#include <filesystem>
#include <iostream>
#include <stdexcept>

namespace vemo::qt {
namespace {

// Appended to the show folder as is, so a folder "/shows/a" gives
// "/shows/a/outputpathdevices.json"; the leading slash is the separator.
const char* const kDeviceFileName = "/outputpathdevices.json";

// The current show's device file. Without a known show folder there is none: reading and writing
// fail rather than touch a file at the root of the file system.
std::string DeviceFileForReading()
{
    const std::string folder = Directories::GetShowDirectory();
    if (folder.empty()) {
        throw std::runtime_error("No show folder is known for the output path config file.");
    }
    return folder + kDeviceFileName;
}

// The same path as for reading, but failing with the writer's own error type, so callers catching
// OutputPathDevicesWriteError also see the missing-folder case.
std::string DeviceFileForWriting()
{
    const std::string folder = Directories::GetShowDirectory();
    if (folder.empty()) {
        throw OutputPathDevicesWriteError("Cannot write the output path config file: no show folder is known");
    }
    return folder + kDeviceFileName;
}

QStringList DeviceChoices(const std::vector<vemo::audio::AudioDevice>& devices)
{
    // The first choice stands for no particular device: DeviceIdForName finds no device by that
    // name unless one bears it, so picking it stores an empty device id.
    QStringList choices{QStringLiteral("(default)")};
    for (const auto& device : devices) {
        choices << QString::fromStdString(device.name);
    }
    return choices;
}

} // namespace

OutputPathsManagerController::OutputPathsManagerController(const std::map<std::string, CL::OutputPath>& paths,
                                                           QQmlEngine* engine, QObject* parent)
    : QmlController(engine)
    , model(std::make_shared<OutputPathsModel>())
    , windowParent(parent)
{
    connect(model.get(), &OutputPathsModel::AddOutputPathSignal, this,
            &OutputPathsManagerController::AddOutputPathSignal);
    connect(model.get(), &OutputPathsModel::RemoveOutputPathSignal, this,
            &OutputPathsManagerController::RemoveOutputPathSignal);

    for (const auto& [id, path] : paths) {
        model->AddOrReplace(path);
    }
    // Must precede ApplyDeviceFile, whose DeviceNameForId looks names up in this list.
    devices = vemo::audio::DeviceControlWin32().GetOutputDevices();
    ApplyDeviceFile(paths);
}

OutputPathsManagerController::~OutputPathsManagerController()
{
    // qobject_cast gives null when no window was made or its root is not a QWindow, and then
    // nothing is closed.
    if (auto* shown = qobject_cast<QWindow*>(Window())) {
        shown->close();
    }
}

void OutputPathsManagerController::Show()
{
    if (!Window()) {
        MakeWindow();
    }
    SetVisible(true);
}

void OutputPathsManagerController::MakeWindow()
{
    CreateRoot(QUrl(QStringLiteral("qrc:/qt/qml/com/quorvane/musical_ui/qml/OutputPathsWindow.qml")), windowParent,
               true, QVariantMap{});
    QObject* made = QmlObject();
    // A document that failed to load leaves Window() null, so the next Show calls MakeWindow
    // again.
    if (made == nullptr) {
        return;
    }
    made->setProperty("model", QVariant::fromValue(model.get()));
    made->setProperty("deviceList", DeviceChoices(devices));
    // With no rows the window keeps its own currentIndex default.
    if (model->rowCount() > 0) {
        made->setProperty("currentIndex", 0);
    }
    // String-based connections are checked only at run time: a signature that does not match the
    // QML signal leaves that request unconnected, with a Qt warning.
    connect(made, SIGNAL(createPathRequest(QString,QString)), this, SLOT(onPathCreationRequest(QString,QString)));
    connect(made, SIGNAL(changePathRequest(QString,QString)), this, SLOT(onPathChangeRequest(QString,QString)));
    connect(made, SIGNAL(deleteOutputPath()), this, SLOT(onDeleteOutputPath()));
    connect(made, SIGNAL(closeWindow()), this, SLOT(onCloseWindow()));
}

// A device file that is missing or cannot be read leaves the rows as the player gave them. A missing
// one is no news (this machine has no assignments yet); one that is there but refused is said, since
// its assignments then vanish from the window.
void OutputPathsManagerController::ApplyDeviceFile(const std::map<std::string, CL::OutputPath>& paths)
{
    std::string file;
    try {
        file = DeviceFileForReading();
    } catch (const std::exception&) {
        return;
    }
    std::error_code unknown;
    // With an error code the query does not throw; a failed query reports a status of unknown
    // type, which exists() treats as absent, so the rows stay as given. A dangling symlink counts
    // as present and reaches the reader.
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, unknown)))
        return;
    try {
        const OutputPathDeviceMap assigned = ReadOutputPathDevices(file);
        // Pairs the n-th map entry with model row n, counting in the map's key order, which is the
        // order in which the constructor added the rows.
        int row = 0;
        for (const auto& [id, path] : paths) {
            const auto found = assigned.find(id);
            // A path absent from the file gets an empty device id and so an empty device name,
            // overwriting any device the player gave it.
            const std::string deviceId = found == assigned.end() ? std::string() : found->second.GetDeviceId();
            const CL::OutputPath applied(path.GetId(), path.GetName(), deviceId, DeviceNameForId(deviceId));
            model->setData(model->index(row, 0), QVariant::fromValue(applied), Qt::EditRole);
            ++row;
        }
    } catch (const std::exception& refused) {
        std::cerr << "Output path devices not applied: " << refused.what() << std::endl;
    }
}

std::string OutputPathsManagerController::DeviceIdForName(const std::string& name) const
{
    for (const auto& device : devices) {
        if (device.name == name) {
            return device.id;
        }
    }
    return {};
}

std::string OutputPathsManagerController::DeviceNameForId(const std::string& id) const
{
    for (const auto& device : devices) {
        if (device.id == id) {
            return device.name;
        }
    }
    return {};
}

// Reads the QML property each time, so the row follows the selection in the window.
int OutputPathsManagerController::CurrentRow()
{
    QObject* shown = Window();
    return shown == nullptr ? -1 : QQmlProperty(shown, QStringLiteral("currentIndex")).read().toInt();
}

std::string OutputPathsManagerController::UniquePathName(const std::string& name) const
{
    std::vector<std::string> taken;
    for (int row = 0; row < model->rowCount(); ++row) {
        taken.push_back(model->PathAt(row).GetName());
    }
    return vemo::qt::UniquePathName(name, taken);
}

void OutputPathsManagerController::SaveDeviceMap()
{
    OutputPathDeviceMap assigned;
    for (int row = 0; row < model->rowCount(); ++row) {
        const CL::OutputPath path = model->PathAt(row);
        // Keyed by id, so two rows with one id would leave only the later row in the file.
        assigned[path.GetId()] = path;
    }
    WriteOutputPathDevices(DeviceFileForWriting(), std::move(assigned));
}

// The row and the player already have the change; only this machine's record of it is lost.
void OutputPathsManagerController::SaveDeviceMapReporting()
{
    try {
        SaveDeviceMap();
    } catch (const std::exception& failure) {
        const std::string text = failure.what();
        std::cerr << "Output path devices not saved: " << text << std::endl;
        // The message carries the cause, e.g. "…could not be saved: Cannot write <path>:
        // <reason>".
        emit error("The output device assignments could not be saved: " + text, "Output Paths Failed to Save");
    }
}

void OutputPathsManagerController::onPathCreationRequest(QString pathName, QString pathDevice)
{
    try {
        const std::string device = pathDevice.toStdString();
        // A fresh random id without braces, so a new path never takes over an existing row through
        // AddOrReplace.
        const std::string id = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
        // The row keeps the chosen display name next to its looked-up id; a name no loaded device
        // has gives an empty id.
        model->AddOrReplace(CL::OutputPath(id, UniquePathName(pathName.toStdString()), DeviceIdForName(device), device));
        SaveDeviceMapReporting();
    } catch (const std::exception& failure) {
        emit error(failure.what(), "Output Paths Error");
    }
}

void OutputPathsManagerController::onPathChangeRequest(QString pathName, QString pathDeviceName)
{
    try {
        const int row = CurrentRow();
        // CurrentRow is -1 without a window, and an index past the rows is ignored as well.
        if (row < 0 || row >= model->rowCount()) {
            return;
        }
        const std::string device = pathDeviceName.toStdString();
        // The row's id is kept, so the device file entry of this path is replaced rather than
        // added.
        const CL::OutputPath changed(model->IdAt(row), pathName.toStdString(), DeviceIdForName(device), device);
        const QModelIndex index = model->index(row, 0);
        model->setData(index, QVariant::fromValue(changed), Qt::EditRole);
        emit model->dataChanged(index, index);
        SaveDeviceMapReporting();
    } catch (const std::exception& failure) {
        emit error(failure.what(), "Output Paths Error");
    }
}

void OutputPathsManagerController::onDeleteOutputPath()
{
    try {
        const int row = CurrentRow();
        if (row < 0 || row >= model->rowCount()) {
            return;
        }
        model->RemoveRow(row);
    } catch (const std::exception& failure) {
        emit error(failure.what(), "Output Paths Error");
    }
}

void OutputPathsManagerController::onCloseWindow()
{
    std::cout << "CloseWindow_" << std::endl;
    if (auto* shown = qobject_cast<QWindow*>(Window())) {
        shown->close();
    }
}

} // namespace vemo::qt
