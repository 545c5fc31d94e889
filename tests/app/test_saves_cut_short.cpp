/*
 * Each data row builds both versions of one kind of saved file in their own folders and keeps
 * their bytes. It then starts the save loop on one shared file fifty times, and kills it after a
 * random pause that begins at its first output. After each kill it checks three things: the file
 * equals one of the two versions, the reader for that kind accepts it, and no other file with the
 * same extension lies beside it.
 */
#include "saved_files.h"

#include <vemo_test/test_environment.h>

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <QtTest>

#include <filesystem>

// A save cut short by the end of the process (a crash, a power-off of the program) leaves the file
// it was writing as it was before or as it is after the save, and no temporary file that a later
// start could take for the real one. The save loop program writes a file's two versions in turn
// until the test kills it.
class TestSavesCutShort : public QObject {
    Q_OBJECT

private slots:
    // The first column is the kind name that the save loop and the reader take. The second is the
    // name the file is saved under. The row tag also names the row's folder.
    void theFileIsTheOldOrTheNewOne_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("change log") << "change log" << "TheLanternKeeper-2.1.logdata";
        QTest::newRow("OSC settings") << "OSC settings" << "osc_settings.vemo";
        QTest::newRow("general settings") << "general settings" << "general_settings.vemo";
        QTest::newRow("output-path devices") << "output-path devices" << "outputpathdevices.json";
        QTest::newRow("MIDI commands") << "MIDI commands" << "midi_commands.json";
        QTest::newRow("show list") << "show list" << "showrecords.json";
        QTest::newRow("show record") << "show record" << "show.record";
    }

    void theFileIsTheOldOrTheNewOne()
    {
        QFETCH(QString, kind);
        QFETCH(QString, fileName);
        // One folder per row tag, so the rows never share a file.
        const std::filesystem::path root = vemo::testing::TestRoot() / "saves" / QTest::currentDataTag();
        const std::string name = fileName.toStdString();
        std::vector<QByteArray> versions;
        // Generations 0 and 1 go to separate folders, so both expected byte sequences are known
        // before any save is cut short.
        for (int generation : {0, 1}) {
            const std::filesystem::path sample = root / ("version" + std::to_string(generation)) / name;
            std::filesystem::create_directories(sample.parent_path());
            vemo::testing::SaveVersion(kind.toStdString(), sample, generation);
            versions.push_back(Bytes(sample));
        }
        // The versions must differ, or matching one of them would prove nothing.
        QVERIFY(versions[0] != versions[1]);

        const std::filesystem::path folder = root / "saving";
        std::filesystem::create_directories(folder);
        const std::filesystem::path file = folder / name;
        // This is the file's extension, for example ".record" for "show.record". Any other entry
        // in the folder that ends the same way counts as a leftover.
        const std::string ending = std::filesystem::path(name).extension().string();
        // The file is reused across kills, so each run of the loop starts from what the previous
        // kill left.
        for (int kill = 0; kill < kKills; ++kill) {
            QProcess loop;
            // Only errors go to the test's output. Standard output stays readable, so it can
            // signal the first save.
            loop.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            loop.start(SAVE_LOOP, {kind, QString::fromStdString(file.string())});
            QVERIFY(loop.waitForStarted());
            QVERIFY2(loop.waitForReadyRead(10000), "the save loop did not save");
            // A pause from 0 to 14999 microseconds after the first save, so kills land at
            // different points of a save.
            const int delayUs = QRandomGenerator::global()->bounded(kLongestDelayUs);
            QThread::usleep(static_cast<unsigned long>(delayUs));
            // On Unix this sends SIGKILL, so the loop gets no chance to finish the save it is in.
            loop.kill();
            QVERIFY(loop.waitForFinished());
            const QString moment = QString("kill %1, %2 us after the first save").arg(kill).arg(delayUs);

            const QByteArray bytes = Bytes(file);
            QVERIFY2(bytes == versions[0] || bytes == versions[1],
                     qPrintable(moment + ": " + QString::number(bytes.size()) + " bytes, neither version"));
            try {
                vemo::testing::ReadSaved(kind.toStdString(), file);
            } catch (const std::exception& error) {
                QFAIL(qPrintable(moment + ": " + error.what()));
            }
            for (const auto& entry : std::filesystem::directory_iterator(folder)) {
                const std::string other = entry.path().filename().string();
                QVERIFY2(other == name || !other.ends_with(ending),
                         qPrintable(moment + ": " + QString::fromStdString(other) + " left beside the file"));
            }
        }
    }

private:
    static constexpr int kKills = 50;
    // Several saves of the slowest file fit in it.
    static constexpr int kLongestDelayUs = 15000;

    // Gives an empty array when the file cannot be opened, so a missing file matches neither
    // version.
    static QByteArray Bytes(const std::filesystem::path& file)
    {
        QFile in(QString::fromStdString(file.string()));
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
};

QTEST_GUILESS_MAIN(TestSavesCutShort)
#include "test_saves_cut_short.moc"
