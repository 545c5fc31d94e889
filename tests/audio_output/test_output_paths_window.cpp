/*
 * Drives the output paths window and its path dialog with the mouse over a show built by
 * OutputPathsRig. Open shows the manager's window and waits for it to settle. Click presses at an
 * item's centre, and Item and RowItem find named controls and list delegates. Confirm types a name
 * into the dialog and presses OK. Tests check button states, the list's currentIndex, the dialog's
 * properties, and the manager's model after each action.
 */
#include "output_paths_rig.h"

#include <vemo_test/qml_engine.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

using vemo::qt::OutputPathsManagerController;
using vemo::testing::OutputPathsRig;
using vemo::testing::kLoadedMachineWaitMs;

namespace {

// QVERIFY here returns only from this helper, so a missing or disabled item fails the test without
// stopping the caller.
void Click(QQuickItem* item, Qt::MouseButton button = Qt::LeftButton)
{
    QVERIFY(item);
    QVERIFY(item->isEnabled());
    // mouseClick takes window coordinates, so the item's centre is mapped into scene coordinates
    // first.
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(item->window(), button, {}, centre.toPoint());
}

QQuickItem* Item(QObject* root, const char* objectName)
{
    // A child that is not a QQuickItem gives a null pointer.
    return qobject_cast<QQuickItem*>(vemo::testing::Child(root, objectName));
}

// The list's delegate of a row, laid out.
QQuickItem* RowItem(QObject* window, int row)
{
    // Stays null when the list has not yet created the delegate for that row.
    QQuickItem* item = nullptr;
    QMetaObject::invokeMethod(vemo::testing::Child(window, "pathList"), "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item),
                              Q_ARG(int, row));
    return item;
}

} // namespace

// The "Output Paths" window and its path dialog, used with the mouse over a loaded show.
class TestOutputPathsWindow : public QObject {
    Q_OBJECT

private slots:
    void init() { vemo::testing::StartOutputPathsTest(); }
    void cleanup() { vemo::testing::EndOutputPathsTest(); }

    // The device column shows the device file's choice over the player's, with no refresh of its own.
    void windowShowsTheRowsAndTheDevices()
    {
        // The file's device for p1 overrides the player's "old" device.
        const std::string file = R"({"outputpaths":[{"id":"p1","hwid":"virtual-out-3-4"}]})";
        OutputPathsRig rig({{.id = "p1", .name = "Left", .deviceId = "old", .deviceName = "Old"}}, &file);
        rig.MakeManager();
        QObject* window = Open(rig);
        QCOMPARE(window->property("deviceList").toStringList(),
                 (QStringList{"(default)", "Virtual Output 1-2", "Virtual Output 3-4"}));
        QQuickItem* row = RowItem(window, 0);
        QVERIFY(row);
        QCOMPARE(vemo::testing::Child(row, "pathNameText")->property("text").toString(), QString("Left"));
        QCOMPARE(vemo::testing::Child(row, "pathDeviceText")->property("text").toString(), QString("Virtual Output 3-4"));
    }

    void editAndDeleteNeedASelectedRow()
    {
        OutputPathsRig rig({});
        rig.MakeManager();
        QObject* window = Open(rig);
        // With no rows there is nothing selected, so both buttons start disabled.
        QVERIFY(!Item(window, "editButton")->isEnabled());
        QVERIFY(!Item(window, "deleteButton")->isEnabled());
        Click(Item(window, "newPathButton"));
        Confirm(window, "Mic");
        QCOMPARE(rig.manager->Model()->rowCount(), 1);
        // The delegate is created asynchronously, so the test waits before clicking it.
        QVERIFY(QTest::qWaitFor([&] { return RowItem(window, 0) != nullptr; }));
        // Clearing the selection disables edit again, even though a row exists.
        window->setProperty("currentIndex", -1);
        QVERIFY(!Item(window, "editButton")->isEnabled());
        Click(RowItem(window, 0));
        QCOMPARE(window->property("currentIndex").toInt(), 0);
        QVERIFY(Item(window, "editButton")->isEnabled());
        QVERIFY(Item(window, "deleteButton")->isEnabled());
        // Deleting the only row empties the model at once, while the buttons update only after the
        // list's next layout.
        Click(Item(window, "deleteButton"));
        QCOMPARE(rig.manager->Model()->rowCount(), 0);
        // The list gives up its current row when it next lays out.
        QTRY_VERIFY_WITH_TIMEOUT(!Item(window, "editButton")->isEnabled(), kLoadedMachineWaitMs);
        QVERIFY(!Item(window, "deleteButton")->isEnabled());
    }

    void rightClickSelectsARow()
    {
        OutputPathsRig rig({{.id = "p1", .name = "Left"}, {.id = "p2", .name = "Right"}});
        rig.MakeManager();
        QObject* window = Open(rig);
        // Opening the window selects the first row.
        QCOMPARE(window->property("currentIndex").toInt(), 0);
        Click(RowItem(window, 1), Qt::RightButton);
        QCOMPARE(window->property("currentIndex").toInt(), 1);
    }

