/*
 * Builds the main window as the launcher does, for tests over the demo show. The constructor
 * prepares the QML engine, installs the demo and writes OSC settings naming a free port. Create()
 * then makes the controller with a HookedFactory, whose hook sees each new engine through
 * CurrentEngine(). The queries look through the root QML object's children or the top-level
 * windows. Advance() drives the engine's manual clock and lets its notifications reach Qt. The
 * destructor drops the controller before delivering deferred deletes.
 */
#include "main_window_rig.h"

#include "app/data_directory.h"

#include <osc/osc_settings.h>
#include <osc_test_support.h>
#include <vemo_demo_show/install.h>
#include <vemo_test/qml_engine.h>

#include <QGuiApplication>
#include <QWindow>
#include <QtTest>

#include <chrono>

namespace vemo::testing {

std::unique_ptr<Interface> HookedFactory::CreateAudioInterface(const QString& showFolder,
                                                               std::shared_ptr<vemo::PlayerOscCallback> oscCallback,
                                                               bool soundEffects)
{
    auto engine = TolbrinPlayerFactory::CreateAudioInterface(showFolder, std::move(oscCallback), soundEffects);
    // The hook runs after the base factory has made the engine, and receives the current engine's
    // probe rather than the returned interface.
    if (onEngine)
        onEngine(*CurrentEngine());
    return engine;
}

std::filesystem::path DataDirectory()
{
    return vemo::ProductDataDirectory("tolbrin");
}

void InstallDemo()
{
    // The variable is cleared for the install and then set back to the value it held.
    const QByteArray noDemo = qgetenv("VEMO_NO_DEMO");
    qunsetenv("VEMO_NO_DEMO");
    vemo::demo::InstallIfNoCurrentShow(DataDirectory());
    qputenv("VEMO_NO_DEMO", noDemo);
}

void WriteOscListenPort(int port)
{
    vemo::osc::OscSettings(true, port).Save((DataDirectory() / "osc_settings.vemo").string());
}

void RemoveOscSettings()
{
    std::filesystem::remove(DataDirectory() / "osc_settings.vemo");
}

MainWindowRig::MainWindowRig() : engine(std::make_unique<QQmlApplicationEngine>())
{
    PrepareQmlEngine(*engine);
    InstallDemo();
    // Tests run side by side: each listens on a port of its own, never on the default one.
    WriteOscListenPort(vemo::osc::testing::FreeUdpPort());
}

MainWindowRig::~MainWindowRig()
{
    // Reset here, while the QML engine still exists, so that deletions deferred during the
    // controller's teardown are delivered before the engine is destroyed.
    controller.reset();
    DeliverDeferredDeletes();
}

void MainWindowRig::Create()
{
    controller = std::make_unique<vemo::qt::MusicalMainController>(engine.get(), &factory);
    Unshow();
}

void MainWindowRig::Unshow()
{
    for (QWindow* window : QGuiApplication::topLevelWindows())
        window->setVisible(false);
}

QObject* MainWindowRig::SfxManagerWindow()
{
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        // The sound-effect manager is a top-level window, found by the signal that its QML
        // declares.
        if (window->metaObject()->indexOfSignal("deleteSoundEffectInstanceClicked(QString)") >= 0)
            return window;
    }
    return nullptr;
}

QObject* MainWindowRig::Root() const
{
    return controller->QmlObject();
}

QObject* MainWindowRig::WindowOfType(const char* typePrefix) const
{
    for (QObject* child : Root()->children()) {
        // Objects made from QML report class names that begin with their QML type name.
        if (QString(child->metaObject()->className()).startsWith(typePrefix))
            return child;
    }
    return nullptr;
}

QObject* MainWindowRig::Child(const char* objectName) const
{
    return vemo::testing::Child(Root(), objectName);
}

EngineProbe& MainWindowRig::Engine() const
{
    return *CurrentEngine();
}

void MainWindowRig::Advance(int milliseconds) const
{
    // The clock runs first; Drain hands over the engine's notifications, and processing events
    // then delivers them to the Qt side.
    Engine().Advance(std::chrono::milliseconds(milliseconds));
    Engine().Drain();
    QCoreApplication::processEvents();
}

bool MainWindowRig::JournalHas(const std::string& prefix) const
{
    for (const std::string& line : Engine().Journal()) {
        // rfind starting at position 0 can only match at the start, so this is a starts-with test.
        if (line.rfind(prefix, 0) == 0)
            return true;
    }
    return false;
}

QStringList MainWindowRig::DialogTitles() const
{
    return DialogProperty("title");
}

QStringList MainWindowRig::DialogTexts() const
{
    return DialogProperty("text");
}

QStringList MainWindowRig::DialogProperty(const char* name) const
{
    const auto dialogs = [this] {
        QObjectList found;
        for (QObject* child : Root()->children()) {
            // The kept message window stays, emptied, once its message has gone.
            if (QString(child->metaObject()->className()).startsWith("FlatDialogWindow") &&
                !child->property("title").toString().isEmpty())
                found.append(child);
        }
        return found;
    };
    // Hides any dialog opened since the last check, and clears dialogs already closed, before the
    // scan; the values follow the order of the root's children.
    Unshow();
    DeliverDeferredDeletes();
    QStringList values;
    for (QObject* dialog : dialogs())
        values.append(dialog->property(name).toString());
    return values;
}

} // namespace vemo::testing
