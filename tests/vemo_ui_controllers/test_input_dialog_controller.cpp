/*
 * Tests InputDialogController, the dialog with up to three answers (accepted, cancelled, negated)
 * and an optional text field and confirmation box. The tests check the unsaved-changes prompt's
 * button order and default, that Escape negates when a third button exists and cancels otherwise,
 * and that Return accepts only while OK is enabled. They also check that each close emits exactly
 * one answer and that the text callback gets the typed value untrimmed. Open and
 * OpenUnsavedChangesPrompt build the controller into the `dialog` field and keep its window in
 * `window`. The window outlives the controller, so cleanup deletes it explicitly.
 */
#include "vemo_ui/controllers/input_dialog_controller.h"

#include <vemo_test/qml_engine.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <optional>

using vemo::qt::InputDialogController;
using namespace vemo::testing;

namespace {

// The three signals of one window, counted.
struct Answers {
    // Spies are connected by signal name on the window itself, not on the controller.
    explicit Answers(QObject* window)
        : accepted(window, SIGNAL(accepted())), cancelled(window, SIGNAL(cancelled())),
          negated(window, SIGNAL(negated()))
    {
    }

    // Counts in the order accepted, cancelled, negated, matching the lists compared in the tests.
    QList<int> Counts() const { return {int(accepted.count()), int(cancelled.count()), int(negated.count())}; }

    QSignalSpy accepted;
    QSignalSpy cancelled;
    QSignalSpy negated;
};

QQuickWindow* WindowOf(InputDialogController& dialog)
{
    return qobject_cast<QQuickWindow*>(dialog.QmlObject());
}

// Scene x of an item's left edge, used only to compare button order left to right.
qreal XOf(QObject* item)
{
    auto* quickItem = qobject_cast<QQuickItem*>(item);
    return quickItem->mapToScene(QPointF(0, 0)).x();
}

// Scene point at an item's centre, rounded for mouse clicks; the item must be a QQuickItem.
QPoint CentreOf(QObject* item)
{
    auto* quickItem = qobject_cast<QQuickItem*>(item);
    return quickItem->mapToScene(QPointF(quickItem->width() / 2, quickItem->height() / 2)).toPoint();
}

} // namespace

