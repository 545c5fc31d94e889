/*
 * Tests the output paths manager controller over a show that an OutputPathsRig builds from player
 * paths and an optional device file. Each test creates a rig, calls MakeManager, then drives the
 * manager's request slots or its window. It checks the outcome in four places: the model rows
 * through Rows, the device file's exact bytes through ReadBytes, the engine calls and the player's
 * path map recorded by the rig, and the error signal's message and title arguments. The
 * uniqueNames test checks UniquePathName on its own, and StreamCapture records what the manager
 * prints.
 */
#include "output_paths_rig.h"

#include "audio_output/unique_path_name.h"

#include <fonexa/device_control.h>
#include <vemo_core/show_record.h>
#include <vemo_test/stream_capture.h>

#include <QRegularExpression>
#include <QSignalSpy>

#include <QtTest>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include <sys/stat.h>

using vemo::audio::AudioDevice;
using vemo::audio::DeviceControlWin32;
using vemo::qt::OutputPathsManagerController;
using vemo::testing::OutputPath;
using vemo::testing::OutputPathsRig;

namespace {

// Reads in binary so comparisons against the expected JSON are byte for byte. A file that cannot
// be opened inserts no characters, so the result is an empty string.
std::string ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Captures what is written to standard output and standard error while it lives.
class StreamCapture {
public:
    // Standard output comes first, then standard error, so interleaving between the two streams is
    // lost. Tests compare the combined text only where they expect a single line or none.
    std::string Text() const { return out.text() + err.text(); }
    std::string Errors() const { return err.text(); }

private:
    vemo::testing::CapturedStream out{std::cout};
    vemo::testing::CapturedStream err{std::cerr};
};

// Anchored lowercase 8-4-4-4-12 hex form, so an id with uppercase digits or extra text fails the
// match.
const QRegularExpression kUuid("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$");

// Leaves out the path id so rows can be compared without knowing generated ids; the defaulted
// equality lets QCOMPARE compare whole vectors.
struct Row {
    std::string name, deviceId, deviceName;
    bool operator==(const Row&) const = default;
};

// Copies every model row in model order, so expected vectors must list paths in that order.
std::vector<Row> Rows(OutputPathsManagerController& manager)
{
    std::vector<Row> rows;
    for (int i = 0; i < manager.Model()->rowCount(); ++i) {
        const CL::OutputPath path = manager.Model()->PathAt(i);
        rows.push_back({path.GetName(), path.GetDeviceId(), path.GetDeviceName()});
    }
    return rows;
}

} // namespace

namespace QTest {
// Lets a failed QCOMPARE of row vectors print each row as "[name|deviceId|deviceName] "; the text
// is duplicated with qstrdup because QTest frees the returned string.
template<>
char* toString(const std::vector<Row>& rows)
{
    QByteArray text;
    for (const Row& row : rows) {
        text += QByteArray::fromStdString("[" + row.name + "|" + row.deviceId + "|" + row.deviceName + "] ");
    }
    return qstrdup(text.constData());
}
} // namespace QTest

// The output paths manager over a loaded show: names, the device file, the engine calls it leads
// to and how failures are reported.
class TestOutputPathsManager : public QObject {
    Q_OBJECT

private slots:
    // Every test runs between these two calls, so no rig state carries over from one test to the
    // next.
    void init() { vemo::testing::StartOutputPathsTest(); }
    void cleanup() { vemo::testing::EndOutputPathsTest(); }