    void newPathOpensAClearedDialog()
    {
        OutputPathsRig rig({{.id = "p1", .name = "Left", .deviceId = "virtual-out-3-4", .deviceName = "Virtual Output 3-4"}});
        rig.MakeManager();
        QObject* window = Open(rig);
        QObject* tool = vemo::testing::Child(window, "pathTool");
        Click(Item(window, "editButton"));
        QCOMPARE(tool->property("pathName").toString(), QString("Left"));
        // Index 2 is "Virtual Output 3-4" in the list ["(default)", "Virtual Output 1-2", "Virtual
        // Output 3-4"].
        QCOMPARE(tool->property("pathDeviceIndex").toInt(), 2);
        QVERIFY(tool->property("isEdit").toBool());
        QCOMPARE(tool->property("title").toString(), QString("Edit Output Path"));
        qobject_cast<QWindow*>(tool)->close();

        // After an edit, New resets the name to empty and the device to index 0, "(default)", and
        // clears isEdit.
        Click(Item(window, "newPathButton"));
        QVERIFY(tool->property("visible").toBool());
        QCOMPARE(tool->property("pathName").toString(), QString());
        QCOMPARE(tool->property("pathDeviceIndex").toInt(), 0);
        QCOMPARE(tool->property("pathDevice").toString(), QString("(default)"));
        QVERIFY(!tool->property("isEdit").toBool());
        QCOMPARE(tool->property("title").toString(), QString("Create Output Path"));
    }

    void okWithAnEmptyNameCreatesAnEmptyName()
    {
        OutputPathsRig rig({});
        rig.MakeManager();
        QObject* window = Open(rig);
        // The string-based SIGNAL form is used because this signal is declared by the QML window.
        QSignalSpy requests(window, SIGNAL(createPathRequest(QString,QString)));
        Click(Item(window, "newPathButton"));
        Confirm(window, "");
        QCOMPARE(requests.count(), 1);
        // An empty name is sent as is, together with the default device.
        QCOMPARE(requests.at(0), (QVariantList{QString(), QString("(default)")}));
        QCOMPARE(rig.manager->Model()->PathName(0), QString());
        QVERIFY(!vemo::testing::Child(window, "pathTool")->property("visible").toBool());
    }

    void cancelSendsNothing()
    {
        OutputPathsRig rig({});
        rig.MakeManager();
        QObject* window = Open(rig);
        Click(Item(window, "newPathButton"));
        QObject* tool = vemo::testing::Child(window, "pathTool");
        tool->setProperty("pathName", "Mic");
        // Cancel hides the dialog and sends nothing, even with a name already typed.
        Click(Item(tool, "cancelButton"));
        QVERIFY(!tool->property("visible").toBool());
        QCOMPARE(rig.manager->Model()->rowCount(), 0);
    }

    // A row whose device is not listed opens the dialog on the entry it showed last, and OK
    // assigns that entry's device.
    void editOfAnUnlistedDeviceKeepsTheLastEntry_data()
    {
        QTest::addColumn<QString>("deviceName");
        QTest::newRow("empty device name") << QString();
        QTest::newRow("unplugged device") << QString("USB Interface");
    }

    void editOfAnUnlistedDeviceKeepsTheLastEntry()
    {
        QFETCH(QString, deviceName);
        OutputPathsRig rig({{.id = "p1", .name = "Left", .deviceId = "virtual-out-1-2", .deviceName = "Virtual Output 1-2"},
                            {.id = "p2", .name = "Right", .deviceId = "usb", .deviceName = deviceName.toStdString()}});
        rig.MakeManager();
        QObject* window = Open(rig);
        QObject* tool = vemo::testing::Child(window, "pathTool");
        Click(Item(window, "editButton"));
        // Editing row 0 leaves the dialog on index 1, "Virtual Output 1-2".
        QCOMPARE(tool->property("pathDeviceIndex").toInt(), 1);
        qobject_cast<QWindow*>(tool)->close();

        Click(RowItem(window, 1));
        Click(Item(window, "editButton"));
        QCOMPARE(tool->property("pathName").toString(), QString("Right"));
        // Row 1's device name is not in the list, so the dialog keeps index 1 from the previous
        // edit.
        QCOMPARE(tool->property("pathDeviceIndex").toInt(), 1);
        Confirm(window, "Right");
        // OK assigns the kept entry, so p2 moves to virtual-out-1-2.
        QCOMPARE(rig.manager->Model()->PathAt(1),
                 CL::OutputPath("p2", "Right", "virtual-out-1-2", "Virtual Output 1-2"));
    }

    void closeButtonHidesTheWindow()
    {
        OutputPathsRig rig({});
        rig.MakeManager();
        QObject* window = Open(rig);
        Click(Item(window, "closeButton"));
        QVERIFY(!window->property("visible").toBool());
    }

private:
    QObject* Open(OutputPathsRig& rig)
    {
        // qFatal is used because QVERIFY cannot be used in a function that returns a value; it
        // ends the whole test run.
        rig.manager->Show();
        auto* window = qobject_cast<QQuickWindow*>(rig.manager->Window());
        if (window == nullptr || !vemo::testing::Settle(window)) {
            qFatal("the output paths window did not open");
        }
        return window;
    }

    // Types the name into the open dialog and presses its OK button.
    void Confirm(QObject* window, const QString& name)
    {
        QObject* tool = vemo::testing::Child(window, "pathTool");
        // The dialog must be visible and settled before its name is set and OK is clicked.
        QVERIFY(tool->property("visible").toBool());
        QVERIFY(vemo::testing::Settle(qobject_cast<QQuickWindow*>(tool)));
        tool->setProperty("pathName", name);
        Click(Item(tool, "okButton"));
    }
};

QTEST_MAIN(TestOutputPathsWindow)
#include "test_output_paths_window.moc"
