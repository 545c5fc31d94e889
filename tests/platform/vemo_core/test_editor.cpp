/*
 * Exercises CL::Editor through Qt Test slots. Each test builds an editor from an EditorContext
 * whose song length is fixed and whose click offers depend on the start tick, then selects a song
 * log. It then drives adds, value edits, drags, deletes, undo and redo, and compares the
 * serialized document before and after. Refusal cases run on an editor filled by Prepare and check
 * two things: the thrown EditorError text, and that the log and last recorded action are
 * unchanged. Further slots cover read-only mode, suggested ids, show-level sound effects, the call
 * hook, saving, and the order of events sharing one tick.
 */
#include "vemo_core/editor.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <functional>

namespace {

// Song length in ticks that every test context reports. An event ending or placed past it is
// refused, while a marker exactly at it is accepted (see acceptsEdgeValues).
constexpr UInt32 kSongLength = 96000;

// Offers 4/4 values up to tick 7680 and 6/8 values from there on.
std::vector<int> ClickValues(const std::string&, UInt32 start, UInt32)
{
    // Only the start tick picks the set; the song name and end tick are ignored. For example, a
    // click starting at 0 or 960 offers 4, 1, 2 and 8, so 3 and 12 are refused there. A click
    // moved to start at 7680 offers 8, 4 and 12 instead.
    if (start < 7680)
        return {4, 1, 2, 8};
    return {8, 4, 12};
}

// songLength always returns kSongLength and clickValues points at ClickValues. currentSong is set
// only when a pointer is given. The lambda captures the pointer and reads through it on each call,
// so changing the caller's string later changes which song the editor treats as loaded. That
// string must stay alive while the editor can call it.
CL::EditorContext Context(std::string* currentSong = nullptr)
{
    CL::EditorContext context;
    context.songLength = [](const std::string&) { return kSongLength; };
    context.clickValues = ClickValues;
    if (currentSong != nullptr)
        context.currentSong = [currentSong] { return *currentSong; };
    return context;
}

// One valid event of each kind.
std::unique_ptr<cmn::VemoEvent> Sample(UInt8 code)
{
    // All sound-effect samples start from this set, which holds only a name, so the volume change
    // in EditValue always makes the edited event differ.
    CL::SfxProperties sfx;
    sfx.setName("Thunder");
    // Every paired sample spans 960 to 1920 and every point sample sits at 960, so the later drag
    // to 480..2400 changes each kind. Any code not listed, 'S' among them, falls to the default
    // and yields an Osc.
    switch (code) {
    case '@': return std::make_unique<CL::Vamp>(960, 1920, "VAMP1", 2);
    case 'A': return std::make_unique<CL::Repeat>(960, 1920, "REP1", 2);
    case 'B': return std::make_unique<CL::Cut>(960, 1920, "CUT1");
    case 'C': return std::make_unique<CL::Transpose>(960, 1920, "TRN1", -2);
    case 'D': return std::make_unique<CL::TempoScale>(960, 1920, "TMP1", 1.1);
    case 'E': return std::make_unique<CL::Marker>(960, "Curtain", "MRK1");
    case 'L': return std::make_unique<CL::Click>(960, 1920, "CLK1", 8);
    case 'M': return std::make_unique<CL::Fermata>(960, 1920, "SKP1");
    case 'N': return std::make_unique<CL::Caesura>(960, "CAE1");
    case 'Q': return std::make_unique<CL::Sfx>(960, "SFX1", sfx);
    case 'R': return std::make_unique<CL::SfxAmbient>(960, 1920, "AMB1", sfx);
    default: return std::make_unique<CL::Osc>(960, "OSC1", CL::OscProperties("/go 1", "NETWORK0"));
    }
}

// Changes the value of a sample event through the editor the way its tool does.
void EditValue(CL::Editor& editor, const cmn::VemoEvent& event)
{
    // Picks the setter that matches each kind's value: 'D' a float, 'E' a string, 'Q' and 'R'
    // sound-effect properties, 'S' OSC properties, and all others an integer. Each new value
    // differs from the one Sample set, so perKind can require the edited event to compare unequal.
    switch (event.code()) {
    case 'D': editor.EditEventFloatValue(event, 0.75); break;
    case 'E': editor.EditEventStringValue(event, "Interval"); break;
    case 'Q':
    case 'R': {
        CL::SfxProperties sfx = event.sfx_properties();
        sfx.setVolume(0.5f);
        editor.EditEventSFXPropertyValues(event, sfx);
        break;
    }
    case 'S': editor.EditEventOscPropertyValues(event, CL::OscProperties("/go 2", "NETWORK1")); break;
    // A click at 960 is offered 4, 1, 2 and 8, so 2 is accepted. The default 3 would be refused
    // for a click there.
    case 'L': editor.EditEventIntValue(event, 2); break;
    // Every code not named above, including 'B', 'M' and 'N', goes through the integer setter with
    // 3.
    default: editor.EditEventIntValue(event, 3); break;
    }
}

// One row of the refusal table: the row name, an edit to run on a prepared editor, and the exact
// message the EditorError it throws must carry.
struct Refusal {
    const char* name;
    std::function<void(CL::Editor&)> action;
    const char* text;
};

const std::vector<Refusal>& Refusals()
{
    // Built on the first call and kept for the run; refusals_data and refusals both index it by
    // position. The ids used (VAMP1, REP1, SKP1, CLK1, TMP1) are the events Prepare adds. Edits
    // pass a fresh event carrying only an id and kind, so lookup is by id and kind: the Repeat
    // named VAMP1 is "Event not found". CLK1 spans 0..1920, where only 4, 1, 2 and 8 are offered,
    // so editing it to 12 is refused.
    static const std::vector<Refusal> refusals = {
        {"negative vamp", [](CL::Editor& e) { e.AddEvent(CL::Vamp(0, 10, "", -1)); }, "A vamp count cannot be negative"},
        {"repeat once", [](CL::Editor& e) { e.AddEvent(CL::Repeat(0, 10, "", 0)); }, "A repeat count must be at least 1"},
        {"transpose 7", [](CL::Editor& e) { e.AddEvent(CL::Transpose(0, 10, "", 7)); },
            "A transposition must be between -6 and 6 half steps"},
        {"tempo 49%", [](CL::Editor& e) { e.AddEvent(CL::TempoScale(0, 10, "", 0.49)); },
            "A tempo scale must be between 50% and 200%"},
        {"end before start", [](CL::Editor& e) { e.AddEvent(CL::Cut(500, 499, "")); },
            "The end of the event is before its start"},
        {"beyond the song", [](CL::Editor& e) { e.AddEvent(CL::Cut(500, kSongLength + 1, "")); },
            "The event lies beyond the end of the song"},
        {"point beyond the song", [](CL::Editor& e) { e.AddEvent(CL::Marker(kSongLength + 1, "x", "")); },
            "The event lies beyond the end of the song"},
        {"id in use by another kind", [](CL::Editor& e) { e.AddEvent(CL::Cut(0, 10, "VAMP1")); },
            "The event id is already in use"},
        {"click value not offered", [](CL::Editor& e) { e.AddEvent(CL::Click(0, 960, "", 3)); },
            "This click resolution is not available for the chosen bars"},
        {"click value edit not offered", [](CL::Editor& e) { e.EditEventIntValue(CL::Click(0, 0, "CLK1", 0), 12); },
            "This click resolution is not available for the chosen bars"},
        {"edit unknown id", [](CL::Editor& e) { e.EditEventIntValue(CL::Vamp(0, 0, "VAMP9", 0), 1); }, "Event not found"},
        {"edit id of another kind", [](CL::Editor& e) { e.EditEventIntValue(CL::Repeat(0, 0, "VAMP1", 0), 1); },
            "Event not found"},
        {"delete unknown", [](CL::Editor& e) { e.DeleteEvent(CL::Marker(0, "", "MRK9")); }, "Event not found"},
        {"edit count negative", [](CL::Editor& e) { e.EditEventIntValue(CL::Vamp(0, 0, "VAMP1", 0), -1); },
            "A vamp count cannot be negative"},
        {"drag end before start", [](CL::Editor& e) { e.EditEventStartEndValues(CL::Vamp(0, 0, "VAMP1", 0), 2000, 1000); },
            "The end of the event is before its start"},
        {"drag beyond the song", [](CL::Editor& e) { e.EditEventStartEndValues(CL::Vamp(0, 0, "VAMP1", 0), 0, kSongLength + 5); },
            "The event lies beyond the end of the song"},
        {"tempo edit", [](CL::Editor& e) { e.EditEventFloatValue(CL::TempoScale(0, 0, "TMP1", 1), 2.01); },
            "A tempo scale must be between 50% and 200%"},
        {"vamp of no length", [](CL::Editor& e) { e.AddEvent(CL::Vamp(500, 500, "", 0)); },
            "A vamp must end after its start"},
        {"repeat of no length", [](CL::Editor& e) { e.AddEvent(CL::Repeat(500, 500, "", 2)); },
            "A repeat must end after its start"},
        {"skip of no length", [](CL::Editor& e) { e.AddEvent(CL::Fermata(500, 500, "")); },
            "A skip must end after its start"},
        {"vamp dragged to no length", [](CL::Editor& e) { e.EditEventStartEndValues(CL::Vamp(0, 0, "VAMP1", 0), 1500, 1500); },
            "A vamp must end after its start"},
        {"repeat dragged to no length", [](CL::Editor& e) { e.EditEventStartEndValues(CL::Repeat(0, 0, "REP1", 0), 0, 0); },
            "A repeat must end after its start"},
        {"skip dragged to no length", [](CL::Editor& e) { e.EditEventStartEndValues(CL::Fermata(0, 0, "SKP1"), 3000, 3000); },
            "A skip must end after its start"},
    };
    return refusals;
}

// An editor on song "1" with a vamp, a repeat, a skip, a click and a tempo scale.
void Prepare(CL::Editor& editor)
{
    // The context is set before the song is selected and the events are added, so the song length
    // and click offers apply to these adds. TMP1 is added last. That is why refusals expects
    // GetEditedCodes to report only 'D' after a refused edit: a refused edit records no action of
    // its own.
    editor.SetContext(Context());
    editor.SelectSongLogForEditing("1");
    editor.AddEvent(CL::Vamp(960, 1920, "VAMP1", 2));
    editor.AddEvent(CL::Repeat(1920, 3840, "REP1", 2));
    editor.AddEvent(CL::Fermata(3840, 5760, "SKP1"));
    editor.AddEvent(CL::Click(0, 1920, "CLK1", 4));
    editor.AddEvent(CL::TempoScale(0, 1920, "TMP1", 1.0));
}

std::string Log(const CL::Editor& editor)
{
    // Serializes the whole document. Tests compare these strings to show that a refused change or
    // an undo left nothing else behind.
    return editor.Document().Serialize();
}

} // namespace

