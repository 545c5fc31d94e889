/*
 * Tests the edit controller through an EditRig. They cover which list models are reset and whether
 * bars are reloaded for each kind of edit, how refused or failing edits are reported while the
 * views are rebuilt, how a song change clears the selection, how list rows, panel calls and
 * notifications select events, and that null payloads, rows out of range and notifications after
 * the controller is destroyed change nothing. Observe counts the model resets and journals engine
 * calls around one piece of work, and ErrorCapture collects standard error. Most tests end with
 * CheckConsistency, passing the events taken before the edit when the edit must leave the editor
 * unchanged.
 */
#include "consistency.h"
#include "edit_rig.h"

#include "lists/event_list.h"
#include "lists/marker_list.h"

#include <vemo_core/events.h>
#include <vemo_core/notify.h>
#include <vemo_test/fixture_show.h>

#include <QSignalSpy>
#include <QtTest>

#include <iostream>
#include <sstream>

using edittest::EditRig;
using edittest::Matching;
using edittest::PanelEvent;
using edittest::SongOneTick;

namespace {

// Captures what is written to standard error while it lives.
class ErrorCapture {
public:
    // `text` is declared before `previous`, so it is already constructed when this initializer
    // hands its buffer to std::cerr.
    ErrorCapture() : previous(std::cerr.rdbuf(text.rdbuf())) {}
    // Restores the earlier buffer, so captures nested in one scope must end in reverse order of
    // creation.
    ~ErrorCapture() { std::cerr.rdbuf(previous); }
    std::string Text() const { return text.str(); }

private:
    std::ostringstream text;
    std::streambuf* previous;
};

// The resets of both list models and the engine's calls during `work`.
struct Refreshes {
    int markerResets = 0;
    int eventResets = 0;
    std::vector<std::string> journal;
};

template <class Work>
Refreshes Observe(EditRig& rig, Work work)
{
    // The journal is cleared and both spies are attached before `work`, so only that work's calls
    // and resets are counted.
    rig.ClearJournal();
    QSignalSpy markers(&rig.controller->MarkerList().Model(), &QAbstractItemModel::modelReset);
    QSignalSpy events(&rig.controller->EventList().Model(), &QAbstractItemModel::modelReset);
    work();
    return {static_cast<int>(markers.count()), static_cast<int>(events.count()), rig.Journal()};
}

} // namespace

