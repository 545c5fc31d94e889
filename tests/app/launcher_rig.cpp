#include "launcher_rig.h"

#include "app/tolbrin_player_factory.h"
#include "main_window_rig.h"

#include <osc_test_support.h>

#include <vemo_test/qml_engine.h>
#include <vemo_test/test_environment.h>

#include <QEventLoop>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTimer>
#include <QtTest>

#include <fstream>
#include <iterator>
#include <string>

namespace vemo::testing {

QString TitleOf(const QWindow* window)
{
    return window->property("title").toString();
}

QQuickWindow* VisibleWindow(const QString& title)
{
    for (QWindow* window : QGuiApplication::allWindows()) {
        if (window->isVisible() && TitleOf(window) == title)
            return qobject_cast<QQuickWindow*>(window);
    }
    return nullptr;
}

int WindowsTitled(const QString& title)
{
    int count = 0;
    for (QWindow* window : QGuiApplication::allWindows())
        count += TitleOf(window) == title ? 1 : 0;
    return count;
}

QString TextOf(const QString& title)
{
    const QQuickWindow* window = VisibleWindow(title);
    return window != nullptr ? window->property("text").toString() : QString();
}

bool CloseAndAnswer(QQuickWindow* mainWindow, const QString& answer)
{
    mainWindow->close();
    if (!QTest::qWaitFor([] { return VisibleWindow(kPromptTitle) != nullptr; }, 5000))
        return false;
    QQuickWindow* prompt = VisibleWindow(kPromptTitle);
    if (answer == "Escape" || answer == "Return") {
        if (!Activate(prompt))
            return false;
        QTest::keyClick(prompt, answer == "Escape" ? Qt::Key_Escape : Qt::Key_Return);
        return true;
    }
    if (answer == "title bar")
        return prompt->close();
    const char* button = answer == "Save and Close"         ? "okButton"
                         : answer == "Close Without Saving" ? "cancelButton"
                                                            : "negateButton";
    return QMetaObject::invokeMethod(Child(prompt, button), "clicked");
}

bool SaveOffered(QQuickWindow* mainWindow)
{
    QObject* save = Child(Child(mainWindow, "editBar"), "saveButton");
    return QTest::qWaitFor([save] { return save->property("enabled").toBool(); }, 5000);
}

namespace {

// Posts `mark` to `context` behind every event posted so far, `rounds` times over: each round's mark
// arrives after what the events before it posted, and after the objects they released are gone.
// Nothing arrives once `context` is gone.
void PostBehindPosted(QObject* context, int rounds, const std::function<void()>& mark)
{
    QMetaObject::invokeMethod(
        context,
        [context, rounds, mark] {
            DeliverDeferredDeletes();
            if (rounds > 1)
                PostBehindPosted(context, rounds - 1, mark);
            else
                mark();
        },
        Qt::QueuedConnection);
}

} // namespace

int RunLoop(const std::function<void()>& steps)
{
    QTimer start;
    start.setSingleShot(true);
    QObject::connect(&start, &QTimer::timeout, [&] {
        steps();
        // The program's exit ends every event loop that runs, this one too, and one asked for in the
        // steps ends it before it starts. Only while it still runs does the mark end the run: an exit
        // the program queued behind the steps is delivered beside the mark, and keeps its code.
        QEventLoop watch;
        PostBehindPosted(&watch, 3, [&watch] {
            if (watch.isRunning())
                QCoreApplication::exit(kStillRunning);
        });
        watch.exec();
    });
    start.start(0);
    return QCoreApplication::exec();
}

int RunLoopUntilExit(const std::function<void()>& steps, int boundMs)
{
    // Both timers die with this call, so that neither can end a later run.
    QTimer stillRunning;
    stillRunning.setSingleShot(true);
    QObject::connect(&stillRunning, &QTimer::timeout, [] { QCoreApplication::exit(kStillRunning); });
    QTimer start;
    start.setSingleShot(true);
    QObject::connect(&start, &QTimer::timeout, [&] {
        steps();
        stillRunning.start(boundMs);
    });
    start.start(0);
    return QCoreApplication::exec();
}

LauncherRig::LauncherRig()
{
    qunsetenv("VEMO_NO_DEMO");
    FreshDataHome();
}

LauncherRig::~LauncherRig()
{
    Stop();
}

void LauncherRig::FreshDataHome()
{
    static int counter = 0;
    dataHome = TestRoot() / ("home" + std::to_string(++counter));
    std::filesystem::create_directories(dataHome);
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(dataHome.string()));
    // Tests run side by side: each listens on a port of its own, never on the default one.
    std::filesystem::create_directories(DataDirectory());
    WriteOscListenPort(vemo::osc::testing::FreeUdpPort());
}

void LauncherRig::UseOscListenPort(int port)
{
    WriteOscListenPort(port);
}

void LauncherRig::Start()
{
    Stop();
    engine = std::make_unique<QQmlApplicationEngine>();
    PrepareQmlEngine(*engine);
    crashLog = std::make_unique<vemo::CrashLogWriter>();
    crashLog->SetDirectory(DataDirectory().string());
    launcher = std::make_unique<vemo::qt::Launcher>(engine.get(), std::make_unique<vemo::qt::TolbrinPlayerFactory>(),
                                                    *crashLog, nullptr);
}

void LauncherRig::Stop()
{
    launcher.reset();
    DeliverDeferredDeletes();
    engine.reset();
}

QQuickWindow* LauncherRig::StartAndSettle()
{
    const bool firstStart = !std::filesystem::exists(ShowFolder());
    Start();
    if (!QTest::qWaitFor([] { return VisibleWindow(kMainTitle) != nullptr; }, 20000))
        return nullptr;
    if (firstStart) {
        if (!QTest::qWaitFor([] { return VisibleWindow("Files Were Updated") != nullptr; }, 5000))
            return nullptr;
        VisibleWindow("Files Were Updated")->close();
    }
    return VisibleWindow(kMainTitle);
}

std::filesystem::path LauncherRig::ShowFolder() const
{
    return dataHome / "tolbrin" / "shows" / kShowId;
}

std::string LauncherRig::CrashLog() const
{
    std::ifstream file(DataDirectory() / "vemo_tn_error_log.txt");
    return std::string(std::istreambuf_iterator<char>(file), {});
}

std::filesystem::path LauncherRig::ServiceFolder() const
{
    return dataHome / "vemo_webservice";
}

} // namespace vemo::testing
