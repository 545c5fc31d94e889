/*
 * Helpers that drive an edit tool's QML window in tests: finding its children, confirming it,
 * activating it, closing it in one of several ways and checking that deleting the tool also
 * removes its window. TestTool makes an edit tool controller over the test's own
 * InShiftTestTool.qml and the rig's QML engine. It wires the bar-and-beat panel's two input
 * requests to its slots and counts each bar-beat change before applying the in-shift limits.
 */
#include "test_tool.h"

#include <vemo_test/qml_engine.h>

#include <QGuiApplication>
#include <QPointer>
#include <QQuickWindow>
#include <QtTest>

namespace edittest {

QObject* ToolChild(vemo::qt::EditToolController* tool, const char* name)
{
    QObject* window = tool->QmlObject();
    // The object's own children are searched first.
    if (QObject* child = window->findChild<QObject*>(name))
        return child;
    // Items in a QQuickWindow hang under its contentItem, not under the window object, so a plain
    // findChild on the window misses them.
    auto* quickWindow = qobject_cast<QQuickWindow*>(window);
    return quickWindow != nullptr ? quickWindow->contentItem()->findChild<QObject*>(name) : nullptr;
}

void Confirm(QObject* window)
{
    QMetaObject::invokeMethod(window, "confirm");
}

QQuickWindow* ShownActive(vemo::qt::EditToolController* tool)
{
    auto* window = qobject_cast<QQuickWindow*>(tool->QmlObject());
    window->requestActivate();
    // Gives null when the window is not active within the wait, so callers can check the result
    // instead of using an inactive window.
    return QTest::qWaitForWindowActive(window, vemo::testing::kLoadedMachineWaitMs) ? window : nullptr;
}

void CloseWindow(vemo::qt::EditToolController* tool, QQuickWindow* window, const QString& how)
{
    // Any other value of `how`, such as "close", falls through to closing the window directly.
    if (how == "ok")
        QMetaObject::invokeMethod(ToolChild(tool, "editButtons"), "okayClicked");
    else if (how == "cancel")
        QMetaObject::invokeMethod(ToolChild(tool, "editButtons"), "cancelClicked");
    else if (how == "return")
        QTest::keyClick(window, Qt::Key_Return);
    else if (how == "escape")
        QTest::keyClick(window, Qt::Key_Escape);
    else
        window->close();
}

bool ReleasedWithItsWindow(vemo::qt::EditToolController* tool, qsizetype windowsBefore)
{
    // The QPointer clears itself when the QML object is destroyed, which is how the check below
    // sees the window go.
    QPointer<QObject> window = tool->QmlObject();
    tool->deleteLater();
    vemo::testing::DeliverDeferredDeletes();
    // A second round delivers any deletion that was deferred while the first round ran.
    vemo::testing::DeliverDeferredDeletes();
    // True only when the QML object is gone and the count of application windows is back to the
    // count taken before the tool was made.
    return window.isNull() && QGuiApplication::allWindows().size() == windowsBefore;
}

TestTool::TestTool(EditRig& rig, char code, vemo::qt::EditController* controller)
    : EditToolController(rig.qml.get(), QUrl::fromLocalFile(EDITING_TEST_DIR "/InShiftTestTool.qml"), controller,
                         rig.engine, code, nullptr, true)
{
}

void TestTool::ConnectDocument()
{
    QObject* panel = WindowChild("barAndBeatPanel");
    ConnectWindow(panel, SIGNAL(inBeatInputUpdateRequest(QVariant)), SLOT(onInBeatInputUpdateRequest(QVariant)));
    ConnectWindow(panel, SIGNAL(outBeatInputUpdateRequest(QVariant)), SLOT(onOutBeatInputUpdateRequest(QVariant)));
}

void TestTool::AfterBarBeatChanged()
{
    // Counted before the limits are applied, so a test can see how often this hook ran.
    ++afterBarBeatChanges;
    ApplyInShiftLimits();
}

} // namespace edittest