class TestEditController : public QObject {
    Q_OBJECT

private slots:
    // Which views an edit refreshes: marker list and event list resets, bar reloads, and the
    // warning printed with a bar reload. The timeline is rebuilt every time.
    void refreshByKinds_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<int>("markerResets");
        QTest::addColumn<int>("eventResets");
        QTest::addColumn<int>("barLoads");
        // A marker add resets only the marker list, a cut add only the event list, an undo of a
        // click change resets the event list and reloads the bars once, and a refresh with no
        // history does all three.
        QTest::newRow("marker add") << "marker add" << 1 << 0 << 0;
        QTest::newRow("cut add") << "cut add" << 0 << 1 << 0;
        QTest::newRow("undo of a click change") << "click undo" << 0 << 1 << 1;
        QTest::newRow("no history") << "no history" << 1 << 1 << 1;
    }

    void refreshByKinds()
    {
        QFETCH(QString, edit);
        QFETCH(int, markerResets);
        QFETCH(int, eventResets);
        QFETCH(int, barLoads);
        EditRig rig;
        // The click change is made and refreshed before Observe, so there is an edit to undo and
        // its own refreshes are not counted.
        if (edit == "click undo") {
            QVERIFY(rig.controller->onVemoEditEventStartEndValues(*PanelEvent(rig, "CLK1"), SongOneTick(5, 1),
                                                                  SongOneTick(6, 1)));
            rig.controller->RefreshAfterEdit({});
        }
        // Created after the setup, so only the observed work's output is compared.
        ErrorCapture errors;
        const Refreshes seen = Observe(rig, [&] {
            if (edit == "marker add")
                rig.controller->onVemoMakeEvent(CL::Marker(SongOneTick(3, 1), "Bridge", "MRK2"));
            else if (edit == "cut add")
                rig.controller->onVemoMakeEvent(CL::Cut(SongOneTick(6, 1), SongOneTick(7, 1), "CUT2"));
            else if (edit == "click undo")
                rig.controller->UndoRequested();
            else
                rig.controller->RefreshAfterEdit({});
        });
        QCOMPARE(seen.markerResets, markerResets);
        QCOMPARE(seen.eventResets, eventResets);
        QCOMPARE(Matching(seen.journal, "GetBarsBeats").size(), std::size_t(barLoads));
        // The warning is printed exactly when the bars are reloaded.
        const bool warned = errors.Text().find("WARNING: Incomplete code translation from Python? Should update bars on "
                                               "display here.\n") != std::string::npos;
        QCOMPARE(warned, barLoads > 0);
        // Every case reads the song log again, because the timeline is always rebuilt.
        QVERIFY(Matching(seen.journal, "GetSongLog").size() > 0);
        QCOMPARE(rig.errors.size(), 0u);
        QCOMPARE(edittest::CheckConsistency(rig), std::string());
    }

    void aRefusedAddRebuildsAndRaisesTheFlags()
    {
        EditRig rig;
        const auto before = edittest::EditorEvents(rig);
        // The end, bar 5, lies before the start, bar 6, so the editor refuses the cut.
        rig.controller->onVemoMakeEvent(CL::Cut(SongOneTick(6, 1), SongOneTick(5, 1), "CUT7"));
        QCOMPARE(rig.errors.size(), 1u);
        QCOMPARE(rig.errors[0].message,
                 std::string("The edit could not be made on this song. The end of the event is before its start"));
        QCOMPARE(rig.errors[0].title, std::string("Edit Failed"));
        // Even a refused add rebuilds the timeline and raises both flags, while the editor's
        // events stay as they were before.
        QCOMPARE(rig.timeline->RegionItems().size(), 2u);
        QVERIFY(rig.editModel->needsSave);
        QVERIFY(rig.editModel->needsUpload);
        QCOMPARE(edittest::CheckConsistency(rig, before), std::string());
    }

    void redoWithoutHistoryOnlyPauses()
    {
        EditRig rig;
        // The spy shows that no undo/redo state update is sent.
        QSignalSpy anything(rig.controller.get(), &vemo::qt::EditController::UpdateUndoRedoState);
        rig.controller->RedoRequested();
        const auto journal = rig.Journal();
        // With no history, the only engine call is one pause, and Redo is never called.
        QCOMPARE(Matching(journal, "Pause(false)").size(), 1u);
        QCOMPARE(Matching(journal, "Redo").size(), 0u);
        QCOMPARE(anything.count(), 0);
        QCOMPARE(rig.errors.size(), 0u);
    }

    void aSongChangeClearsTheSelection()
    {
        EditRig rig;
        // The selection is made both through the controller and through the list's current row, so
        // both must be cleared.
        rig.controller->SelectMarkerByIndex(0);
        QVERIFY(rig.editModel->selectedEvent != nullptr);
        rig.controller->MarkerList().SetCurrentIndex(0);
        rig.engine->LoadSong("2");
        rig.Probe().Drain();
        rig.timeline->LoadSong("2");
        // The engine and timeline load song 2 first; the journal is then cleared, so only
        // OnSongChanged's own calls are checked.
        rig.ClearJournal();
        rig.controller->OnSongChanged("2");
        const auto journal = rig.Journal();
        QVERIFY(rig.editModel->selectedEvent == nullptr);
        QCOMPARE(rig.controller->MarkerList().CurrentIndex(), -1);
        QCOMPARE(rig.controller->EventList().CurrentIndex(), -1);
        QCOMPARE(rig.panel->property("logVersionText").toString(),
                 QString::fromStdString("Log v" + rig.engine->GetLogVersion()));
        QCOMPARE(Matching(journal, "SelectSongLogForEditing(\"2\")").size(), 1u);
        // A song change selects song 2's log for editing and does not pause.
        QCOMPARE(Matching(journal, "Pause").size(), 0u);
        QCOMPARE(rig.errors.size(), 0u);
        QCOMPARE(edittest::CheckConsistency(rig), std::string());
    }

    // A song-loaded notification for a song the show lacks leaves nothing of the old song shown.
    void anUnknownSongGetsNoEvents()
    {
        EditRig rig;
        QVERIFY(rig.controller->EventList().Model().rowCount() > 0);
        QVERIFY(rig.controller->MarkerList().Model().rowCount() > 0);
        QVERIFY(!rig.timeline->MarkerItems().empty());
        ErrorCapture errors;
        // The unknown song empties the lists, the timeline and the marker model, prints one line,
        // and shows no error dialog.
        rig.controller->OnSongChanged("99");
        QCOMPARE(rig.controller->EventList().Model().rowCount(), 0);
        QCOMPARE(rig.controller->MarkerList().Model().rowCount(), 0);
        QVERIFY(rig.timeline->RegionItems().empty());
        QVERIFY(rig.timeline->MarkerItems().empty());
        QVERIFY(rig.editModel->markers.empty());
        QCOMPARE(errors.Text(), std::string("Song 99 is not in this show: no events are shown\n"));
        QCOMPARE(rig.errors.size(), 0u);
    }

    // An edit clears the selection, and with it the highlighted row of every list, though it
    // refreshes only the list of the kind it touched.
    void anEditLeavesNoListRowHighlighted_data()
    {
        QTest::addColumn<bool>("markerChosen");
        QTest::newRow("marker chosen, cut added") << true;
        QTest::newRow("event chosen, marker added") << false;
    }

    void anEditLeavesNoListRowHighlighted()
    {
        QFETCH(bool, markerChosen);
        EditRig rig;
        if (markerChosen)
            rig.controller->MarkerList().SetCurrentIndex(0);
        else
            rig.controller->EventList().SetCurrentIndex(0);
        QVERIFY(rig.editModel->selectedEvent != nullptr);
        const Refreshes seen = Observe(rig, [&] {
            if (markerChosen)
                rig.controller->onVemoMakeEvent(CL::Cut(SongOneTick(6, 1), SongOneTick(7, 1), "CUT2"));
            else
                rig.controller->onVemoMakeEvent(CL::Marker(SongOneTick(3, 1), "Bridge", "MRK2"));
        });
        // The list of the other kind is not reset, yet its highlighted row still drops to -1.
        QCOMPARE(markerChosen ? seen.markerResets : seen.eventResets, 0);
        QVERIFY(rig.editModel->selectedEvent == nullptr);
        QCOMPARE(rig.controller->MarkerList().CurrentIndex(), -1);
        QCOMPARE(rig.controller->EventList().CurrentIndex(), -1);
        QCOMPARE(rig.errors.size(), 0u);
    }

    void aMarkerRowClickSeeksAndPublishes()
    {
        EditRig rig;
        std::vector<notify::MarkerListSelection> published;
        // Subscribed with this test object as target and removed right after the call, so the
        // callback, which captures a local vector, cannot run later.
        notify::callbackDispatcher.Subscribe(notify::names::editControllerMarkerListSelected, this, [&](void* payload) {
            published.push_back(*static_cast<notify::MarkerListSelection*>(payload));
        });
        QMetaObject::invokeMethod(rig.panel, "markerSelected", Q_ARG(int, 0));
        notify::callbackDispatcher.RemoveCallbacksForTarget(this);
        // MRK1 sits at bar 2 beat 1, so the row click seeks there once and publishes that tick as
        // not playing.
        QCOMPARE(rig.Calls("Seek(" + std::to_string(SongOneTick(2, 1)) + ")").size(), 1u);
        QCOMPARE(published.size(), 1u);
        QCOMPARE(published[0].tick, SongOneTick(2, 1));
        QCOMPARE(published[0].playing, false);
        QVERIFY(rig.editModel->selectedEvent != nullptr);
        QCOMPARE(rig.editModel->selectedEvent->EventId(), std::string("MRK1"));
    }

    void rowClicksSelectOnlyWithTheEditRight_data()
    {
        QTest::addColumn<bool>("editRight");
        QTest::newRow("edit right") << true;
        QTest::newRow("read only") << false;
    }

    void rowClicksSelectOnlyWithTheEditRight()
    {
        QFETCH(bool, editRight);
        EditRig rig(editRight);
        rig.controller->EventList().SetCurrentIndex(0);
        // A row click selects an event only when the rig is built with the edit right.
        QCOMPARE(rig.editModel->selectedEvent != nullptr, editRight);
    }

    void aDoubleClickOnAMarkerRowOpensIt()
    {
        EditRig rig;
        QSignalSpy opened(rig.controller.get(), &vemo::qt::EditController::EditButtonSignal);
        rig.controller->MarkerList().SetCurrentIndex(0);
        QMetaObject::invokeMethod(rig.panel, "editSelectedMarkerItem");
        QCOMPARE(opened.count(), 1);
        // The signal's first argument carries the opened event.
        const auto* event = opened.at(0).at(0).value<cmn::VemoEvent*>();
        QVERIFY(event != nullptr);
        QCOMPARE(event->EventId(), std::string("MRK1"));
    }

    // Two markers: the row is found by kind code and id, not by kind code alone.
    void aSelectedMarkerPutsTheMarkerListOnItsRow()
    {
        vemo::testing::FixtureShow show;
        show.songs = {{.number = "1",
                       .bars = 4,
                       .events = {std::make_shared<CL::Marker>(1920, "Verse", "MRK1"),
                                  std::make_shared<CL::Marker>(3840, "Chorus", "MRK2")}}};
        EditRig rig(true, show.Write());
        // Selecting the second marker first shows that the index really moves back to 0, rather
        // than just staying there.
        rig.controller->SelectEventLocked(rig.editModel->markers.at(1));
        QCOMPARE(rig.controller->MarkerList().CurrentIndex(), 1);
        rig.controller->SelectEventLocked(rig.editModel->markers.at(0));
        QCOMPARE(rig.controller->MarkerList().CurrentIndex(), 0);
    }

    void nullPayloadsAndRowsOutsideDoNothing()
    {
        EditRig rig;
        // Row 42 and row -1 both lie outside the lists, and the null payloads carry no row at all.
        int outside = 42;
        notify::callbackDispatcher.Notify(notify::names::EVT_CHANGE_LOG_PANEL_SELECTED, nullptr);
        notify::callbackDispatcher.Notify(notify::names::EVT_MARKER_PANEL_SELECTED, nullptr);
        notify::callbackDispatcher.Notify(notify::names::vemoEventWidgetSelected, nullptr);
        notify::callbackDispatcher.Notify(notify::names::EVT_CHANGE_LOG_PANEL_SELECTED, &outside);
        notify::callbackDispatcher.Notify(notify::names::EVT_MARKER_PANEL_SELECTED, &outside);
        rig.controller->OnMarkerSelected_(-1);
        QVERIFY(rig.editModel->selectedEvent == nullptr);
    }

    void afterDeletionNotificationsReachNothing()
    {
        EditRig rig;
        // The controller is destroyed first, so its subscriptions must be gone; otherwise these
        // notifications would reach a destroyed object.
        rig.controller.reset();
        int row = 0;
        notify::callbackDispatcher.Notify(notify::names::EVT_MARKER_PANEL_SELECTED, &row);
        notify::callbackDispatcher.Notify(notify::names::editModelUpdatedSelectedVemoEvent, nullptr);
        QVERIFY(rig.editModel->selectedEvent == nullptr);
    }

    // Editor failures are shown and the program runs on with rebuilt views.
    void editorFailuresAreShown_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("delete") << "DeleteEvent" << "The event could not be deleted: ";
        QTest::newRow("undo") << "Undo" << "The edit could not be undone: ";
        QTest::newRow("redo") << "Redo" << "The edit could not be redone: ";
        QTest::newRow("start and end") << "EditEventStartEndValues"
                                       << "A change to the start or end time could not be completed: ";
        QTest::newRow("bars during a click undo") << "GetBarsBeats" << "The views could not be refreshed: ";
    }

    void editorFailuresAreShown()
    {
        QFETCH(QString, call);
        QFETCH(QString, prefix);
        EditRig rig;
        const cmn::VemoEvent* click = PanelEvent(rig, "CLK1");
        // A click change is made and refreshed so that undo has history; the Redo row undoes it
        // first so that there is something to redo.
        QVERIFY(rig.controller->onVemoEditEventStartEndValues(*click, SongOneTick(5, 1), SongOneTick(6, 1)));
        rig.controller->RefreshAfterEdit({});
        if (call == "Redo") {
            rig.controller->UndoRequested();
        }
        const auto before = edittest::EditorEvents(rig);
        rig.errors.clear();
        // The next call of that name fails with this text, and the shown message is the row's
        // prefix followed by it.
        rig.FailNext(call.toStdString(), "disk on fire");
        if (call == "DeleteEvent") {
            rig.controller->SelectChangeLogEventByIndex(0);
            QVERIFY(rig.editModel->selectedEvent != nullptr);
            rig.controller->DeleteRequested();
        } else if (call == "Undo" || call == "GetBarsBeats") {
            rig.controller->UndoRequested();
        } else if (call == "Redo") {
            rig.controller->RedoRequested();
        } else {
            QVERIFY(!rig.controller->onVemoEditEventStartEndValues(*PanelEvent(rig, "CUT1"), SongOneTick(6, 1),
                                                                   SongOneTick(7, 1)));
            rig.controller->RefreshAfterEdit({});
        }
        QCOMPARE(rig.errors.size(), 1u);
        QCOMPARE(rig.errors[0].message, prefix.toStdString() + "disk on fire");
        QCOMPARE(rig.errors[0].title, std::string("Edit Failed"));
        // After each failure the timeline is rebuilt with its two region items.
        QCOMPARE(rig.timeline->RegionItems().size(), 2u);
        // In the bars row the undo itself succeeds, so the editor no longer matches `before` and
        // only the check without a shadow applies.
        if (call != "GetBarsBeats") {
            QCOMPARE(edittest::CheckConsistency(rig, before), std::string());
        } else {
            QCOMPARE(edittest::CheckConsistency(rig), std::string());
        }
    }

    void aRefusedValueIsShownAndReported()
    {
        EditRig rig;
        // A repeat with count 2 is added first so that there is a value to edit.
        rig.controller->onVemoMakeEvent(CL::Repeat(SongOneTick(6, 1), SongOneTick(7, 1), "REP1", 2));
        const cmn::VemoEvent* repeat = PanelEvent(rig, "REP1");
        QVERIFY(repeat != nullptr);
        const auto before = edittest::EditorEvents(rig);
        QVERIFY(!rig.controller->onVemoEditEventIntValues(*repeat, 0));
        QCOMPARE(rig.errors.size(), 1u);
        QCOMPARE(rig.errors[0].message, std::string("A change to the event's value could not be completed: A repeat "
                                                     "count must be at least 1"));
        QCOMPARE(rig.errors[0].title, std::string("Edit Failed"));
        QCOMPARE(edittest::CheckConsistency(rig, before), std::string());
        // A valid count is accepted afterwards, so the refusal left the controller usable.
        QVERIFY(rig.controller->onVemoEditEventIntValues(*repeat, 3));
    }
};

QTEST_MAIN(TestEditController)
#include "test_edit_controller.moc"