class TestInputDialogController : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        engine = MakeQmlEngine();
        // Clears the text the accept callback stored in the previous test.
        received.reset();
    }

    void cleanup()
    {
        dialog.reset();
        // The window is not deleted with its controller, so it is deleted here; being a QPointer,
        // it is null and the delete does nothing if it is already gone.
        delete window;
        DeliverDeferredDeletes();
        engine.reset();
    }

    void promptShowsItsButtonsInOrder()
    {
        OpenUnsavedChangesPrompt();
        QObject* cancel = Child(window, "cancelButton");
        QObject* ok = Child(window, "okButton");
        QObject* negate = Child(window, "negateButton");
        QCOMPARE(cancel->property("text").toString(), QString("Close Without Saving"));
        QCOMPARE(ok->property("text").toString(), QString("Save and Close"));
        QCOMPARE(negate->property("text").toString(), QString("Cancel"));
        // Expected order from the left: Close Without Saving, Save and Close, Cancel.
        QVERIFY(XOf(cancel) < XOf(ok));
        QVERIFY(XOf(ok) < XOf(negate));
        QVERIFY(ok->property("isDefault").toBool());
        QVERIFY(!cancel->property("isDefault").toBool() && !negate->property("isDefault").toBool());
        QVERIFY(ok->property("enabled").toBool());
        QVERIFY(!Child(window, "field")->property("visible").toBool());
        QVERIFY(!Child(window, "confirmationPreamble")->property("visible").toBool());
        // Type 1 is drawn as a warning.
        QCOMPARE(window->property("type").toString(), QString("warning"));
        QCOMPARE(window->width(), 425);
        QVERIFY(window->isVisible());
        // The window has neither a QObject parent nor a transient parent.
        QCOMPARE(window->parent(), nullptr);
        QCOMPARE(window->transientParent(), nullptr);
    }

    // In the prompt, Cancel reads "Close Without Saving": Escape must keep the program and its edits.
    void escapeInThePromptKeepsEverything_data()
    {
        QTest::addColumn<QString>("focused");
        QTest::newRow("on Close Without Saving") << "cancelButton";
        QTest::newRow("on Save and Close") << "okButton";
        QTest::newRow("on Cancel") << "negateButton";
        // The empty row leaves focus on the window instead of on a button.
        QTest::newRow("on the window") << "";
    }

    void escapeInThePromptKeepsEverything()
    {
        QFETCH(QString, focused);
        OpenUnsavedChangesPrompt();
        Answers answers(window);
        QVERIFY(Activate(window));
        if (!focused.isEmpty()) {
            // Focusing a button must not change what Escape does.
            qobject_cast<QQuickItem*>(Child(window, focused))->forceActiveFocus();
        }
        QTest::keyClick(window, Qt::Key_Escape);
        QCOMPARE(answers.Counts(), (QList<int>{0, 0, 1}));
        QVERIFY(!window->isVisible());
    }

    void escapeWithoutThirdButtonCancels()
    {
        Open(true, false);
        Answers answers(window);
        QVERIFY(Activate(window));
        QTest::keyClick(window, Qt::Key_Escape);
        // With no third button shown, Escape falls back to cancelled.
        QCOMPARE(answers.Counts(), (QList<int>{0, 1, 0}));
        QVERIFY(!window->isVisible());
    }

    void returnOnlyPastAnEnabledOk_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("accepts");
        QTest::newRow("empty, Return") << "" << int(Qt::Key_Return) << false;
        // Whitespace-only text keeps OK disabled, so Return or Enter does nothing and the window
        // stays.
        QTest::newRow("blanks, Return") << "   " << int(Qt::Key_Return) << false;
        QTest::newRow("blanks, Enter") << "   " << int(Qt::Key_Enter) << false;
        // One non-blank character is enough, and the leading blank is kept in the value.
        QTest::newRow("leading blank, Return") << " a" << int(Qt::Key_Return) << true;
        QTest::newRow("leading blank, Enter") << " a" << int(Qt::Key_Enter) << true;
        // Non-ASCII characters and a trailing blank must reach the callback unchanged.
        QTest::newRow("UTF-8 text") << "Grüße ♪ " << int(Qt::Key_Return) << true;
    }

    void returnOnlyPastAnEnabledOk()
    {
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(bool, accepts);
        Open(true, false);
        Answers answers(window);
        QVERIFY(Activate(window));
        // The text input is the child named "field" inside the item of the same name.
        auto* field = qobject_cast<QQuickItem*>(Child(Child(window, "field"), "field"));
        // Focus moves to the field asynchronously after activation, so the test waits for it.
        QTRY_VERIFY_WITH_TIMEOUT(field->hasActiveFocus(), kLoadedMachineWaitMs);
        for (const QChar character : typed) {
            // Each character is sent as text with an unknown key code, so non-ASCII characters
            // type as themselves.
            QTest::sendKeyEvent(QTest::Click, window, Qt::Key_unknown, QString(character), Qt::NoModifier);
        }
        QCOMPARE(window->property("value").toString(), typed);
        QCOMPARE(Child(window, "okButton")->property("enabled").toBool(), accepts);
        QTest::keyClick(window, Qt::Key(key));
        if (accepts) {
            QCOMPARE(answers.Counts(), (QList<int>{1, 0, 0}));
            QVERIFY(received.has_value());
            // The callback receives the exact typed text, blanks included.
            QCOMPARE(*received, typed.toStdString());
            QVERIFY(!window->isVisible());
        } else {
            QCOMPARE(answers.Counts(), (QList<int>{0, 0, 0}));
            QVERIFY(!received.has_value());
            QVERIFY(window->isVisible());
        }
    }

    void okWaitsForTheConfirmation()
    {
        Open(false, true);
        // The preamble is shown as rich text, so its link stays clickable.
        dialog->SetConfirmationPreamble("Read the <a href=\"https://example.com/terms\">terms</a> first:");
        QObject* ok = Child(window, "okButton");
        QVERIFY(Child(window, "confirmationPreamble")->property("visible").toBool());
        QCOMPARE(Child(window, "confirmationPreamble")->property("textFormat").toInt(), int(Qt::RichText));
        // With the confirmation required, OK is disabled until the box is checked.
        QVERIFY(!ok->property("enabled").toBool());
        Answers answers(window);
        QVERIFY(Activate(window));
        QTest::keyClick(window, Qt::Key_Return);
        QCOMPARE(answers.Counts(), (QList<int>{0, 0, 0}));
        Child(window, "confirmationBox")->setProperty("checked", true);
        QVERIFY(ok->property("enabled").toBool());
        QTest::keyClick(window, Qt::Key_Return);
        QCOMPARE(answers.Counts(), (QList<int>{1, 0, 0}));
        // With no input field the callback still runs, with an empty string.
        QCOMPARE(received, std::optional<std::string>(""));
    }

    // A close that no button started counts as the third answer, once; a button's close emits only its own.
    void closeWithoutAnswerNegatesOnce()
    {
        OpenUnsavedChangesPrompt();
        Answers answers(window);
        // The QML side logs "Closing" as it closes; the test expects that message so it does not
        // count as a failure.
        QTest::ignoreMessage(QtDebugMsg, "Closing");
        window->close();
        QVERIFY(!window->isVisible());
        // A second close on a hidden window must not emit again.
        window->close();
        QCOMPARE(answers.Counts(), (QList<int>{0, 0, 1}));
    }

    void buttonsEmitOnlyTheirOwnAnswer_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QList<int>>("counts");
        QTest::newRow("Save and Close") << "okButton" << QList<int>{1, 0, 0};
        QTest::newRow("Close Without Saving") << "cancelButton" << QList<int>{0, 1, 0};
        QTest::newRow("Cancel") << "negateButton" << QList<int>{0, 0, 1};
    }

    void buttonsEmitOnlyTheirOwnAnswer()
    {
        QFETCH(QString, button);
        QFETCH(QList<int>, counts);
        OpenUnsavedChangesPrompt();
        Answers answers(window);
        bool hiddenBeforeAnswer = false;
        // Records whether the most recent visibility change hid the window.
        connect(window, &QWindow::visibleChanged, this, [&](bool visible) { hiddenBeforeAnswer = !visible; });
        QTest::ignoreMessage(QtDebugMsg, "Closing");
        QTest::mouseClick(window, Qt::LeftButton, {}, CentreOf(Child(window, button)));
        QCOMPARE(answers.Counts(), counts);
        QVERIFY(hiddenBeforeAnswer);
        QVERIFY(!window->isVisible());
    }

    void windowOutlivesItsController()
    {
        OpenUnsavedChangesPrompt();
        // The controller goes but its window stays open, which is why cleanup deletes the window
        // itself.
        dialog.reset();
        DeliverDeferredDeletes();
        QVERIFY(window);
        QVERIFY(window->isVisible());
    }

    void withoutCallbackAcceptIsQuiet()
    {
        // A null callback: accepting must still close the window without calling anything.
        dialog = std::make_unique<InputDialogController>("Name?", "Rename", 2, nullptr, engine.get(), nullptr, false);
        window = WindowOf(*dialog);
        QVERIFY(Settle(window));
        // Setting "value" directly enables OK without typing.
        window->setProperty("value", "x");
        QTest::ignoreMessage(QtDebugMsg, "Closing");
        QTest::mouseClick(window, Qt::LeftButton, {}, CentreOf(Child(window, "okButton")));
        QVERIFY(!window->isVisible());
    }

    void withoutEngineThereIsNoWindow()
    {
        dialog = std::make_unique<InputDialogController>("Name?", "Rename", 2, nullptr, nullptr, nullptr, false);
        // Without an engine no QML object is made, and the calls below must do nothing rather than
        // fail.
        QCOMPARE(dialog->QmlObject(), nullptr);
        dialog->SetDialogProperty("visible", true);
        dialog->SetConfirmationPreamble("nothing");
        dialog->accepted();
    }