    void uniqueNames_data()
    {
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("unique");

        // When nothing is taken, the name comes back as is. Otherwise the result is one more than
        // the largest number found: with "Mic" and "Mic 2" taken the result is "Mic 3", and "Mic
        // 2" alone also gives "Mic 3", so a free bare name is not reused.
        QTest::newRow("first") << QStringList{} << "Mic" << "Mic";
        QTest::newRow("second") << QStringList{"Mic"} << "Mic" << "Mic 2";
        QTest::newRow("third") << QStringList{"Mic", "Mic 2"} << "Mic" << "Mic 3";
        QTest::newRow("numbered only") << QStringList{"Mic 2"} << "Mic" << "Mic 3";
        QTest::newRow("numbered first") << QStringList{"Mic 2", "Mic"} << "Mic" << "Mic 3";
        // Only one blank before the number counts: "Mic 02" is read as 2, "Mic  7" is ignored, and
        // the result is "Mic 3".
        QTest::newRow("leading zero, two blanks") << QStringList{"Mic 02", "Mic  7"} << "Mic" << "Mic 3";
        // The name is matched literally, not as a pattern, so "AxB" does not clash with "A.B".
        QTest::newRow("dot is literal") << QStringList{"AxB"} << "A.B" << "A.B";
        QTest::newRow("brackets are literal") << QStringList{"Mic (L)"} << "Mic (L)" << "Mic (L) 2";
        QTest::newRow("pattern text") << QStringList{"Mic.*", "Mic.* 4"} << "Mic.*" << "Mic.* 5";
        QTest::newRow("whole name only") << QStringList{"My Mic", "Mic 9"} << "Mic" << "Mic 10";
        QTest::newRow("tab counts as blank") << QStringList{"Mic\t4"} << "Mic" << "Mic 5";
        // A suffix worth zero does not count as taken, so the bare name is returned; "Mic 1", by
        // contrast, gives "Mic 2".
        QTest::newRow("suffix of zeros") << QStringList{"Mic 000"} << "Mic" << "Mic";
        QTest::newRow("one") << QStringList{"Mic 1"} << "Mic" << "Mic 2";
        // Numbers are not limited to a machine integer: 99999999999 gives 100000000000, and forty
        // nines give a one followed by forty zeros.
        QTest::newRow("past 32 bits") << QStringList{"Mic 99999999999"} << "Mic" << "Mic 100000000000";
        QTest::newRow("largest int") << QStringList{"Mic 2147483647"} << "Mic" << "Mic 2147483648";
        // Suffixes compare by value, so 0099 is 99 and 100 wins, giving 101.
        QTest::newRow("longer beats larger digits") << QStringList{"Mic 0099", "Mic 100"} << "Mic" << "Mic 101";
        QTest::newRow("forty digits") << QStringList{"Mic " + QString(40, '9')} << "Mic" << "Mic 1" + QString(40, '0');
        // Only ASCII digits form a number; Arabic-Indic or fullwidth digits leave "Mic" free.
        QTest::newRow("other scripts' digits") << QStringList{"Mic \u0663", "Mic \uff15"} << "Mic" << "Mic";
        QTest::newRow("no digits") << QStringList{"Mic ", "Mic x"} << "Mic" << "Mic";
        QTest::newRow("empty name") << QStringList{} << "" << "";
        // An empty name follows the same rule: " 5" is the empty name plus blank plus 5, so the
        // result is " 6".
        QTest::newRow("empty name taken") << QStringList{"", " 5"} << "" << " 6";
    }

    void uniqueNames()
    {
        QFETCH(QStringList, taken);
        QFETCH(QString, name);
        QFETCH(QString, unique);
        // UniquePathName takes standard strings, so the taken list is converted in order.
        std::vector<std::string> names;
        for (const QString& text : taken) {
            names.push_back(text.toStdString());
        }
        QCOMPARE(QString::fromStdString(vemo::qt::UniquePathName(name.toStdString(), names)), unique);
    }

    // The manager numbers names from its rows, the player's paths and its own creations alike.
    void creationsAreNumbered()
    {
        // The player's "Mic 4" makes the three "Mic" requests come out as 5, 6 and 7, although no
        // bare "Mic" exists. "Drum" has no clash and keeps its name.
        OutputPathsRig rig({{.id = "p1", .name = "Mic 4"}});
        rig.MakeManager();
        for (int i = 0; i < 3; ++i) {
            rig.manager->onPathCreationRequest("Mic", "(default)");
        }
        rig.manager->onPathCreationRequest("Drum", "(default)");
        QCOMPARE(Rows(*rig.manager), (std::vector<Row>{{"Mic 4", "", "(default)"},
                                                       {"Mic 5", "", "(default)"},
                                                       {"Mic 6", "", "(default)"},
                                                       {"Mic 7", "", "(default)"},
                                                       {"Drum", "", "(default)"}}));
    }

