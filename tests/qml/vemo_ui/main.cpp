/*
 * Runs the vemo_ui QML tests under Qt Quick Test, with the packager plugin linked in statically.
 * Once the application exists, it gets an organisation name and domain, and a scratch folder is
 * filled with real files. Each engine is then prepared and given a probe, the loaded-machine wait,
 * the scratch folder's URL and the module's qmldir as context properties.
 */
#include <QCoreApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>
#include <QUrl>

#include <vemo_test/qml_engine.h>
#include <vemo_test/qml_probe.h>
#include <vemo_test/test_environment.h>

#include <filesystem>
#include <fstream>

// Registers the statically linked plugin's types, so QML can import them without loading a
// library.
Q_IMPORT_QML_PLUGIN(com_quorvane_packagerPlugin)

namespace {

// Prepares the application and every engine of the run the way the program does.
class Setup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        // Set before any test runs, so a QSettings opened with the default constructor by tested
        // code uses these names.
        QCoreApplication::setOrganizationName("Quorvane");
        QCoreApplication::setOrganizationDomain("quorvane.com");
        makeScratchFiles();
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        vemo::testing::PrepareQmlEngine(*engine);
        engine->rootContext()->setContextProperty("qmlProbe", new vemo::testing::QmlProbe(engine));
        engine->rootContext()->setContextProperty("loadedMachineWait", vemo::testing::kLoadedMachineWaitMs);
        // QML gets a file URL, not a path, for the folder under the test root.
        engine->rootContext()->setContextProperty("scratchFolderUrl", QUrl::fromLocalFile(scratchFolder()));
        engine->rootContext()->setContextProperty("vemoUiQmldir",
                                                  vemo::testing::ModuleQmldir("com.quorvane.vemo_ui"));
    }

private:
    static QString scratchFolder()
    {
        return QString::fromStdString((vemo::testing::TestRoot() / "scratch").string());
    }

    // Real files and folders for the file and folder dialogs, which refuse what does not exist.
    static void makeScratchFiles()
    {
        const std::filesystem::path folder = scratchFolder().toStdString();
        // Both names hold a character that is escaped when the path becomes a URL: a percent sign
        // and a space.
        std::filesystem::create_directories(folder / "100%");
        std::filesystem::create_directories(folder / "My Show");
        // The file holds only a header line.
        std::ofstream(folder / "100%.csv") << "name,file\n";
    }
};

} // namespace

QUICK_TEST_MAIN_WITH_SETUP(vemo_ui, Setup)

#include "main.moc"