private:
    // Builds a rename dialog whose callback stores the accepted text in `received`; `withField`
    // shows or hides the text field after construction, and `confirmation` requires the box before
    // OK.
    void Open(bool withField, bool confirmation)
    {
        dialog = std::make_unique<InputDialogController>(
            "Enter a name.", "Rename", 2, nullptr, engine.get(),
            [this](const std::string& text) { received = text; }, confirmation);
        window = WindowOf(*dialog);
        QVERIFY(window);
        dialog->SetDialogProperty("showInputField", withField);
        QVERIFY(Settle(window));
    }

    // The launcher's unsaved-changes prompt, set up as the launcher sets it up.
    void OpenUnsavedChangesPrompt()
    {
        // Type 1 with no callback and no confirmation box, so the preamble set below stays hidden,
        // as promptShowsItsButtonsInOrder checks.
        dialog = std::make_unique<InputDialogController>(
            "You have unsaved changes.  If you quit now, they will be lost forever.", "Unsaved Changes", 1, nullptr,
            engine.get(), nullptr, false);
        dialog->SetConfirmationPreamble("Unsaved Changes Detected:");
        dialog->SetDialogProperty("acceptButtonText", "Save and Close");
        dialog->SetDialogProperty("cancelButtonText", "Close Without Saving");
        dialog->SetDialogProperty("negateButtonText", "Cancel");
        dialog->SetDialogProperty("showNegateButton", true);
        dialog->SetDialogProperty("showInputField", false);
        dialog->SetDialogProperty("visible", true);
        window = WindowOf(*dialog);
        QVERIFY(window);
        QVERIFY(Settle(window));
    }

    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<InputDialogController> dialog;
    // Tracked with QPointer so it reads null once the window is destroyed.
    QPointer<QQuickWindow> window;
    // Empty until the accept callback runs; holds the text it was given.
    std::optional<std::string> received;
};

QTEST_MAIN(TestInputDialogController)
#include "test_input_dialog_controller.moc"
