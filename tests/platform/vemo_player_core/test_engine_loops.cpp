#include "engine_fixture.h"

#include <vemo_core/editor.h>

#include <QtTest>

#include <sstream>

using namespace enginetest;
using notify::EventKind;
using std::chrono::milliseconds;

namespace {

// One event of a row's song, written as the rows read: "vamp 3-4" (until released), "vamp2 3-4",
// "repeat2 3-4", "cut 5", "skip 4", "caesura 5": bars from-to, both played in full; a caesura on
// its bar's first beat.
std::shared_ptr<cmn::VemoEvent> rowEvent(const QString& text, int serial)
{
    const auto words = text.split(' ');
    const auto bars = words.value(1).split('-');
    const int first = bars.value(0).toInt();
    const UInt32 start = barStart(first);
    const UInt32 end = barStart(bars.value(bars.size() - 1).toInt() + 1);
    QString kind = words.value(0);
    const auto digits = std::find_if(kind.begin(), kind.end(), [](QChar c) { return c.isDigit(); }) - kind.begin();
    const int count = kind.mid(digits).toInt();
    kind.truncate(digits);
    const std::string id = std::to_string(serial);
    if (kind == "vamp")
        return Ev<CL::Vamp>(start, end, "VMP" + id, count);
    if (kind == "repeat")
        return Ev<CL::Repeat>(start, end, "RPT" + id, count);
    if (kind == "cut")
        return Ev<CL::Cut>(start, end, "CUT" + id);
    if (kind == "skip")
        return Ev<CL::Fermata>(start, end, "SKP" + id);
    if (kind == "caesura" && bars.size() == 1)
        return Ev<CL::Caesura>(start, "CAE" + id);
    throw std::invalid_argument("No such row event: " + text.toStdString());
}

// What the musicians hear and the window shows, in order: each bar as its first beat plays, the
// banner's flow control ("Vamp:0", "Repeat:1", "Clear" for none), Exit Vamp lit ("on") and unlit
// ("off"), and "end" when the song ends.
std::string trace(const std::vector<Note>& notes)
{
    std::ostringstream out;
    for (const auto& n : notes) {
        std::string word;
        if (n.kind == EventKind::BarBeat && n.text.size() == 7 && n.text.substr(4) == ":01")
            word = std::to_string(std::stoi(n.text.substr(0, 4)));
        else if (n.kind == EventKind::StatusFlowControl)
            word = n.text == "ClearPickupBeat" ? "Clear" : n.text + ":" + std::to_string(n.value);
        else if (n.kind == EventKind::VampOn)
            word = "on";
        else if (n.kind == EventKind::VampOff)
            word = "off";
        else if (n.kind == EventKind::PlaybackStopped)
            word = "end";
        if (!word.empty())
            out << (out.tellp() > 0 ? " " : "") << word;
        if (word == "end")
            break;
    }
    return out.str();
}

std::size_t countOf(const std::vector<std::string>& texts, const std::string& text)
{
    return static_cast<std::size_t>(std::count(texts.begin(), texts.end(), text));
}

int barsPlayed(const std::vector<Note>& notes)
{
    return static_cast<int>(std::count_if(notes.begin(), notes.end(), [](const Note& n) {
        return n.kind == EventKind::BarBeat && n.text.size() == 7 && n.text.substr(4) == ":01";
    }));
}

}  // namespace