// Qt Test runs each private slot as a test; a slot named X_data fills the rows that X then reads
// with QFETCH.
class TestEditor : public QObject {
    Q_OBJECT

private slots:
    void perKind_data()
    {
        QTest::addColumn<int>("code");
        // All twelve codes in the string become one row each, named by the character and carrying
        // the code as an int.
        for (const char code : std::string("@ABCDELMNQRS"))
            QTest::newRow(std::string(1, code).c_str()) << int(code);
    }

    // Add, change, move, delete, then undo everything and redo it, for every kind.
    void perKind()
    {
        QFETCH(int, code);
        CL::Editor editor(Context());
        editor.SelectSongLogForEditing("1");
        const auto sample = Sample(static_cast<UInt8>(code));
        // AddEvent returns a pointer to the stored copy, which must equal the sample. After a
        // single add, the latest action touched exactly this code.
        const cmn::VemoEvent* added = editor.AddEvent(*sample);
        QVERIFY(*added == *sample);
        QCOMPARE(editor.GetEditedCodes(), std::vector<int>{code});
        const std::string afterAdd = Log(editor);

        EditValue(editor, *sample);
        // The map is read again after each change, because events already handed out keep their
        // old values (see handedOutEventsOutliveEditsAndReloads). The edit must keep the event's
        // dynamic type.
        const auto edited = editor.GetEventsByEventId().at(sample->EventId());
        QVERIFY(*edited != *sample);
        QVERIFY(typeid(*edited) == typeid(*sample));
        const std::string afterEdit = Log(editor);

        // The sample still carries its original id, which is enough for the editor to find the
        // edited event. Point kinds keep an end of 0, because only paired kinds take the new end.
        editor.EditEventStartEndValues(*sample, 480, 2400);
        const auto moved = editor.GetEventsByEventId().at(sample->EventId());
        QCOMPARE(moved->start(), UInt32(480));
        QCOMPARE(moved->end(), sample->IsPairedEvent() ? UInt32(2400) : UInt32(0));
        editor.DeleteEvent(*CL::CopyVemoEvent(*moved));
        QVERIFY(editor.GetEventsByEventId().empty());

        // Undo returns the history items it reverted. The first undo reverts the delete, and
        // GetEditedCodes still reports this code afterwards.
        QCOMPARE(CL::GetAffectedCodes(editor.Undo()), std::vector<int>{code});
        QCOMPARE(editor.GetEditedCodes(), std::vector<int>{code});
        editor.Undo();
        QCOMPARE(Log(editor), afterEdit);
        editor.Undo();
        QCOMPARE(Log(editor), afterAdd);
        // The fourth undo reverts the add. Its single item has action Delete and holds, in before,
        // an event of the sample's kind.
        const std::list<CL::HistoryItem> undone = editor.Undo();
        QCOMPARE(undone.size(), std::size_t(1));
        QCOMPARE(undone.front().action, CL::HistoryItem::Action::Delete);
        QVERIFY(typeid(*undone.front().before) == typeid(*sample));
        QVERIFY(!editor.CanUndo());
        // With the history used up, Undo returns an empty list rather than throwing.
        QVERIFY(editor.Undo().empty());

        // Redo replays the add, the value edit, the move and the delete in that order. Once all
        // four are replayed, the song is empty and nothing is left to redo.
        editor.Redo();
        QCOMPARE(Log(editor), afterAdd);
        editor.Redo();
        QCOMPARE(Log(editor), afterEdit);
        editor.Redo();
        editor.Redo();
        QVERIFY(editor.GetEventsByEventId().empty());
        QVERIFY(!editor.CanRedo());
    }

