/*
 * Helpers for tests that load QML. They prepare engines with a process-wide style and meta-type
 * registration, read a module's qmldir from resources to list its types, find named children, and
 * wait for a window to become active, exposed and polished. Every wait is bounded by
 * kLoadedMachineWaitMs. The Q_IMPORT_QML_PLUGIN lines link in static QML plugins so that their
 * modules can be found under qrc:/qt/qml.
 */
#include "vemo_test/qml_engine.h"

#include <vemo_core/types.h>

#include <QCoreApplication>
#include <QFile>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>
#include <QtTest>

#include <mutex>

Q_IMPORT_QML_PLUGIN(com_quorvane_vemo_uiPlugin)
Q_IMPORT_QML_PLUGIN(com_quorvane_musical_uiPlugin)
Q_IMPORT_QML_PLUGIN(com_quorvane_tolbrin2_uiPlugin)

namespace vemo::testing {

void PrepareQmlEngine(QQmlEngine& engine)
{
    // Once per process, before the first Controls document loads.
    static std::once_flag processPrepared;
    // call_once sets the style and registers the meta types a single time even when many engines
    // are made, and does so before the first engine here loads a document.
    std::call_once(processPrepared, [] {
        QQuickStyle::setStyle("Basic");
        vemo::core::RegisterQtMetaTypes();
    });
    // Unlike the style, the import path belongs to each engine, so it is added on every call.
    engine.addImportPath("qrc:/qt/qml");
}

std::unique_ptr<QQmlEngine> MakeQmlEngine()
{
    auto engine = std::make_unique<QQmlEngine>();
    PrepareQmlEngine(*engine);
    return engine;
}

QString ModuleQmldir(const QString& uri)
{
    // Dots in the URI become folders, so "a.b.c" reads ":/qt/qml/a/b/c/qmldir"; the copy is needed
    // because replace changes the string it is called on. A missing file gives an empty string.
    QFile qmldir(":/qt/qml/" + QString(uri).replace('.', '/') + "/qmldir");
    return qmldir.open(QIODevice::ReadOnly) ? QString::fromUtf8(qmldir.readAll()) : QString();
}

QStringList ModuleTypes(const QString& uri)
{
    QStringList types;
    // Only lines of exactly three space-separated words with version 1.0 name a type, so "Button
    // 1.0 Button.qml" yields "Button" while "module a.b" and lines with any other word count are
    // skipped.
    for (const QString& line : ModuleQmldir(uri).split('\n')) {
        const QStringList parts = line.split(' ');
        if (parts.size() == 3 && parts[1] == "1.0")
            types.append(parts[0]);
    }
    return types;
}

QObject* Child(QObject* root, const QString& objectName)
{
    // A null root is treated like a missing child: the test failure is recorded and null is
    // returned, so the caller must still check the result.
    QObject* child = root == nullptr ? nullptr : root->findChild<QObject*>(objectName);
    if (child == nullptr) {
        QTest::qFail(qPrintable("no child named " + objectName), __FILE__, __LINE__);
    }
    return child;
}

bool Activate(QQuickWindow* window)
{
    if (window == nullptr) {
        return false;
    }
    // Activation is only requested here; the window manager grants it later, hence the bounded
    // wait.
    window->requestActivate();
    return QTest::qWaitForWindowActive(window, kLoadedMachineWaitMs);
}

bool Settle(QQuickWindow* window)
{
    // The && order exposes the window before waiting for polish, and a null window returns false
    // without waiting.
    return window != nullptr && QTest::qWaitForWindowExposed(window, kLoadedMachineWaitMs)
           && QQuickTest::qWaitForPolish(window, kLoadedMachineWaitMs);
}

void DeliverDeferredDeletes()
{
    // A null receiver sends the pending DeferredDelete events of every object now, so objects
    // given to deleteLater are destroyed without returning to the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace vemo::testing
