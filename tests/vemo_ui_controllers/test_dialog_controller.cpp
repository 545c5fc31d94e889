/*
 * Tests DialogController against a live QML engine: the dialog type picks the icon, the window
 * keeps a fixed width of 325, and message and heading are shown as plain text. The ticked "do not
 * show again" box is stored in the AppSettings under the notice key and hides the next dialog with
 * that key, while an unticked OK or a bare close store nothing. A choice that cannot be written
 * raises the controller's error signal. Each test gets its own settings file and a fresh engine,
 * and deferred deletes are delivered before the engine goes.
 */
#include "vemo_ui/controllers/dialog_controller.h"

#include "app/app_settings.h"

#include <vemo_test/qml_engine.h>
#include <vemo_test/test_environment.h>

#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using vemo::AppSettings;
using vemo::qt::DialogController;
using namespace vemo::testing;

namespace {

// Key the notice's choice is stored under; the stored value shows up in the file as
// "Dialogs/ClickToolNotification".
const std::string kClickNotice = "ClickToolNotification";

// The controller's QML object cast to a window; it is null if that object is not a QQuickWindow.
QQuickWindow* WindowOf(DialogController& dialog)
{
    return qobject_cast<QQuickWindow*>(dialog.QmlObject());
}

// Scene coordinates of an item's centre, used as the point of a mouse click; the item must be a
// QQuickItem or this dereferences null.
QPointF CentreOf(QObject* item)
{
    auto* quickItem = qobject_cast<QQuickItem*>(item);
    return quickItem->mapToScene(QPointF(quickItem->width() / 2, quickItem->height() / 2));
}

} // namespace