    void refusals_data()
    {
        QTest::addColumn<int>("index");
        for (std::size_t i = 0; i < Refusals().size(); ++i)
            QTest::newRow(Refusals()[i].name) << int(i);
    }

    void refusals()
    {
        QFETCH(int, index);
        const Refusal& refusal = Refusals()[static_cast<std::size_t>(index)];
        // Every row starts from a freshly prepared editor, so one refusal cannot affect the next.
        CL::Editor editor;
        Prepare(editor);
        const std::string before = Log(editor);
        try {
            refusal.action(editor);
            // Reached only if the action did not throw, which means the editor accepted an edit it
            // should refuse.
            QFAIL("no refusal");
        } catch (const CL::EditorError& error) {
            QCOMPARE(QString(error.what()), QString(refusal.text));
        }
        // A refusal must leave both the serialized log and the last recorded action, Prepare's
        // TMP1 add, as they were.
        QCOMPARE(Log(editor), before);
        QCOMPARE(editor.GetEditedCodes(), std::vector<int>{'D'});
    }

    void acceptsEdgeValues()
    {
        CL::Editor editor;
        Prepare(editor);
        // Inclusive ends that are accepted: a cut whose start equals its end (unlike a vamp,
        // repeat or skip), a tempo of 2.00005 across the whole song, a vamp count of 0, a
        // transposition of -6, and a marker exactly at kSongLength. Prepare's five events plus
        // these five make ten.
        editor.AddEvent(CL::Cut(3000, 3000, "CUT1"));
        editor.AddEvent(CL::TempoScale(0, kSongLength, "TMP2", 2.00005));
        editor.AddEvent(CL::Vamp(0, 10, "VAMP2", 0));
        editor.AddEvent(CL::Transpose(0, 10, "TRN1", -6));
        editor.AddEvent(CL::Marker(kSongLength, "End", "MRK1"));
        QCOMPARE(editor.GetEventsByEventId().size(), std::size_t(10));
    }

