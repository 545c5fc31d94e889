/*
 * Checks AppSettings against an INI file in a temporary folder. It covers the defaults when the
 * file is missing or unreadable, the keys a save writes, how flag, volume and text values are
 * parsed, and what a save that fails leaves on disk. Open builds an AppSettings over its own
 * QSettings without loading, and OpenAndLoad calls Load as well. Tests open fresh instances, so
 * values must come back from the file. init hands every test the same file name after removing the
 * file, so one test's save does not reach the next.
 */
#include "app/app_settings.h"

#include "vemo_test/file_size_limit.h"
#include "vemo_test/test_environment.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <sys/stat.h>

using vemo::AppSettings;

namespace {

// Load is not called, so volume and device keep their defaults. Dialog choices are still read
// straight from the file, as flagTexts and dialogChoiceIsKept rely on.
std::unique_ptr<AppSettings> Open(const QString& path)
{
    return std::make_unique<AppSettings>(std::make_unique<QSettings>(path, QSettings::IniFormat));
}

std::unique_ptr<AppSettings> OpenAndLoad(const QString& path)
{
    auto settings = Open(path);
    settings->Load();
    return settings;
}

// A failed open records the failure and returns from this helper only; the calling test goes on.
void WriteFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// Returns an empty array when the file cannot be opened. Comparing bytes this way shows whether a
// file was touched.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestAppSettings : public QObject {
    Q_OBJECT

private slots:
    // The folder lives as long as the test object and is shared by every test. Removing the file
    // gives each test a missing file to start from.
    void init()
    {
        QVERIFY(folder.isValid());
        path = folder.filePath("general_settings.vemo");
        QFile::remove(path);
    }

    // With no file, a dialog shows and the volume is 1.0. Neither reading, loading nor destroying
    // the settings creates the file, as the check at the end shows.
    void noFileGivesTheDefaults()
    {
        auto settings = Open(path);
        QVERIFY(settings->DialogShow("ClickToolNotification"));
        QCOMPARE(settings->DefaultVolume(), 1.0);
        settings->Load();
        QCOMPARE(settings->DefaultVolume(), 1.0);
        QCOMPARE(settings->DefaultOutputDevice(), QString());
        QCOMPARE(settings->currentMidiSourceName, QString());
        settings.reset();
        QVERIFY(!QFile::exists(path));
    }

    void dialogChoiceIsKept()
    {
        // Each Open is a separate instance destroyed at the end of its statement, so the two reads
        // below find the choice in the file and not in memory.
        Open(path)->SetDialogShow("ClickToolNotification", false);
        QVERIFY(!Open(path)->DialogShow("ClickToolNotification"));
        QVERIFY(Open(path)->DialogShow("OtherDialog"));
        const QByteArray content = ReadFile(path);
        QVERIFY2(content.contains("[Dialogs]\nClickToolNotification=false\n"), content.constData());
    }

    // The block destroys the settings before the raw QSettings reads the file. clickVolumeLinear
    // is written as 1.0 even though it was never set.
    void saveWritesTheFourKeys()
    {
        {
            auto settings = Open(path);
            settings->SetDefaultVolume(0.5);
            settings->SetDefaultOutputDevice("virtual-out-3-4");
            settings->currentMidiSourceName = "Virtual MIDI In 1";
            QVERIFY(settings->Save());
        }
        QSettings file(path, QSettings::IniFormat);
        QCOMPARE(file.childKeys(), (QStringList{"clickVolumeLinear", "currentMidiSourceName", "defaultOutputDeviceString",
                                                "defaultVolume"}));
        QCOMPARE(file.value("defaultVolume").toDouble(), 0.5);
        QCOMPARE(file.value("clickVolumeLinear").toDouble(), 1.0);
        auto reread = OpenAndLoad(path);
        QCOMPARE(reread->DefaultVolume(), 0.5);
        QCOMPARE(reread->DefaultOutputDevice(), QString("virtual-out-3-4"));
        QCOMPARE(reread->currentMidiSourceName, QString("Virtual MIDI In 1"));
    }

