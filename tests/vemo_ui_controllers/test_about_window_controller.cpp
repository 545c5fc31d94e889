/*
 * Tests the About window and the acknowledgements window it opens. Each test gets a fresh QML
 * engine and a host window that contains an AboutWindow, made in init. Some tests attach an
 * AboutWindowController with product values, and the rest use the window's defaults. cleanup
 * destroys the controller, the host and then the engine, delivering deferred deletes in between,
 * so no window outlives the engine. Text loading is checked against written files, and the shipped
 * acknowledgements text is checked against a fixed layout.
 */
#include "vemo_ui/controllers/about_window_controller.h"
#include "vemo_ui/controllers/acknowledgements_window_controller.h"

#include <vemo_test/qml_engine.h>
#include <vemo_test/test_environment.h>

#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringDecoder>
#include <QtTest>

#include <memory>

using vemo::qt::AboutWindowController;
using vemo::qt::AcknowledgementsWindowController;
using namespace vemo::testing;

namespace {

const QString kShippedText = ":/qt/qml/com/quorvane/tolbrin2_ui/resources/text/acknowledgements.txt";
// A resource path that does not exist, used for the failure row.
const QString kMissingText = ":/qt/qml/com/quorvane/tolbrin2_ui/resources/text/missing.txt";

// The acknowledgements windows that are alive now.
QList<QQuickWindow*> AcknowledgementsWindows()
{
    // Windows that were closed with deleteLater would still be listed until deferred deletes are
    // delivered.
    DeliverDeferredDeletes();
    QList<QQuickWindow*> windows;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (auto* quickWindow = qobject_cast<QQuickWindow*>(window);
            quickWindow != nullptr && quickWindow->property("acknowledgementText").isValid()) {
            windows.append(quickWindow);
        }
    }
    return windows;
}

QString WriteFile(const QString& name, const QByteArray& content)
{
    const QString path = QString::fromStdString((TestRoot() / name.toStdString()).string());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
        // qFatal ends the test program, because the data rows cannot run without their files.
        qFatal("cannot write %s", qPrintable(path));
    }
    return path;
}