    void creationWritesTheFileAndTellsThePlayer()
    {
        OutputPathsRig rig({});
        rig.MakeManager();
        QSignalSpy errors(rig.manager.get(), &OutputPathsManagerController::error);
        // The rig is built with no paths, so the new path is the only row.
        rig.manager->onPathCreationRequest("Stage left", "Virtual Output 1-2");
        QCOMPARE(rig.manager->Model()->rowCount(), 1);
        const CL::OutputPath created = rig.manager->Model()->PathAt(0);
        const QString id = QString::fromStdString(created.GetId());
        QVERIFY2(kUuid.match(id).hasMatch(), qPrintable(id));
        // The device name is resolved to the id "virtual-out-1-2" from the rig's device list.
        QCOMPARE(created, CL::OutputPath(created.GetId(), "Stage left", "virtual-out-1-2", "Virtual Output 1-2"));
        // The file stores only each path's id and hardware id, not its name or device name.
        QCOMPARE(ReadBytes(rig.DeviceFile()),
                 R"({"outputpaths":[{"id":")" + created.GetId() + R"(","hwid":"virtual-out-1-2"}]})");
        const QStringList calls = rig.EngineCalls();
        QVERIFY2(calls.contains("onAddOutputhPath(\"" + id + "\")"), qPrintable(calls.join('\n')));
        QVERIFY(rig.player->GetOutputPathMap().contains(created.GetId()));
        QCOMPARE(errors.count(), 0);
    }

    void creationOnTheDefaultDeviceStoresAnEmptyId()
    {
        OutputPathsRig rig({});
        rig.MakeManager();
        rig.manager->onPathCreationRequest("Pit", "(default)");
        const CL::OutputPath created = rig.manager->Model()->PathAt(0);
        // The "(default)" device is stored as an empty device id while the row still shows
        // "(default)".
        QCOMPARE(created.GetDeviceId(), std::string());
        QCOMPARE(created.GetDeviceName(), std::string("(default)"));
        QCOMPARE(ReadBytes(rig.DeviceFile()), R"({"outputpaths":[{"id":")" + created.GetId() + R"(","hwid":""}]})");
    }

    void sameNamedDevicesGiveTheFirstId()
    {
        // Two devices share a name, so looking up the id by name returns the first. Looking up the
        // name by id finds either device.
        DeviceControlWin32::SetDevicesForTesting(std::vector<AudioDevice>{{"Same", "first"}, {"Same", "second"}});
        OutputPathsRig rig({});
        rig.MakeManager();
        rig.manager->onPathCreationRequest("Pit", "Same");
        QCOMPARE(rig.manager->Model()->PathAt(0).GetDeviceId(), std::string("first"));
        // Both directions map "(default)" to or from the empty id, which yields empty strings
        // here.
        QCOMPARE(rig.manager->DeviceIdForName("(default)"), std::string());
        QCOMPARE(rig.manager->DeviceNameForId("second"), std::string("Same"));
        QCOMPARE(rig.manager->DeviceNameForId(""), std::string());
    }

    void changeRewritesTheRowAndTheFile()
    {
        OutputPathsRig rig({{.id = "p1", .name = "Left"}, {.id = "p2", .name = "Right"}});
        rig.MakeManager();
        QSignalSpy changed(rig.manager->Model().get(), &QAbstractItemModel::dataChanged);
        rig.manager->Show();
        // Selects the second row, p2 "Right", as the target of the change request.
        rig.manager->Window()->setProperty("currentIndex", 1);
        // A change does not number the name, so both rows end up named "Left".
        rig.manager->onPathChangeRequest("Left", "Virtual Output 3-4");
        QCOMPARE(Rows(*rig.manager), (std::vector<Row>{{"Left", "", "(default)"},
                                                       {"Left", "virtual-out-3-4", "Virtual Output 3-4"}}));
        // Exactly one dataChanged signal, and it is for row 1 only.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).value<QModelIndex>().row(), 1);
        // The file is rewritten with every path, including p1 with an empty hwid.
        QCOMPARE(ReadBytes(rig.DeviceFile()),
                 std::string(R"({"outputpaths":[{"id":"p1","hwid":""},{"id":"p2","hwid":"virtual-out-3-4"}]})"));
        // A change is reported to the engine as an add of the same id, and the player's p2 takes
        // the new name.
        QVERIFY(rig.EngineCalls().contains("onAddOutputhPath(\"p2\")"));
        QCOMPARE(rig.player->GetOutputPathMap().at("p2").GetName(), std::string("Left"));
    }