class TestEngineLoops : public QObject {
    Q_OBJECT
private slots:
    // Wherever two regions meet at one tick, playback does what the music says: a vamp or repeat that
    // goes back does so before anything else at its end, and what starts there applies once it is
    // done or released. Each row is a six-bar song; an action "8 exit" presses Exit Vamp in the middle
    // of the eighth bar played, "4 cut 3-4" adds that cut to the log there. A caesura is continued as
    // soon as it holds.
    void regionsMeetingAtATickPlayAsTheMusicSays_data()
    {
        QTest::addColumn<QString>("regions");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QString>("played");

        QTest::newRow("vamp ending where a cut starts: vamps until Exit, then the cut")
            << "vamp 3-4, cut 5" << QStringList{"8 exit"}
            << "1 2 3 on Vamp:0 4 Vamp:0 3 4 Vamp:0 3 4 off Clear 6 end";
        QTest::newRow("repeat ending where a cut starts: repeats, then the cut")
            << "repeat2 3-4, cut 5" << QStringList{} << "1 2 3 Repeat:1 4 Repeat:0 3 4 Clear 6 end";
        QTest::newRow("cut over a repeat's last bar: the repeat plays what is left")
            << "repeat2 3-4, cut 4" << QStringList{} << "1 2 3 Repeat:1 Repeat:0 3 Clear 5 6 end";
        QTest::newRow("cut from a repeat's last bar past its end: the repeat plays what is left, then the cut")
            << "repeat2 3-4, cut 4-5" << QStringList{} << "1 2 3 Repeat:1 Repeat:0 3 Clear 6 end";
        QTest::newRow("Exit in a skip ending with a repeat: the repeat plays its next pass")
            << "repeat2 3-4, skip 4" << QStringList{"4 exit"}
            << "1 2 3 Repeat:1 4 on Skip:0 off Repeat:0 3 4 on Skip:0 5 off Clear 6 end";
        QTest::newRow("repeat ending at the song's end: repeats, then the song ends")
            << "repeat2 5-6" << QStringList{} << "1 2 3 4 5 Repeat:1 6 Repeat:0 5 6 end";
        QTest::newRow("Exit in a vamp inside a repeat: the vamp ends, the next pass vamps again")
            << "repeat2 2-5, vamp 3" << QStringList{"4 exit", "9 exit"}
            << "1 2 Repeat:1 3 on Vamp:0 Vamp:0 3 off Repeat:1 4 5 Repeat:0 2 3 on Vamp:0 Vamp:0 3 off Repeat:0 4 5 "
               "6 Clear end";

        // As before.
        QTest::newRow("caesura on a cut's first tick passed over, on its end held")
            << "cut 3, caesura 3, caesura 4" << QStringList{} << "1 2 Caesura:0 on off Clear 4 5 6 end";
        QTest::newRow("repeat ending where a skip starts: repeats, then the skip")
            << "repeat2 2-3, skip 4" << QStringList{"6 exit"}
            << "1 2 Repeat:1 3 Repeat:0 2 3 4 on Skip:0 off Clear 5 6 end";
        QTest::newRow("cut ending where a repeat starts: the repeat is entered")
            << "cut 2, repeat2 3-4" << QStringList{} << "1 Repeat:1 3 4 Repeat:0 3 4 5 Clear 6 end";
        QTest::newRow("caesura on a repeat's end: held once, after the last pass")
            << "repeat2 3-4, caesura 5" << QStringList{}
            << "1 2 3 Repeat:1 4 Repeat:0 3 4 5 Clear Caesura:0 on off Clear 6 end";
        QTest::newRow("caesura on a repeat's start: held on every pass")
            << "repeat2 3-4, caesura 3" << QStringList{}
            << "1 2 3 Repeat:1 Caesura:0 on off Repeat:1 4 Repeat:0 Caesura:0 on off Repeat:0 3 4 5 Clear 6 end";
        QTest::newRow("back-to-back repeats: the first completes, then the second")
            << "repeat2 2, repeat2 3" << QStringList{} << "1 2 Repeat:1 Repeat:0 2 3 Repeat:1 Repeat:0 3 4 Clear 5 6 end";
        QTest::newRow("nested repeats ending together: the inner completes on every pass of the outer")
            << "repeat2 2-4, repeat2 4" << QStringList{}
            << "1 2 Repeat:1 3 4 Repeat:1 Repeat:0 4 Repeat:0 2 3 4 Repeat:1 Repeat:0 4 5 Clear 6 end";

        // Exit answers what waits for it, innermost first; nothing around it ends with it.
        QTest::newRow("Exit in a repeat inside a vamp: the vamp ends, the repeat plays its passes")
            << "vamp 2-4, repeat2 3" << QStringList{"3 exit"}
            << "1 2 on Vamp:0 3 Repeat:1 off Repeat:1 Repeat:0 3 4 Clear 5 6 end";
        QTest::newRow("Exit in a vamp inside a skip: the vamp ends, the skip plays on until Exit")
            << "skip 2-5, vamp 3" << QStringList{"3 exit", "5 exit"}
            << "1 2 on Skip:0 3 on Vamp:0 Skip:0 4 5 off Clear 6 end";
        QTest::newRow("Exit in a skip inside a vamp: to the skip's end, the vamp loops on")
            << "vamp 2-4, skip 3" << QStringList{"3 exit", "5 exit"}
            << "1 2 on Vamp:0 3 on Skip:0 Vamp:0 4 Vamp:0 2 off Clear 3 on Skip:0 4 off Clear 5 6 end";
        QTest::newRow("a vamp and a repeat over the same bars: the vamp again on the repeat's next pass")
            << "vamp 3-4, repeat2 3-4" << QStringList{"4 exit", "8 exit"}
            << "1 2 3 on Vamp:0 4 off Repeat:1 on Vamp:0 3 4 Vamp:0 3 4 off Repeat:0 5 Clear 6 end";
        QTest::newRow("a vamp whose bars are all cut while it plays: playback goes on past it")
            << "vamp 3-4" << QStringList{"3 cut 3-4"} << "1 2 3 on Vamp:0 off Clear 5 6 end";
    }

    void regionsMeetingAtATickPlayAsTheMusicSays()
    {
        QFETCH(QString, regions);
        QFETCH(QStringList, actions);
        QFETCH(QString, played);
        std::vector<std::shared_ptr<cmn::VemoEvent>> events;
        for (const auto& text : regions.split(", "))
            events.push_back(rowEvent(text, static_cast<int>(events.size()) + 1));
        auto engine = MakeEngine(MakeShow("[" + FourFourSong("1", 6) + "]", {{"1", events}}));
        Recorder recorder;
        std::size_t continued = 0;
        engine->Play();
        // Half a bar at a time: every jump lands on a bar's start, so each step ends near a bar's start or middle.
        for (int step = 0; step < 80 && !engine->IsStopped(); ++step) {
            engine->Probe().Advance(milliseconds(1000));
            const auto notes = recorder.Notes();
            if (notes.size() > 10000)
                break;  // playback runs in circles without moving on
            if (countOf(recorder.Texts(EventKind::StatusFlowControl), "Caesura") > continued) {
                ++continued;
                engine->Continue();
                continue;
            }
            const auto offset = engine->GetTickIndex() % kBar;
            if (offset < kBar / 4 || offset > kBar * 3 / 4)
                continue;
            const auto bar = QString::number(barsPlayed(notes)) + " ";
            for (const auto& action : actions) {
                if (!action.startsWith(bar))
                    continue;
                if (action == bar + "exit") {
                    engine->FlowControlExit();
                } else {
                    auto* editor = engine->GetChangeLogEditor();
                    editor->SelectSongLogForEditing("1");
                    editor->AddEvent(*rowEvent(action.mid(bar.size()), 99));
                    engine->LoadNewChangeLog();
                }
            }
        }
        engine->Probe().Drain();
        QCOMPARE(QString::fromStdString(trace(recorder.Notes())), played);
    }
};

QTEST_GUILESS_MAIN(TestEngineLoops)
#include "test_engine_loops.moc"
