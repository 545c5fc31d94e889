/*
 * Tests of the song list: the model's roles, which are the song number at UserRole + 1, the status
 * text at + 2 and the title at + 3, and how clicks, icon clicks, refreshes and song notices move
 * the highlight and load songs. Each test builds a ListRig over three songs. It then reads the
 * engine's journal of loads through Loads() and the view's currentIndex. The journal is cleared
 * wherever earlier steps would leave loads in it.
 */
#include "list_rig.h"

#include <vemo_test/stream_capture.h>

#include <QSignalSpy>
#include <QtTest>

using liststest::ListRig;

class TestSongList : public QObject {
    Q_OBJECT

private slots:
    // The pattern matches every message, so any warning fails the test.
    void init() { QTest::failOnWarning(QRegularExpression(".?")); }

    void rowsFollowTheEngine()
    {
        ListRig rig;
        const vemo::qt::SongListModel& model = rig.songs->Model();
        QCOMPARE(model.rowCount(), 3);
        QStringList statuses;
        for (int row = 0; row < 3; ++row)
            statuses << model.index(row).data(Qt::UserRole + 2).toString();
        // By the statusTexts rows, these texts show that the three songs hold attacca states 0, 1
        // and 2.
        QCOMPARE(statuses, QStringList({"plays", "continue", "x"}));
        QCOMPARE(model.index(1).data(Qt::UserRole + 1).toString(), QString("2"));
        QCOMPARE(model.index(1).data(Qt::UserRole + 3).toString(), QString("Song 2"));
        QCOMPARE(rig.songView->property("currentIndex").toInt(), 0);
    }

    void statusTexts_data()
    {
        QTest::addColumn<int>("attacca");
        QTest::addColumn<QVariant>("status");
        QTest::newRow("plays") << 0 << QVariant("plays");
        QTest::newRow("continue") << 1 << QVariant("continue");
        QTest::newRow("skip") << 2 << QVariant("x");
        // A state with no text, 7 here, gives an invalid QVariant rather than an empty string.
        QTest::newRow("unknown") << 7 << QVariant();
    }

    void statusTexts()
    {
        QFETCH(int, attacca);
        QFETCH(QVariant, status);
        vemo::qt::SongListModel model({{"1", "One", static_cast<UInt8>(attacca)}});
        QCOMPARE(model.index(0).data(Qt::UserRole + 2), status);
        QVERIFY(!model.index(0).data(Qt::UserRole + 4).isValid());
        // Role 0 is the display role, which the model leaves empty like UserRole + 4.
        QVERIFY(!model.index(0).data(0).isValid());
    }

    void clickLoadsOnlyAnotherSong()
    {
        ListRig rig;
        // Clicking the row that is already current loads nothing; only a different row does.
        rig.ClickRow(rig.songView, 0);
        QCOMPARE(rig.Loads(), std::vector<std::string>{});
        rig.ClickRow(rig.songView, 1);
        QCOMPARE(rig.Loads(), std::vector<std::string>{"LoadSong(\"2\")"});
        QCOMPARE(rig.songView->property("currentIndex").toInt(), 1);
    }

    void iconClicksStepTheStateInPlace()
    {
        ListRig rig;
        std::vector<std::pair<std::string, int>> announced;
        connect(rig.songs.get(), &vemo::qt::SongListController::AttaccaStateChanged, this,
                [&announced](std::string song, UInt8 state) { announced.emplace_back(song, state); });
        QSignalSpy changed(&rig.songs->Model(), &QAbstractItemModel::dataChanged);
        rig.ClickRow(rig.songView, 1);
        // Cleared after the row click, so the loads checked below can only come from icon clicks.
        rig.ClearJournal();

        // Row 0 starts at state 0; each click steps it 0 → 1 → 2 → 0, and each click changes only
        // row 0, while the highlight stays on row 1.
        for (int click = 0; click < 3; ++click) {
            rig.ClickChild(rig.songView, 0, "stateIcon");
            QCOMPARE(changed.size(), click + 1);
            QCOMPARE(changed.last().at(0).toModelIndex().row(), 0);
        }
        const std::vector<std::pair<std::string, int>> expected{{"1", 1}, {"1", 2}, {"1", 0}};
        QCOMPARE(announced, expected);
        QCOMPARE(rig.songView->property("currentIndex").toInt(), 1);
        QCOMPARE(rig.Loads(), std::vector<std::string>{});
    }

    void refreshAnnouncesOnlyChangedRows()
    {
        ListRig rig;
        QSignalSpy changed(&rig.songs->Model(), &QAbstractItemModel::dataChanged);
        // Nothing has changed in the engine yet, so a refresh announces no row.
        rig.songs->RefreshAttacca();
        QCOMPARE(changed.size(), 0);

        // Song "2" goes from state 1 ("continue") to 2 ("x"), so only row 1 is announced.
        rig.engine->SetAttacca("2", 2);
        rig.songs->RefreshAttacca();
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 1);
        QCOMPARE(rig.songs->Model().index(1).data(Qt::UserRole + 2).toString(), QString("x"));
    }

    void followingALoadedSongLoadsNothing()
    {
        ListRig rig;
        rig.engine->LoadSong("3");
        rig.ClearJournal();
        // The engine already has "3" loaded, so following the notice moves the highlight to row 2
        // without a new load.
        rig.SongChanged("3");
        QCOMPARE(rig.songView->property("currentIndex").toInt(), 2);
        QCOMPARE(rig.Loads(), std::vector<std::string>{});
    }

    void lateNoticesOfEarlierLoadsOnlyMoveTheHighlight()
    {
        ListRig rig;
        rig.engine->LoadSong("3");
        rig.ClearJournal();
        // Notices of songs other than the loaded one still only move the highlight.
        rig.songs->SelectSong("2");
        QCOMPARE(rig.songView->property("currentIndex").toInt(), 1);
        rig.songs->SelectSong("3");
        QCOMPARE(rig.songView->property("currentIndex").toInt(), 2);
        QCOMPARE(rig.Loads(), std::vector<std::string>{});
    }

    void songNumbersCompareAsBytes()
    {
        ListRig rig;
        // "01" is not the same bytes as "1", so the lookup finds no song and returns 3, the row
        // count.
        QCOMPARE(rig.songs->Model().IndexOfSong("01"), 3);
        rig.songs->SelectSong("01");
        // Rows 3 and -1 lie outside the three rows, and neither leads to a load.
        rig.songs->CurrentItemChanged_(3);
        rig.songs->CurrentItemChanged_(-1);
        QCOMPARE(rig.Loads(), std::vector<std::string>{});
        vemo::testing::CapturedStream errors(std::cerr);
        // An unknown song gives no new state and writes the message to std::cerr.
        QCOMPARE(rig.songs->Model().CycleAttacca("01"), std::optional<UInt8>{});
        QCOMPARE(errors.text(), std::string("Invalid index for attacca state change.\n"));
    }
};

QTEST_MAIN(TestSongList)
#include "test_song_list.moc"