    void deletionTellsThePlayerAndLeavesTheFile()
    {
        OutputPathsRig rig({{.id = "p1", .name = "Left"}, {.id = "p2", .name = "Right"}});
        rig.MakeManager();
        // The creation makes the device file exist, so the test can show that deletion leaves its
        // bytes alone.
        rig.manager->onPathCreationRequest("New", "Virtual Output 1-2");
        const std::string before = ReadBytes(rig.DeviceFile());
        rig.manager->Show();
        // Row 0 is p1, so p1 is deleted and p2 moves to row 0.
        rig.manager->Window()->setProperty("currentIndex", 0);
        rig.manager->onDeleteOutputPath();
        QCOMPARE(rig.manager->Model()->rowCount(), 2);
        QCOMPARE(rig.manager->Model()->IdAt(0), std::string("p2"));
        // The file keeps its p1 entry after the deletion.
        QCOMPARE(ReadBytes(rig.DeviceFile()), before);
        QVERIFY(rig.EngineCalls().contains("onRemoveOutputhPath(\"p1\")"));
        QVERIFY(!rig.player->GetOutputPathMap().contains("p1"));
    }

    void requestsWithoutACurrentRowDoNothing_data()
    {
        QTest::addColumn<int>("row");
        // With one row in the model, -1 is no selection and 1 is one past the last row.
        QTest::newRow("none") << -1;
        QTest::newRow("past the rows") << 1;
    }

    void requestsWithoutACurrentRowDoNothing()
    {
        QFETCH(int, row);
        OutputPathsRig rig({{.id = "p1", .name = "Left"}});
        rig.MakeManager();
        rig.manager->Show();
        rig.manager->Window()->setProperty("currentIndex", row);
        QSignalSpy added(rig.manager.get(), &OutputPathsManagerController::AddOutputPathSignal);
        QSignalSpy removed(rig.manager.get(), &OutputPathsManagerController::RemoveOutputPathSignal);
        rig.manager->onPathChangeRequest("Other", "Virtual Output 1-2");
        rig.manager->onDeleteOutputPath();
        // Neither change nor deletion emits a signal, alters the row, or creates a device file.
        QCOMPARE(added.count() + removed.count(), 0);
        QCOMPARE(Rows(*rig.manager), (std::vector<Row>{{"Left", "", "(default)"}}));
        QVERIFY(!std::filesystem::exists(rig.DeviceFile()));
    }

    // The file's device ids replace the player's for the paths the player lists; the rest of the
    // file is ignored, and a path the file does not name gets no device.
    void deviceFileAppliesAtConstruction()
    {
        const std::string file =
            R"({"outputpaths":[{"id":"p1","hwid":"virtual-out-3-4"},{"id":"gone","hwid":"virtual-out-1-2"},{"id":"p3","hwid":"unplugged"}]})";
        OutputPathsRig rig({{.id = "p1", .name = "Left", .deviceId = "old", .deviceName = "Old"},
                            {.id = "p2", .name = "Right", .deviceId = "old", .deviceName = "Old"},
                            {.id = "p3", .name = "Back", .deviceId = "old", .deviceName = "Old"}},
                           &file);
        rig.MakeManager();
        // p1 takes the device from the file. p2 is absent from the file and loses "old". p3's
        // "unplugged" is not in the device list, so its id is kept with an empty name. The file's
        // "gone" entry matches no player path and is ignored.
        QCOMPARE(Rows(*rig.manager), (std::vector<Row>{{"Left", "virtual-out-3-4", "Virtual Output 3-4"},
                                                       {"Right", "", ""},
                                                       {"Back", "unplugged", ""}}));
        // The player learns nothing of the file at load.
        QVERIFY(!rig.EngineCalls().join('\n').contains("onAddOutputhPath"));
    }