    void flagTexts_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("show");
        QTest::newRow("false") << QByteArray("false") << false;
        QTest::newRow("0") << QByteArray("0") << false;
        // An empty value counts as false, while a missing key counts as true (see
        // noFileGivesTheDefaults).
        QTest::newRow("empty") << QByteArray("") << false;
        QTest::newRow("true") << QByteArray("true") << true;
        QTest::newRow("1") << QByteArray("1") << true;
    }

    void flagTexts()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, show);
        WriteFile(path, "[Dialogs]\nClickToolNotification=" + text + "\n");
        QCOMPARE(Open(path)->DialogShow("ClickToolNotification"), show);
    }

    void volumeTexts_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<double>("volume");
        // Text that does not parse, NaN and infinity all fall back to 1.0; 0 is kept, so zero is
        // not treated as missing.
        QTest::newRow("abc") << QByteArray("abc") << 1.0;
        QTest::newRow("empty") << QByteArray("") << 1.0;
        QTest::newRow("nan") << QByteArray("nan") << 1.0;
        QTest::newRow("inf") << QByteArray("inf") << 1.0;
        QTest::newRow("0.25") << QByteArray("0.25") << 0.25;
        QTest::newRow("0") << QByteArray("0") << 0.0;
    }

    void volumeTexts()
    {
        QFETCH(QByteArray, text);
        QFETCH(double, volume);
        WriteFile(path, "[General]\ndefaultVolume=" + text + "\nclickVolumeLinear=" + text + "\n");
        auto settings = OpenAndLoad(path);
        QCOMPARE(settings->DefaultVolume(), volume);
        // Saving rewrites clickVolumeLinear with the value it parsed: "abc" comes back as 1.0 and
        // "0.25" as 0.25.
        settings->Save();
        settings.reset();
        QCOMPARE(QSettings(path, QSettings::IniFormat).value("clickVolumeLinear").toDouble(), volume);
    }

    void garbageFileGivesTheDefaultsAndStaysUntouched()
    {
        // The byte string is written as it stands; after loading, the last check compares it byte
        // for byte, showing that Load did not rewrite the file.
        const QByteArray garbage("\x01\x02[[[=\xff\xfe\nno equals sign\n=\n[Dialogs\n", 34);
        WriteFile(path, garbage);
        {
            auto settings = OpenAndLoad(path);
            QCOMPARE(settings->DefaultVolume(), 1.0);
            QCOMPARE(settings->DefaultOutputDevice(), QString());
            QVERIFY(settings->DialogShow("ClickToolNotification"));
        }
        QCOMPARE(ReadFile(path), garbage);
    }

    void textsAreKeptAsRead()
    {
        // The INI reader drops the quotes and the leading spaces, so both texts come back without
        // them.
        WriteFile(path, "[General]\ndefaultOutputDeviceString=\"Device, with comma\"\ncurrentMidiSourceName=  spaced\n");
        auto settings = OpenAndLoad(path);
        QCOMPARE(settings->DefaultOutputDevice(), QString("Device, with comma"));
        QCOMPARE(settings->currentMidiSourceName, QString("spaced"));
    }

    void staleStagingFilesAreRemoved_data()
    {
        QTest::addColumn<bool>("atStart");
        QTest::newRow("at start") << true;
        QTest::newRow("before a save") << false;
    }

    // What a write killed half-way leaves (its staging file and that file's lock) goes; everything
    // else in the folder stays, however alike its name: a user's copies among them, and the staging
    // names of earlier versions, which cannot be told from a user's.
    void staleStagingFilesAreRemoved()
    {
        QFETCH(bool, atStart);
        const QDir dir(folder.path());
        // The folder is emptied first, because the test compares the complete listing afterwards.
        for (const QString& name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            QVERIFY(QFileInfo(dir.filePath(name)).isDir() ? QDir(dir.filePath(name)).removeRecursively()
                                                          : QFile::remove(dir.filePath(name)));
        WriteFile(path, "[General]\ndefaultVolume=0.5\n");
        std::unique_ptr<AppSettings> settings;
        if (!atStart)
            settings = OpenAndLoad(path);
        const QString staging = "general_settings.vemo.staging-";
        // A stale name is the staging prefix plus exactly six letters or digits, with ".lock" as
        // the only suffix allowed. The names in others miss by one detail: five or seven
        // characters ("Ab12C", "Ab12Cde"), a hyphen, ".lock2", or a different base name.
        const QStringList stale{staging + "Ab12Cd", staging + "Ab12Cd.lock", staging + "zzzzzz"};
        const QStringList others{"general_settings.vemo.lock", "general_settings.vemo.backup",
                                 "general_settings.vemo.before", "general_settings.vemo.Ab12Cd",
                                 "general_settings.vemo.Ab12Cd.lock", "general_settings.vemo.zzzzzz",
                                 staging + "Ab12C", staging + "Ab12Cde", staging + "Ab-2Cd", staging + "Ab12Cd.lock2",
                                 "general_settings.vemoX.staging-Ab12Cd", "osc_settings.vemo.staging-Ab12Cd", "target"};
        for (const QString& name : stale + others)
            WriteFile(dir.filePath(name), "x");
        QVERIFY(dir.mkdir(staging + "Folder"));
        // A folder, a symbolic link and a FIFO carry stale-looking names yet must stay, so only
        // regular files are removed. The link points at "target", which is listed among the
        // others.
        QVERIFY(QFile::link("target", dir.filePath(staging + "Link01")));
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(staging + "Fifo01")).constData(), 0600), 0);
        const QStringList kept = QStringList(others) << "general_settings.vemo" << staging + "Fifo01"
                                                     << staging + "Folder" << staging + "Link01";

        // The clean-up is checked at both moments: when the file is loaded and when an instance
        // loaded earlier saves.
        if (atStart)
            settings = OpenAndLoad(path);
        else
            QVERIFY(settings->Save());
        QStringList found = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        found.sort();
        QStringList expected = kept;
        expected.sort();
        QCOMPARE(found, expected);
        QCOMPARE(settings->DefaultVolume(), 0.5);
        for (const QString& name : others)
            QCOMPARE(ReadFile(dir.filePath(name)), QByteArray("x"));
    }

    void aWriteCutShortIsRefused_data()
    {
        QTest::addColumn<int>("limit");
        // Every limit is below the content size, which is checked to exceed 2048 bytes, so each
        // save is cut partway through.
        for (const int limit : {100, 600, 2048})
            QTest::addRow("%d bytes", limit) << limit;
    }

    // A save that the disk cuts short (here a file-size limit) returns false, and the file on disk
    // stays as it was, with all its choices; no staging file is left, and the run keeps its choice.
    void aWriteCutShortIsRefused()
    {
        QFETCH(int, limit);
        QByteArray content("[General]\ndefaultVolume=0.5\n\n[Dialogs]\n");
        // Each line is about 29 to 31 bytes, for example "ClickToolNotification0=false\n" is 29,
        // so 120 lines come to about 3,600 bytes.
        for (int dialog = 0; dialog < 120; ++dialog)
            content += "ClickToolNotification" + QByteArray::number(dialog) + "=false\n";
        QVERIFY(content.size() > 2048);
        WriteFile(path, content);
        auto settings = OpenAndLoad(path);
        settings->SetDefaultVolume(0.25);
        // The listing includes "." and "..", and the later listing is taken the same way, so the
        // two compare alike.
        const QStringList before = QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
        {
            // The limit is scoped so that it is lifted before the file is checked and saved again.
            const vemo::testing::FileSizeLimit cut(limit);
            QVERIFY(!settings->Save());
        }
        QCOMPARE(ReadFile(path), content);
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), before);
        // What the run chose stands when the settings are loaded again: the file is older.
        QVERIFY(settings->Load());
        QCOMPARE(settings->DefaultVolume(), 0.25);
        // The full save keeps all 120 dialog lines. The file is expected to end with dialog 99,
        // which comes after 119 in text order.
        QVERIFY(settings->Save());
        const QByteArray saved = ReadFile(path);
        QVERIFY2(saved.contains("defaultVolume=0.25\n") && saved.endsWith("ClickToolNotification99=false\n"), saved.constData());
    }

    // A do-not-show-again choice that cannot be written says so to its caller; the file stays.
    void aDialogChoiceThatCannotBeWrittenIsSaid()
    {
        // A folder sitting at the settings path makes the write fail. Its child shows that the
        // failed save did not remove the folder.
        QVERIFY(QDir(folder.path()).mkpath("general_settings.vemo/kept"));
        auto settings = Open(path);
        QCOMPARE(settings->SetDialogShow("ClickToolNotification", false),
                 "The choice not to show the dialog \"ClickToolNotification\" again could not be saved in " + path +
                     ": it shows again next time.");
        QVERIFY(QFileInfo(path + "/kept").isDir());
        // The folder is removed here because init's QFile::remove does not delete a folder.
        QVERIFY(QDir(path).removeRecursively());
    }

    void dataFoldersAreIsolated()
    {
        QVERIFY(vemo::testing::DataFoldersAreIsolated());
    }

private:
    QTemporaryDir folder;
    QString path;
};

// QCoreApplication is enough here, since AppSettings and QSettings need no GUI.
QTEST_GUILESS_MAIN(TestAppSettings)
#include "test_app_settings.moc"