QString ReadShippedText()
{
    QFile file(kShippedText);
    // An unreadable resource gives an empty string, which would then differ from any loaded text.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class TestAboutWindowController : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        engine = MakeQmlEngine();
        QQmlComponent component(engine.get());
        // The alias lets the test reach the AboutWindow through the host's "about" property.
        component.setData("import QtQuick; import com.quorvane.vemo_ui\n"
                          "Window { width: 800; height: 600; visible: true\n"
                          "    property alias about: about\n"
                          "    AboutWindow { id: about; objectName: 'about' } }",
                          QUrl("file:///host/MainWindow.qml"));
        host.reset(qobject_cast<QQuickWindow*>(component.create()));
        QVERIFY2(host, qPrintable(component.errorString()));
        about = host->property("about").value<QObject*>();
        QVERIFY(about);
    }

    void cleanup()
    {
        // The controller is destroyed before the host that holds its About item, and the engine
        // goes last, after the pending deletions it created.
        controller.reset();
        host.reset();
        DeliverDeferredDeletes();
        engine.reset();
    }

    void withoutValuesTheVersionIsUnknown()
    {
        // No controller is set, so the version text and identifier keep the window's own defaults.
        QVERIFY(Open());
        QCOMPARE(Child(about, "versionText")->property("text").toString(),
                 QString("Version See Installation File for Version Info"));
        QCOMPARE(Child(about, "versionIdentifierText")->property("text").toString(), QString());
    }

    void productValuesFillTheWindowOnce()
    {
        controller = std::make_unique<AboutWindowController>(about, engine.get(), "2.14.0",
                                                             "qrc:/images/tolbrin_logo_light_long", kShippedText, "");
        QVERIFY(Open());
        QCOMPARE(Child(about, "versionText")->property("text").toString(), QString("Version 2.14.0"));
        QObject* identifier = Child(about, "versionIdentifierText");
        QCOMPARE(identifier->property("text").toString(), QString());
        QVERIFY(identifier->property("font").value<QFont>().italic());
        QObject* logo = Child(about, "logo");
        QCOMPARE(logo->property("source").toUrl(), QUrl("qrc:/images/tolbrin_logo_light_long"));
        QTRY_COMPARE_WITH_TIMEOUT(logo->property("status").toInt(), 1, kLoadedMachineWaitMs); // Image.Ready
        QVERIFY(about->property("linkUrl").toString().startsWith("https://"));
        QVERIFY(about->property("copyRight").toString().contains("Quorvane"));
    }

    void openAndEscape()
    {
        // The host must be active for the Escape key click to reach the popup.
        QVERIFY(Activate(host.get()));
        QMetaObject::invokeMethod(about, "open");
        QObject* popup = Child(about, "popup");
        QTRY_VERIFY_WITH_TIMEOUT(popup->property("opened").toBool(), kLoadedMachineWaitMs);
        QTest::keyClick(host.get(), Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!popup->property("visible").toBool(), kLoadedMachineWaitMs);
    }

    void eachRequestLeavesOneFreshWindow()
    {
        controller = std::make_unique<AboutWindowController>(about, engine.get(), "2.14.0",
                                                             "qrc:/images/tolbrin_logo_light_long", kShippedText, "");
        QVERIFY(AcknowledgementsWindows().isEmpty());
        QMetaObject::invokeMethod(about, "acknowledgementsClicked");
        QCOMPARE(AcknowledgementsWindows().size(), 1);
        // QPointer turns null when the window is deleted, which shows whether closing or reopening
        // destroyed it.
        QPointer<QQuickWindow> first = AcknowledgementsWindows().first();
        QVERIFY(first->isVisible());
        first->close();
        // Closing only hides the first window; it is still alive.
        QVERIFY(first);
        QMetaObject::invokeMethod(about, "acknowledgementsClicked");
        const QList<QQuickWindow*> windows = AcknowledgementsWindows();
        // A second request deletes the old window and makes a new one, so one window remains.
        QVERIFY(!first);
        QCOMPARE(windows.size(), 1);
        QQuickWindow* second = windows.first();
        QVERIFY(second->isVisible());
        QCOMPARE(second->transientParent(), nullptr);
        QCOMPARE(second->modality(), Qt::ApplicationModal);
        QCOMPARE(second->property("acknowledgementText").toString(), ReadShippedText());

        // Destroying the controller removes its acknowledgements window but leaves the About item,
        // which the host owns.
        controller.reset();
        QVERIFY(AcknowledgementsWindows().isEmpty());
        QVERIFY(about);
    }

    void textFromTheResource_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("shown");
        QTest::newRow("missing") << kMissingText << "Error: Unable to Load Acknowledgements.";
        QTest::newRow("empty") << WriteFile("empty.txt", "") << "";
        // Each bad byte becomes U+FFFD: the lone 0xC3 before a space gives one, and 0xFF and 0xFE
        // give one each.
        QTest::newRow("invalid UTF-8") << WriteFile("broken.txt", "Caf\xc3 \xff\xfe end") << "Caf\uFFFD \uFFFD\uFFFD end";
        // CR LF line ends are shown as plain LF.
        QTest::newRow("CR LF") << WriteFile("crlf.txt", "one\r\ntwo\r\n") << "one\ntwo\n";
    }

    void textFromTheResource()
    {
        QFETCH(QString, path);
        QFETCH(QString, shown);
        // The window controller is built straight from a path, without an About controller.
        AcknowledgementsWindowController window(about, engine.get(), path);
        QObject* root = window.QmlObject();
        QVERIFY(root);
        QCOMPARE(root->property("acknowledgementText").toString(), shown);
        QCOMPARE(Child(root, "textArea")->property("text").toString(), shown);
        QVERIFY(root->property("visible").toBool());
        QCOMPARE(qobject_cast<QQuickWindow*>(root)->transientParent(), nullptr);
    }

    // The shipped text: UTF-8 with LF line ends, an empty first line, one section per component (its name,
    // an empty line, its notices and licence), separated by 40 hyphens with an empty line on each side.
    void shippedTextFollowsTheForm()
    {
        QFile file(kShippedText);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString text = decoder(bytes);
        QVERIFY(!decoder.hasError());
        QVERIFY(!text.contains('\r'));
        QVERIFY(text.startsWith("\n"));
        QVERIFY(text.endsWith("\n"));

        const QString separator = "\n\n" + QString(40, '-') + "\n\n";
        // mid(1) drops the leading empty line, so each section begins with its name.
        const QStringList sections = text.mid(1).split(separator);
        QStringList names;
        for (const QString& section : sections) {
            const QStringList lines = section.split('\n');
            // More than three lines are needed: the name, the empty line, at least one line of
            // text, and the empty line left by the section's end.
            QVERIFY(lines.size() > 3);
            QVERIFY(!lines[0].trimmed().isEmpty());
            QVERIFY(lines[1].isEmpty());
            QVERIFY(!lines[2].isEmpty());
            // A hyphen line inside a section means a separator lacked an empty line on one side
            // and so was not split on.
            QVERIFY2(!lines.contains(QString(40, '-')), qPrintable(lines[0]));
            names.append(lines[0]);
        }
        // Everything compiled or linked into the program.
        QCOMPARE(names, (QStringList{"tsl::ordered_map", "Qt 6", "RapidJSON", "libarchive", "libgcrypt",
                                     "libgpg-error"}));
        // The names are checked in order above, so the second section is the Qt section.
        const QString qt = sections[1];
        for (const char* part : {"Qt Core", "Qt GUI", "Qt Network", "Qt QML", "Qt Quick", "Qt Quick Controls",
                                 "Qt SVG", "GNU Lesser General Public License"}) {
            QVERIFY2(qt.contains(part), part);
        }
        QVERIFY(!text.contains("/usr/share/common-licenses"));
    }

private:
    // The window's contents are made when it first opens.
    bool Open()
    {
        QMetaObject::invokeMethod(about, "open");
        // The popup's contents only exist once it has opened, so the test waits for "opened"
        // before any child is read.
        return QTest::qWaitFor([this] { return Child(about, "popup")->property("opened").toBool(); });
    }

    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> host;
    QObject* about = nullptr;
    std::unique_ptr<AboutWindowController> controller;
};

QTEST_MAIN(TestAboutWindowController)
#include "test_about_window_controller.moc"