    void readOnlyRefusesEdits()
    {
        CL::Editor editor;
        Prepare(editor);
        // The override makes the log read-only; passing std::nullopt at the end removes it again.
        editor.SetReadOnlyOverride(true);
        QVERIFY(editor.ChangelogIsReadOnly());
        const std::string before = Log(editor);
        // Every call here must throw the read-only error, Undo, Redo and UpdateNetworks included.
        // The loop checks each call on its own.
        const std::vector<std::function<void()>> edits = {
            [&] { editor.AddEvent(CL::Cut(0, 10, "")); },
            [&] { editor.EditEventIntValue(CL::Vamp(0, 0, "VAMP1", 0), 3); },
            [&] { editor.EditEventStartEndValues(CL::Vamp(0, 0, "VAMP1", 0), 0, 10); },
            [&] { editor.DeleteEvent(CL::Vamp(0, 0, "VAMP1", 0)); },
            [&] { editor.Undo(); },
            [&] { editor.Redo(); },
            [&] { editor.UpdateNetworks({}); },
        };
        for (const auto& edit : edits) {
            try {
                edit();
                QFAIL("edit of a read-only log");
            } catch (const CL::EditorError& error) {
                QCOMPARE(QString(error.what()), QString("The change log is read-only"));
            }
        }
        QCOMPARE(Log(editor), before);
        // Adding a show-level sound effect still succeeds while read-only, but SaveAs throws
        // std::runtime_error.
        QVERIFY(editor.AddSoundEffect(CL::Sfx()) != nullptr);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, editor.SaveAs("unused.logdata", {1, 0}));
        editor.SetReadOnlyOverride(std::nullopt);
        QVERIFY(!editor.ChangelogIsReadOnly());
    }

    void clickRangeChangeAdoptsOfferedValue()
    {
        CL::Editor editor;
        Prepare(editor);
        // Moving the click to start at 7680 changes the offers to 8, 4 and 12. Its value 4 is
        // among them, so it stays.
        editor.EditEventStartEndValues(CL::Click(0, 1920, "CLK1", 4), 7680, 9600);
        auto click = editor.GetEventsByEventId().at("CLK1");
        QCOMPARE(click->int_value(), 4); // still offered there
        // 12 is offered only from 7680 on. Moving the click back to 960 makes 12 unavailable
        // there, and the editor sets 4, a value offered at that start.
        editor.EditEventIntValue(*click, 12);
        editor.EditEventStartEndValues(*click, 960, 1920);
        click = editor.GetEventsByEventId().at("CLK1");
        QCOMPARE(click->int_value(), 4);
        QCOMPARE(click->start(), UInt32(960));
        // A single undo restores both the start and the value 12, so the drag and the changed
        // value form one action.
        editor.Undo();
        click = editor.GetEventsByEventId().at("CLK1");
        QCOMPARE(click->int_value(), 12);
        QCOMPARE(click->start(), UInt32(7680));
    }

    void suggestedIds()
    {
        CL::Editor editor(Context());
        editor.SelectSongLogForEditing("1");
        // A suggestion is the kind's prefix plus a number, starting at 1. After VAMP5 exists,
        // VAMP6 is suggested at any tick.
        QCOMPARE(editor.GetSuggestedEventIdAtTick(0, '@'), std::string("VAMP1"));
        editor.AddEvent(CL::Vamp(0, 10, "VAMP5", 1));
        QCOMPARE(editor.GetSuggestedEventIdAtTick(0, '@'), std::string("VAMP6"));
        QCOMPARE(editor.GetSuggestedEventIdAtTick(900, '@'), std::string("VAMP6"));
        QCOMPARE(editor.GetSuggestedEventIdAtTick(0, 'M'), std::string("SKP1"));
        // An empty id makes AddEvent assign the suggested id.
        const cmn::VemoEvent* named = editor.AddEvent(CL::Vamp(20, 30, "", 1));
        QCOMPARE(named->EventId(), std::string("VAMP6"));
        editor.DeleteEvent(*named);
        // A deleted id is not handed out again: a stored cue could point at it.
        QCOMPARE(editor.GetSuggestedEventIdAtTick(0, '@'), std::string("VAMP7"));
        // Numbering is per song, so song 2 starts again at VAMP1. Code 'S' takes the OSC prefix.
        editor.SelectSongLogForEditing("2");
        QCOMPARE(editor.GetSuggestedEventIdAtTick(0, '@'), std::string("VAMP1"));
        QCOMPARE(editor.GetSuggestedEventIdAtTick(0, 'S'), std::string("OSC1"));
    }

    void showLevelSoundEffects()
    {
        CL::Editor editor;
        // Sound-effect ids take the form sfx.N, and the id passed in is not used. The start is
        // stored as 0 even though 500 was given.
        QCOMPARE(editor.PreviewNextSfxEventId(), std::string("sfx.1"));
        const auto first = editor.AddSoundEffect(CL::Sfx(500, ""));
        QCOMPARE(first->EventId(), std::string("sfx.1"));
        QCOMPARE(first->start(), UInt32(0));
        const auto second = editor.AddSoundEffect(CL::Sfx());
        QCOMPARE(second->EventId(), std::string("sfx.2"));
        // Deleting sfx.2 does not roll the next suffix back to 2. Deleting the same effect a
        // second time changes nothing.
        editor.DeleteSoundEffect(*second);
        QCOMPARE(editor.GetNextSfxEventIdSuffix(), std::string("3"));
        editor.DeleteSoundEffect(*second);
        QCOMPARE(editor.SoundEffects().size(), std::size_t(1));
        QCOMPARE(editor.SoundEffects().front(), first);
        // The published document holds a different object from the one the editor hands out for
        // the same effect.
        QVERIFY(editor.PublishDocument().SoundEffects().front() != first);
    }

    void editedCodesNeedAnAction()
    {
        CL::Editor editor(Context());
        editor.SelectSongLogForEditing("1");
        // Before any edit in the selected song, GetEditedCodes throws EditorHistoryNoActionError
        // rather than returning an empty list.
        try {
            editor.GetEditedCodes();
            QFAIL("no action yet");
        } catch (const CL::EditorHistoryNoActionError& error) {
            QCOMPARE(QString(error.what()), QString("No edit has been made in this song log"));
        }
        editor.AddEvent(CL::Marker(0, "a", ""));
        // History is kept per song: song 2 has nothing to undo, and going back to song 1 finds the
        // marker add again.
        editor.SelectSongLogForEditing("2");
        QVERIFY(!editor.CanUndo());
        QVERIFY_THROWS_EXCEPTION(CL::EditorHistoryNoActionError, editor.GetEditedCodes());
        editor.SelectSongLogForEditing("1");
        QCOMPARE(editor.GetEditedCodes(), std::vector<int>{'E'});
    }

    void affectedCodesInFirstSeenOrder()
    {
        std::list<CL::HistoryItem> items;
        for (const int code : {'L', 'E', 'L', '@'})
            items.push_back(CL::HistoryItem{CL::HistoryItem::Action::Add, static_cast<UInt8>(code), "1", nullptr, nullptr});
        // Each code appears once, in the order it is first seen: L, E, L, @ gives L, E, @.
        QCOMPARE(CL::GetAffectedCodes(items), (std::vector<int>{'L', 'E', '@'}));
    }

    void eventsByIdFollowTheLoadedSong()
    {
        std::string current = "2";
        // The context reports song 2 as loaded while the selection changes, so GetEventsByEventId
        // follows the loaded song, not the song selected for editing.
        CL::Editor editor(Context(&current));
        editor.SelectSongLogForEditing("2");
        editor.AddEvent(CL::Vamp(0, 10, "VAMP1", 1));
        editor.SelectSongLogForEditing("1");
        // Song 1 may use VAMP1 for a marker, because ids only clash within one song.
        editor.AddEvent(CL::Marker(0, "a", "VAMP1"));
        const auto events = editor.GetEventsByEventId();
        QCOMPARE(events.size(), std::size_t(1));
        QVERIFY(dynamic_cast<const CL::Vamp*>(events.at("VAMP1").get()) != nullptr);
        // Changing the string the context reads switches the map to song 1, where VAMP1 is the
        // marker.
        current = std::string("1");
        QCOMPARE(editor.GetEventsByEventId().at("VAMP1")->code(), UInt8('E'));
    }

    void handedOutEventsOutliveEditsAndReloads()
    {
        CL::Editor editor;
        Prepare(editor);
        // Pointers taken from AddEvent and from GetEventsByEventId stay valid through an edit, a
        // delete, an undo and a document load. Each keeps the values it had when handed out.
        const cmn::VemoEvent* vamp = editor.AddEvent(CL::Vamp(3000, 4000, "VAMP2", 3));
        const cmn::VemoEvent* byId = editor.GetEventsByEventId().at("VAMP1").get();
        editor.EditEventIntValue(*vamp, 5);
        editor.DeleteEvent(*byId);
        editor.Undo();
        editor.LoadDocument(CL::ChangeLogDocument());
        QCOMPARE(vamp->int_value(), 3);
        QCOMPARE(byId->EventId(), std::string("VAMP1"));
        QVERIFY(editor.GetEventsByEventId().empty());
    }

    void loadKeepsSelectionAndClearsHistory()
    {
        CL::Editor editor;
        Prepare(editor);
        CL::ChangeLogDocument document;
        // A click starting at 0 is not offered resolution 3, so the load changes it to 4 and
        // records the change in the report.
        document.SongForWriting("1").Insert(std::make_shared<CL::Click>(0, 1920, "CLK1", 3));
        const CL::LoadReport report = editor.LoadDocument(std::move(document));
        // Loading keeps the selected song but clears its history, so nothing can be undone and no
        // action is recorded.
        QCOMPARE(editor.SelectedSong(), std::string("1"));
        QVERIFY(!editor.CanUndo());
        QVERIFY_THROWS_EXCEPTION(CL::EditorHistoryNoActionError, editor.GetEditedCodes());
        QCOMPARE(editor.GetEventsByEventId().at("CLK1")->int_value(), 4);
        QCOMPARE(report.ModifiedClickEditLog(),
            std::string("Song 1: Click CLK1 resolution 3 is not available and was changed to 4."));
    }

    void callHookJournalsAndCanFail()
    {
        CL::Editor editor;
        Prepare(editor);
        std::vector<std::string> journal;
        // The hook receives each call's name and arguments before the call runs. It returns a
        // callback that is called when the call ends, with the error text or null. Throwing from
        // the hook stops the call: DeleteEvent never reaches its end callback and CUT1 stays.
        editor.SetCallHook([&](const std::string& name, const std::string& args) -> CL::EditorCallEnd {
            journal.push_back(name + "(" + args + ")");
            if (name == "DeleteEvent")
                throw std::runtime_error("injected");
            // The callback stores the row index rather than a reference to the string, because
            // later push_back calls can move the vector's elements.
            const std::size_t line = journal.size() - 1;
            return [&journal, line](const char* failure) {
                journal[line] += failure != nullptr ? std::string("->throw ") + failure : "->done";
            };
        });
        editor.AddEvent(CL::Cut(3840, 7680, "CUT1"));
        // The journal prints the float widened to double, so 0.53f appears as 0.5299999713897705.
        editor.EditEventFloatValue(CL::TempoScale(0, 0, "TMP1", 1), double(0.53f));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, editor.DeleteEvent(CL::Cut(0, 0, "CUT1")));
        // The refused add still reaches its end callback, which receives the refusal text.
        QVERIFY_THROWS_EXCEPTION(CL::EditorError, editor.AddEvent(CL::Cut(0, 0, "CUT1")));
        QVERIFY(editor.GetEventsByEventId().contains("CUT1"));
        const std::vector<std::string> expected = {"AddEvent(CUT1,B,3840,7680)->done",
                                                   "EditEventFloatValue(TMP1,0.5299999713897705)->done",
                                                   "DeleteEvent(CUT1)",
                                                   "AddEvent(CUT1,B,0,0)->throw The event id is already in use"};
        QCOMPARE(journal, expected);
    }

    void saveSetsVersionOnlyWhenWritten()
    {
        CL::Editor editor;
        Prepare(editor);
        const std::filesystem::path folder = std::filesystem::path(qPrintable(QDir::tempPath())) / "editor-save";
        std::filesystem::create_directories(folder);
        // A save that writes sets the version both in the editor and in the file. A save into a
        // folder that does not exist throws and leaves the version at 1.2.
        editor.SaveAs(folder / "Show-1.2.logdata", {1, 2});
        QCOMPARE(editor.GetVersion(), (cmn::VEMOVersion{1, 2}));
        QCOMPARE(CL::ChangeLogDocument::Load(folder / "Show-1.2.logdata").Version(), (cmn::VEMOVersion{1, 2}));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, editor.SaveAs(folder / "missing" / "Show-1.3.logdata", {1, 3}));
        QCOMPARE(editor.GetVersion(), (cmn::VEMOVersion{1, 2}));
    }

    // Events at one tick and of one kind follow their ids as people count them ("OSC8" before
    // "OSC10"), which is the order they were made in; the marker at that tick still comes first by kind.
    void idsAtOneTickInNaturalOrder_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("load") << "load";
        QTest::newRow("AddEvent") << "AddEvent";
        QTest::newRow("save") << "save";
    }

    void idsAtOneTickInNaturalOrder()
    {
        QFETCH(QString, path);
        // The three rows reach the document by parsing JSON, by AddEvent and by reading a saved
        // file back. The same expected order must hold for each.
        const QStringList made{"OSC10", "OSC2", "MRK1", "OSC11", "OSC8"};
        QStringList ids;
        if (path == "load") {
            QString events;
            for (const QString& id : made) {
                events += id.startsWith("MRK") ? QString(R"({"code": "E", "id": "%1", "start": 960, "text": "Top"},)").arg(id)
                                               : QString(R"({"code": "S", "id": "%1", "start": 960, "osc": )"
                                                         R"({"message": "/go", "networkId": "NETWORK0"}},)").arg(id);
            }
            // Drops the comma after the last event so that the array is valid JSON.
            events.chop(1);
            const std::string text = R"({"format": "2.0", "show": "", "version": {"major": 1, "minor": 0}, )"
                                     R"("networks": [], "outputPaths": [], "soundEffects": [], )"
                                     R"("songs": {"1": {"attacca": 0, "events": [)" + events.toStdString() + "]}}}";
            const CL::ChangeLogDocument loaded = CL::ChangeLogDocument::Parse(text, "Show-1.0.logdata");
            for (const auto& event : loaded.Song("1")->events)
                ids << QString::fromStdString(event->EventId());
        } else {
            CL::Editor editor(Context());
            editor.SelectSongLogForEditing("1");
            for (const QString& id : made) {
                if (id.startsWith("MRK"))
                    editor.AddEvent(CL::Marker(960, "Top", id.toStdString()));
                else
                    editor.AddEvent(CL::Osc(960, id.toStdString(), CL::OscProperties("/go", "NETWORK0")));
            }
            if (path == "AddEvent") {
                for (const auto& event : editor.Document().Song("1")->events)
                    ids << QString::fromStdString(event->EventId());
            } else {
                // The saved file is read back and its ids taken with a regex, so this row checks
                // the order in the written text, not in memory.
                const std::filesystem::path folder = std::filesystem::path(qPrintable(QDir::tempPath())) / "editor-order";
                std::filesystem::create_directories(folder);
                editor.SaveAs(folder / "Show-1.1.logdata", {1, 1});
                QFile file(QString::fromStdString((folder / "Show-1.1.logdata").string()));
                QVERIFY(file.open(QIODevice::ReadOnly));
                const QRegularExpression idField(R"re("id": "([A-Z]+[0-9]+)")re");
                for (const auto& match : idField.globalMatch(QString::fromUtf8(file.readAll())))
                    ids << match.captured(1);
            }
        }
        QCOMPARE(ids, (QStringList{"MRK1", "OSC2", "OSC8", "OSC10", "OSC11"}));
    }

    void selectingASongWritesNothing()
    {
        CL::Editor editor(Context());
        // Selecting a song that has no events adds no song to the document and lists no events.
        editor.SelectSongLogForEditing("7");
        QVERIFY(editor.Document().Songs().empty());
        QVERIFY(editor.GetEventsByEventId().empty());
    }
};

QTEST_GUILESS_MAIN(TestEditor)
#include "test_editor.moc"