class TestDialogController : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        engine = MakeQmlEngine();
        // The counter is shared by every test function, so each one gets a new file name
        // (general_settings_1.vemo, general_settings_2.vemo, ...) and no stored choice carries
        // over.
        static int run = 0;
        settingsPath = QString::fromStdString((TestRoot() / "settings").string()) +
                       QString("/general_settings_%1.vemo").arg(++run);
        settings = std::make_shared<AppSettings>(std::make_unique<QSettings>(settingsPath, QSettings::IniFormat));
    }

    void cleanup()
    {
        // Objects released with deleteLater are destroyed here, before the settings and the engine
        // they were made with are dropped.
        DeliverDeferredDeletes();
        settings.reset();
        engine.reset();
    }

    void typeGivesIconAndSize_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("icon");
        QTest::newRow("0 error") << 0 << "error" << "qrc:/images/error_icon.svg";
        QTest::newRow("1 warning") << 1 << "warning" << "qrc:/images/warning_icon.svg";
        QTest::newRow("2 information") << 2 << "info" << "qrc:/images/info_icon.svg";
        // A type past the last known one (5 here) falls back to the information look.
        QTest::newRow("5 information") << 5 << "info" << "qrc:/images/info_icon.svg";
    }

    void typeGivesIconAndSize()
    {
        QFETCH(int, type);
        QFETCH(QString, written);
        QFETCH(QString, icon);
        DialogController dialog("The show's files were updated.", "Show Updated", type, nullptr, engine.get());
        QQuickWindow* window = WindowOf(dialog);
        QVERIFY(window);
        QCOMPARE(window->property("type").toString(), written);
        QVERIFY(window->isVisible());
        // Width, minimum and maximum width all being 325 means the user cannot resize the window
        // sideways.
        QCOMPARE(window->width(), 325);
        QCOMPARE(window->maximumWidth(), 325);
        QCOMPARE(window->minimumWidth(), 325);
        QCOMPARE(window->height(), window->maximumHeight());
        // The heading travels in the QML "title" property, so the native window title stays empty.
        QCOMPARE(window->property("title").toString(), QString("Show Updated"));
        QCOMPARE(window->title(), QString());
        QObject* image = Child(window, "icon");
        QCOMPARE(image->property("source").toUrl(), QUrl(icon));
        // Image.Ready: the icon is in the bundle
        QTRY_COMPARE_WITH_TIMEOUT(image->property("status").toInt(), 1, kLoadedMachineWaitMs);
        QCOMPARE(image->property("width").toInt(), 72);
        // Without settings there is no box to tick.
        QVERIFY(!Child(window, "checkbox")->property("visible").toBool());
    }

    void messagesAreShownAsTheyAre()
    {
        // Angle brackets, an ampersand, quotes and a bold tag must reach the screen as typed and
        // not be read as markup.
        const std::string message = "Could not open <show> & \"file\": <b>not bold</b>";
        DialogController dialog(message, "<i>Error</i>", 0, nullptr, engine.get());
        QObject* text = Child(dialog.QmlObject(), "message");
        QCOMPARE(text->property("text").toString(), QString::fromStdString(message));
        QCOMPARE(text->property("textFormat").toInt(), int(Qt::PlainText));
        QCOMPARE(Child(dialog.QmlObject(), "heading")->property("textFormat").toInt(), int(Qt::PlainText));
    }

    void longMessageGrowsOnlyInHeight()
    {
        DialogController shortDialog("One line.", "Notice", 2, nullptr, engine.get());
        // 120 repetitions of "word " give 600 characters, enough to wrap over many lines at the
        // fixed width.
        DialogController longDialog(QString("word ").repeated(120).toStdString(), "Notice", 2, nullptr,
                                    engine.get());
        QVERIFY(Settle(WindowOf(shortDialog)));
        QVERIFY(Settle(WindowOf(longDialog)));
        // The height grows asynchronously as layout settles, so the test waits until the long
        // dialog is more than 100 pixels taller.
        QTRY_VERIFY_WITH_TIMEOUT(WindowOf(longDialog)->height() > WindowOf(shortDialog)->height() + 100,
                                 kLoadedMachineWaitMs);
        QCOMPARE(WindowOf(longDialog)->width(), 325);
    }

    void tickedBoxHidesTheNextNotice_data()
    {
        QTest::addColumn<int>("key");
        // A key of 0 stands for a mouse click on OK; the other rows press that key in an activated
        // window.
        QTest::newRow("OK button") << 0;
        QTest::newRow("Escape") << int(Qt::Key_Escape);
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
    }

    void tickedBoxHidesTheNextNotice()
    {
        QFETCH(int, key);
        {
            // The inner scope destroys the controller before its stored choice is checked.
            DialogController notice("While there is no audible click track ...", "About Click in Tol|brin", 2,
                                    nullptr, engine.get(), settings, true, kClickNotice);
            QQuickWindow* window = WindowOf(notice);
            QVERIFY(window->isVisible());
            QVERIFY(Settle(window));
            QVERIFY(Child(window, "checkbox")->property("visible").toBool());
            Child(window, "checkbox")->setProperty("checked", true);
            if (key == 0) {
                QTest::mouseClick(window, Qt::LeftButton, {}, CentreOf(Child(window, "okButton")).toPoint());
            } else {
                // Key events only reach a window that is active.
                QVERIFY(Activate(window));
                QTest::keyClick(window, Qt::Key(key));
            }
            QVERIFY(!window->isVisible());
        }
        QVERIFY(!settings->DialogShow("ClickToolNotification"));
        // Dropping this pointer lets the AppSettings and its QSettings go, and QSettings writes
        // pending changes to the file when destroyed, so the raw file below can be read.
        settings.reset();
        QSettings file(settingsPath, QSettings::IniFormat);
        // The choice is stored as a one-element string list, not as a bool.
        QCOMPARE(file.value("Dialogs/ClickToolNotification").toStringList(), QStringList{"false"});

        // A fresh AppSettings reading the same file proves the choice survives a restart: the next
        // notice is made but never shown.
        auto reread = std::make_shared<AppSettings>(std::make_unique<QSettings>(settingsPath, QSettings::IniFormat));
        DialogController next("Again", "About Click in Tol|brin", 2, nullptr, engine.get(), reread, true, kClickNotice);
        QVERIFY(WindowOf(next));
        QVERIFY(!WindowOf(next)->isVisible());
    }

    // A ticked box whose choice cannot be written says so where the user looks, through the
    // controller's error (the main window shows it as every failed settings write).
    void aChoiceThatCannotBeSavedIsReported()
    {
        // A directory where the settings file should be makes the write fail.
        QVERIFY(QDir().mkpath(settingsPath + "/kept"));
        DialogController notice("Notice", "About Click in Tol|brin", 2, nullptr, engine.get(), settings, true,
                                kClickNotice);
        QSignalSpy errors(&notice, &vemo::qt::QmlController::error);
        // Calls the QML handler directly, as ticking and confirming would, without needing input.
        QVERIFY(QMetaObject::invokeMethod(notice.QmlObject(), "checkboxConfirmed"));
        QCOMPARE(errors.size(), 1);
        // The second signal argument is the heading of the error shown.
        QCOMPARE(errors[0][1].value<std::string>(), std::string("Settings Failed to Save"));
        // The directory must go or later runs would find it in their path.
        QVERIFY(QDir(settingsPath).removeRecursively());
    }

    void untickedOkAndClosingChangeNothing()
    {
        {
            DialogController notice("Notice", "About Click in Tol|brin", 2, nullptr, engine.get(), settings, true,
                                    kClickNotice);
            // First case: OK clicked with the box left unticked.
            QVERIFY(Settle(WindowOf(notice)));
            QTest::mouseClick(WindowOf(notice), Qt::LeftButton, {},
                              CentreOf(Child(notice.QmlObject(), "okButton")).toPoint());
            QVERIFY(!WindowOf(notice)->isVisible());
        }
        {
            DialogController notice("Notice", "About Click in Tol|brin", 2, nullptr, engine.get(), settings, true,
                                    kClickNotice);
            QVERIFY(WindowOf(notice)->isVisible());
            // Second case: the box is ticked but the window is closed rather than confirmed, which
            // must store nothing either.
            Child(notice.QmlObject(), "checkbox")->setProperty("checked", true);
            WindowOf(notice)->close();
            QVERIFY(!WindowOf(notice)->isVisible());
        }
        QVERIFY(settings->DialogShow("ClickToolNotification"));
        DialogController again("Notice", "About Click in Tol|brin", 2, nullptr, engine.get(), settings, true,
                               kClickNotice);
        QVERIFY(WindowOf(again)->isVisible());
    }

    void dialogWithoutTheBoxStillShows()
    {
        // The stored "do not show" choice is only consulted when the dialog offers the box:
        // without settings, or with the box flag false, the dialog still shows.
        settings->SetDialogShow("ClickToolNotification", false);
        DialogController plain("Notice", "About Click in Tol|brin", 2, nullptr, engine.get());
        QVERIFY(WindowOf(plain)->isVisible());
        DialogController withoutBox("Notice", "Title", 2, nullptr, engine.get(), settings, false, kClickNotice);
        QVERIFY(WindowOf(withoutBox)->isVisible());
        QVERIFY(!Child(withoutBox.QmlObject(), "checkbox")->property("visible").toBool());
    }

    void windowIsReleasedLaterWithItsController()
    {
        auto dialog = std::make_unique<DialogController>("Message", "Title", 0, nullptr, engine.get());
        // A QPointer goes null when the window is destroyed, which shows when the deletion really
        // happens.
        QPointer<QObject> window = dialog->QmlObject();
        dialog.reset();
        // Resetting the controller only schedules the window's deletion; it survives until
        // deferred deletes are delivered.
        QVERIFY(window);
        DeliverDeferredDeletes();
        QVERIFY(!window);
    }

private:
    // Made anew by every init and dropped last in cleanup.
    std::unique_ptr<QQmlEngine> engine;
    // Path of this test's settings file, distinct per test function.
    QString settingsPath;
    // Shared with the controllers that take settings; the test's reset in some tests drops its
    // copy.
    std::shared_ptr<AppSettings> settings;
};

QTEST_MAIN(TestDialogController)
#include "test_dialog_controller.moc"