    void unreadableDeviceFileLeavesThePlayersDevices_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << "missing";
        QTest::newRow("corrupt") << "corrupt";
        QTest::newRow("wrong type") << "wrong type";
        QTest::newRow("fifo") << "fifo";
        QTest::newRow("folder") << "folder";
    }

    void unreadableDeviceFileLeavesThePlayersDevices()
    {
        QFETCH(QString, kind);
        // "corrupt" is truncated JSON and "wrong type" has a numeric hwid; only these two kinds
        // are written as the file.
        const std::string corrupt = kind == "corrupt" ? R"({"outputpaths":[{"id":"p1","hwid":"virtual-out-3-4"},)"
                                                      : R"({"outputpaths":[{"id":"p1","hwid":3}]})";
        OutputPathsRig rig({{.id = "p1", .name = "Left", .deviceId = "old", .deviceName = "Old"}},
                           kind == "corrupt" || kind == "wrong type" ? &corrupt : nullptr);
        // The fifo and folder kinds put something that is not a regular file at the device file's
        // path.
        if (kind == "fifo") {
            QVERIFY(mkfifo(rig.DeviceFile().c_str(), 0600) == 0);
        } else if (kind == "folder") {
            std::filesystem::create_directory(rig.DeviceFile());
        }
        // Capture starts before MakeManager so that output printed during construction is caught.
        const StreamCapture capture;
        rig.MakeManager();
        // A missing file is no news; one that is there but refused is said, on a line of its own.
        const std::string printed = capture.Text();
        if (kind == "missing") {
            QCOMPARE(printed, std::string());
        } else {
            QVERIFY2(printed.starts_with("Output path devices not applied: ") && printed.ends_with("\n")
                         && std::count(printed.begin(), printed.end(), '\n') == 1,
                     printed.c_str());
            // The message goes to standard error only, because the combined text equals the error
            // text.
            QCOMPARE(capture.Errors(), printed);
        }
        // In every case p1 keeps the player's "old" device.
        QCOMPARE(Rows(*rig.manager), (std::vector<Row>{{"Left", "old", "Old"}}));
    }

    void failedSaveIsReportedAndTheChangeStands()
    {
        OutputPathsRig rig({});
        // A folder at the file's path makes the save fail.
        std::filesystem::create_directory(rig.DeviceFile());
        rig.MakeManager();
        QSignalSpy errors(rig.manager.get(), &OutputPathsManagerController::error);
        std::string printed;
        {
            const StreamCapture capture;
            rig.manager->onPathCreationRequest("Pit", "Virtual Output 1-2");
            printed = capture.Errors();
        }
        // The error signal carries the message first and the title second.
        QCOMPARE(errors.count(), 1);
        const std::string message = errors.at(0).at(0).value<std::string>();
        const std::string prefix = "The output device assignments could not be saved: Cannot write " + rig.DeviceFile() + ": ";
        // The reason, and nothing after it.
        QCOMPARE(QString::fromStdString(message), QString::fromStdString(prefix) + "Filename refers to a directory");
        // The failed save does not undo the creation: the row stays and the engine still receives
        // the add.
        QCOMPARE(errors.at(0).at(1).value<std::string>(), std::string("Output Paths Failed to Save"));
        QVERIFY2(printed.starts_with("Output path devices not saved: Cannot write "), printed.c_str());
        QCOMPARE(rig.manager->Model()->rowCount(), 1);
        QVERIFY(rig.EngineCalls().contains(
            "onAddOutputhPath(\"" + QString::fromStdString(rig.manager->Model()->IdAt(0)) + "\")"));
    }

    // Without a known show folder nothing is read or written at the file system's root.
    void noShowFolderTouchesNoFile()
    {
        OutputPathsRig rig({});
        // The show directory is cleared after the rig is made and before the manager reads or
        // saves.
        vemo::core::Directories::SetShowDirectory("");
        rig.MakeManager();
        QSignalSpy errors(rig.manager.get(), &OutputPathsManagerController::error);
        {
            const StreamCapture capture;
            rig.manager->onPathCreationRequest("Pit", "Virtual Output 1-2");
        }
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.at(0).at(1).value<std::string>(), std::string("Output Paths Failed to Save"));
        // Neither the root path nor the rig's path may be created when saving without a show
        // folder.
        QVERIFY(!std::filesystem::exists("/outputpathdevices.json"));
        QVERIFY(!std::filesystem::exists(rig.DeviceFile()));
    }

    void throwingReceiverIsReportedAsAnError()
    {
        OutputPathsRig rig({{.id = "p1", .name = "Left"}});
        rig.MakeManager();
        // With the manager as the context object in the same thread, the lambda runs directly
        // inside the deletion. Its exception therefore reaches the manager, which turns it into
        // the error signal.
        QObject::connect(rig.manager.get(), &OutputPathsManagerController::RemoveOutputPathSignal, rig.manager.get(),
                         [](const CL::OutputPath&) { throw std::runtime_error("The player refused"); });
        QSignalSpy errors(rig.manager.get(), &OutputPathsManagerController::error);
        // Show() selects row 0, giving the deletion a target.
        rig.manager->Show();
        rig.manager->onDeleteOutputPath();
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.at(0).at(0).value<std::string>(), std::string("The player refused"));
        QCOMPARE(errors.at(0).at(1).value<std::string>(), std::string("Output Paths Error"));
    }

    // The window is made by the first Show(), on the rows and devices the manager holds then, and
    // is wired to the manager; later Show() calls show the same window again.
    void theFirstShowMakesTheWindow()
    {
        OutputPathsRig rig({{.id = "p1", .name = "Left"}});
        rig.MakeManager();
        // Before the first Show() there is no window and no current row.
        QCOMPARE(rig.manager->Window(), nullptr);
        QCOMPARE(rig.manager->CurrentRow(), -1);
        // The row created before Show() is in the model the window receives.
        rig.manager->onPathCreationRequest("Pit", "Virtual Output 1-2");
        rig.manager->Show();
        QObject* window = rig.manager->Window();
        QVERIFY(window);
        QVERIFY(window->property("visible").toBool());
        QCOMPARE(window->property("model").value<QObject*>(), rig.manager->Model().get());
        QCOMPARE(window->property("deviceList").toStringList(),
                 (QStringList{"(default)", "Virtual Output 1-2", "Virtual Output 3-4"}));
        QCOMPARE(rig.manager->CurrentRow(), 0);
        // Calling the window's createPathRequest reaches the manager's creation handler; here it
        // is called with an empty device string.
        QVERIFY(QMetaObject::invokeMethod(window, "createPathRequest", Q_ARG(QString, "Mic"), Q_ARG(QString, "")));
        QCOMPARE(rig.manager->Model()->rowCount(), 3);
        window->setProperty("visible", false);
        // A second Show() reuses the window that was made first and makes it visible again.
        rig.manager->Show();
        QCOMPARE(rig.manager->Window(), window);
        QVERIFY(window->property("visible").toBool());
    }

    void closeHidesTheWindowAndSaysSo()
    {
        OutputPathsRig rig({});
        rig.MakeManager();
        rig.manager->Show();
        std::string printed;
        {
            const StreamCapture capture;
            rig.manager->onCloseWindow();
            printed = capture.Text();
        }
        // onCloseWindow prints this exact line and hides the window.
        QCOMPARE(printed, std::string("CloseWindow_\n"));
        QVERIFY(!rig.manager->Window()->property("visible").toBool());
    }
};

// QTEST_MAIN supplies main; the moc include is needed because the Q_OBJECT class is defined in
// this .cpp.
QTEST_MAIN(TestOutputPathsManager)
#include "test_output_paths_manager.moc"
