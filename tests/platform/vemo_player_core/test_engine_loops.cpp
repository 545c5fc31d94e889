#include "engine_fixture.h"

#include <vemo_core/editor.h>

#include <QtTest>

#include <atomic>
#include <random>
#include <sstream>
#include <string_view>

using namespace enginetest;
using notify::EventKind;
using std::chrono::milliseconds;

namespace {

// One region of a row's song, written as the rows read: "vamp 3-4" (until released), "vamp2 3-4",
// "repeat2 3-4", "cut 5", "skip 4", "caesura 5": bars from-to, both played in full; a caesura on
// its bar's first beat.
struct RowRegion {
    QString kind;
    int count = 0;
    int first = 0;
    int last = 0;
    bool range = false;
};

RowRegion readRegion(const QString& text)
{
    const auto words = text.split(' ');
    const auto bars = words.value(1).split('-');
    QString kind = words.value(0);
    const auto digits = std::find_if(kind.begin(), kind.end(), [](QChar c) { return c.isDigit(); }) - kind.begin();
    return {kind.left(digits), kind.mid(digits).toInt(), bars.value(0).toInt(), bars.value(bars.size() - 1).toInt(),
            bars.size() > 1};
}

std::shared_ptr<cmn::VemoEvent> rowEvent(const QString& text, int serial)
{
    const auto region = readRegion(text);
    const UInt32 start = barStart(region.first);
    const UInt32 end = barStart(region.last + 1);
    const std::string id = std::to_string(serial);
    if (region.kind == "vamp")
        return Ev<CL::Vamp>(start, end, "VMP" + id, region.count);
    if (region.kind == "repeat")
        return Ev<CL::Repeat>(start, end, "RPT" + id, region.count);
    if (region.kind == "cut")
        return Ev<CL::Cut>(start, end, "CUT" + id);
    if (region.kind == "skip")
        return Ev<CL::Fermata>(start, end, "SKP" + id);
    if (region.kind == "caesura" && !region.range)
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

// A random arrangement of a 20-bar song, written as the rows are: one to eight vamps (until released),
// 2x and 3x repeats, skips, cuts and caesuras, anywhere, overlapping as they fall.
QStringList randomArrangement(std::mt19937& random)
{
    static const QStringList kinds{"vamp", "repeat2", "repeat3", "skip", "cut", "caesura"};
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    QStringList regions;
    for (int count = pick(1, 8); count > 0; --count) {
        const auto& kind = kinds[pick(0, static_cast<int>(kinds.size()) - 1)];
        const int first = pick(1, 20);
        if (kind == "caesura")
            regions << kind + " " + QString::number(first);
        else
            regions << QString("%1 %2-%3").arg(kind).arg(first).arg(std::min(20, first + pick(0, 3)));
    }
    return regions;
}

// The most bars a 20-bar song with these regions can play: between two go-backs at most the song
// once, and each repeat goes back count - 1 times on each pass of every loop around it (which starts
// it afresh; a loop that only partly overlaps it leaves its passes as they are). A vamp counts as a
// repeat of `vampPasses`.
long barBound(const QStringList& regions, int vampPasses)
{
    std::vector<RowRegion> loops;
    for (const auto& text : regions) {
        auto region = readRegion(text);
        if (region.kind == "vamp")
            region.count = vampPasses;
        if (region.kind == "vamp" || region.kind == "repeat")
            loops.push_back(region);
    }
    long goBacks = 0;
    for (const auto& loop : loops) {
        long passes = 1;
        for (const auto& around : loops) {
            if (&around != &loop && around.first <= loop.first && loop.last <= around.last)
                passes *= around.count;
        }
        goBacks += (loop.count - 1) * passes;
    }
    return 20 * (goBacks + 1);
}

// An engine whose 20-bar song takes each arrangement in turn through the change-log editor, at 960
// bpm: a bar lasts 250 ms of the manual clock.
class ArrangementRig {
public:
    ArrangementRig()
        : engine_(MakeEngine(MakeShow(
              "[" + FourFourSong("1", 20, R"(, "tempos": [{"bar": 1, "beat": 1, "bpm": 960}])") + "]")))
    {
        // What the run needs, read from the notices as they arrive: the bars as their first beat plays
        // (until playback stops: the song's end then shows its first bar), the caesura holds and the
        // playhead.
        observer_.SetCallbackFunc(
            [this](int kind, int value, const char* text, void*) {
                const std::string_view words = text ? text : "";
                if (kind == static_cast<int>(EventKind::PlaybackStopped))
                    stopped_ = true;
                else if (kind == static_cast<int>(EventKind::BarBeat) && !stopped_ && words.size() == 7 &&
                         words.substr(4) == ":01")
                    ++bars_;
                else if (kind == static_cast<int>(EventKind::StatusFlowControl) && words == "Caesura")
                    ++holds_;
                else if (kind == static_cast<int>(EventKind::Playhead))
                    playhead_ = value;
            },
            nullptr);
        for (const auto kind : {EventKind::PlaybackStopped, EventKind::BarBeat, EventKind::StatusFlowControl,
                                EventKind::Playhead})
            observer_.Register(kind, static_cast<int>(kind));
    }

    // Plays the regions from the song's top until the song ends or more than `limit` bars have
    // played, and returns the bars played. A caesura is continued at once; with `exitEveryBar`, Exit
    // is pressed once in the middle of every bar.
    int Play(const QStringList& regions, long limit, bool exitEveryBar)
    {
        auto* editor = engine_->GetChangeLogEditor();
        editor->SelectSongLogForEditing("1");
        for (const auto& event : events_)
            editor->DeleteEvent(*event);
        events_.clear();
        for (const auto& text : regions) {
            events_.push_back(rowEvent(text, static_cast<int>(events_.size()) + 1));
            editor->AddEvent(*events_.back());
        }
        engine_->LoadNewChangeLog();
        engine_->Probe().ClearJournal();
        engine_->Probe().Drain();
        bars_ = 0;
        holds_ = 0;
        stopped_ = false;
        int continued = 0;
        int pressedIn = 0;
        engine_->Play();
        // Half a bar a step to press Exit in every bar's middle, else four bars.
        const milliseconds step(exitEveryBar ? 120 : 1000);
        while (!stopped_ && bars_ <= limit) {
            engine_->Probe().Advance(step);
            if (stopped_)
                break;
            if (holds_ > continued) {
                continued = holds_;
                engine_->Continue();
                continue;
            }
            const auto offset = static_cast<UInt32>(playhead_) % kBar;
            if (exitEveryBar && pressedIn != bars_ && offset >= kBar / 4 && offset <= kBar * 3 / 4) {
                pressedIn = bars_;
                engine_->FlowControlExit();
            }
        }
        engine_->Stop();
        engine_->Probe().Drain();
        return bars_;
    }

private:
    std::unique_ptr<vemo::AudioInterface> engine_;
    std::vector<std::shared_ptr<cmn::VemoEvent>> events_;
    std::atomic<int> bars_{0};
    std::atomic<int> holds_{0};
    std::atomic<int> playhead_{0};
    std::atomic<bool> stopped_{false};
    notify::EventObserver observer_;  // last: it goes first and waits for a running callback
};

}  // namespace

class TestEngineLoops : public QObject {
    Q_OBJECT
private slots:
    // Wherever two regions meet at one tick, playback does what the music says: a vamp or repeat that
    // goes back does so before anything else at its end, and what starts there applies once it is
    // done or released. Each row is a six-bar song ("audio ends 6.5" ends its audio in the middle of
    // bar 6); an action "8 exit" presses Exit Vamp in the middle of the eighth bar played, "every
    // exit" in the middle of every bar, "4 cut 3-4" adds that cut to the log there. A caesura is
    // continued as soon as it holds.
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

        // Exit never goes back: Exit in a skip lands at its end, and what the skip skips is not played,
        // the loops inside it and the go-back of a loop that ends inside it included; a repeat around it
        // ending with it plays what is left of it before the skip (as above). A vamp whose go-back would
        // come right where Exit lets playback go on ends with what Exit ended.
        QTest::newRow("Exit in a skip around a repeat: to the skip's end, the repeat ends with it")
            << "skip 2-5, repeat2 3-4" << QStringList{"3 exit"}
            << "1 2 on Skip:0 3 Repeat:1 off Clear 6 end";
        QTest::newRow("Exit in a skip and a repeat over the same bars: to their end")
            << "skip 3-4, repeat2 3-4" << QStringList{"3 exit"}
            << "1 2 3 on Repeat:1 off Clear 5 6 end";
        QTest::newRow("Exit in a skip holding a vamp's end: to the skip's end, the vamp's go-back skipped")
            << "vamp 2-3, skip 3-5" << QStringList{"3 exit"}
            << "1 2 on Vamp:0 3 on Skip:0 off Clear 6 end";
        QTest::newRow("a vamp overlapping a skip, its first bar cut, Exit every bar: both left")
            << "vamp 2-3, skip 3-5, cut 2" << QStringList{"every exit"}
            << "1 on Skip:0 3 off Clear 6 end";
        QTest::newRow("a vamp ending with a skip inside it, its other bar cut, Exit every bar: both left")
            << "vamp 2-4, skip 3-4, cut 2" << QStringList{"every exit"}
            << "1 on Skip:0 3 off Clear 5 6 end";
        QTest::newRow("Exit in a skip from a repeat's last bar past its end: to the skip's end, the repeat ends")
            << "repeat2 3-4, skip 4-5" << QStringList{"4 exit"}
            << "1 2 3 Repeat:1 4 on Skip:0 off Clear 6 end";
        QTest::newRow("Exit in a vamp ending with a vamp around it: both end")
            << "vamp 2-4, vamp 4" << QStringList{"4 exit"}
            << "1 2 on Vamp:0 3 4 on Vamp:0 off Clear 5 6 end";

        // Loops that overlap without nesting: each keeps its passes and its Exit while another's go-back
        // takes playback back into it, so each plays what it promises once and the song goes on.
        QTest::newRow("repeats overlapping: each plays its passes")
            << "repeat2 2-3, repeat2 3-4" << QStringList{}
            << "1 2 Repeat:1 3 Repeat:1 Repeat:0 2 3 Repeat:1 4 Repeat:1 Repeat:0 3 4 Repeat:0 5 Clear 6 end";
        QTest::newRow("three repeats in a chain: each plays its passes")
            << "repeat2 2-3, repeat2 3-4, repeat2 4-5" << QStringList{}
            << "1 2 Repeat:1 3 Repeat:1 Repeat:0 2 3 Repeat:1 4 Repeat:1 Repeat:0 3 4 Repeat:1 5 Repeat:1 Repeat:0 4 5 "
               "Repeat:0 6 Clear end";
        QTest::newRow("a vamp overlapping a repeat: the repeat's go-back does not restart the vamp left by Exit")
            << "vamp 2-3, repeat2 3-4" << QStringList{"4 exit"}
            << "1 2 on Vamp:0 3 Repeat:1 Vamp:0 2 off Clear 3 Repeat:1 4 Repeat:0 3 4 5 Clear 6 end";
        QTest::newRow("a skip overlapping a repeat's first bar, Exit in both: the repeat's next pass plays that bar")
            << "skip 2-3, repeat2 3-4" << QStringList{"3 exit"}
            << "1 2 on Skip:0 3 Repeat:1 off Repeat:1 4 Repeat:0 3 4 5 Clear 6 end";

        // A loop whose end lies past the audio's end goes back where the audio ends.
        QTest::newRow("a vamp past the audio's end: vamps there until Exit, then the song ends")
            << "vamp 5-6, audio ends 6.5" << QStringList{"8 exit"}
            << "1 2 3 4 5 on Vamp:0 6 Vamp:0 5 6 off Clear end";
        QTest::newRow("a repeat past the audio's end: plays its passes, then the song ends")
            << "repeat2 5-6, audio ends 6.5" << QStringList{}
            << "1 2 3 4 5 Repeat:1 6 Repeat:0 5 6 end";
    }

    void regionsMeetingAtATickPlayAsTheMusicSays()
    {
        QFETCH(QString, regions);
        QFETCH(QStringList, actions);
        QFETCH(QString, played);
        std::vector<std::shared_ptr<cmn::VemoEvent>> events;
        std::string audioEnd;
        for (const auto& text : regions.split(", ")) {
            if (text.startsWith("audio ends "))
                audioEnd = ", \"audioEndTick\": " + std::to_string(std::lround(kBar * (text.mid(11).toDouble() - 1)));
            else
                events.push_back(rowEvent(text, static_cast<int>(events.size()) + 1));
        }
        auto engine = MakeEngine(MakeShow("[" + FourFourSong("1", 6, audioEnd) + "]", {{"1", events}}));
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
                if (action == "every exit" && engine->GetIsPlaying()) {
                    engine->FlowControlExit();
                    continue;
                }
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

    // Every arrangement ends: without a vamp, every random arrangement reaches the song's end within
    // the bars its repeats can add; with Exit pressed in every bar, every one ends, vamps included.
    void everyArrangementEnds()
    {
        ArrangementRig rig;
        int withoutVamp = 0;
        int endless = 0;
        QStringList failures;
        for (unsigned seed = 1; seed <= 3000; ++seed) {
            std::mt19937 random(seed);
            const auto regions = randomArrangement(random);
            const auto count = [&](const QString& kind) {
                return static_cast<int>(std::count_if(regions.begin(), regions.end(),
                                                      [&](const QString& r) { return r.startsWith(kind); }));
            };
            // With Exit in every bar, a vamp goes back only when its last bar's Exit ended a vamp or skip
            // that partly overlaps it, which stays ended until a loop around both starts them afresh.
            const int vampPasses = 1 + count("vamp") + count("skip");
            for (const bool exitEveryBar : {false, true}) {
                if (count("vamp") > 0 && !exitEveryBar)
                    continue;
                withoutVamp += exitEveryBar ? 0 : 1;
                const long limit = barBound(regions, exitEveryBar ? vampPasses : 0);
                const int bars = rig.Play(regions, limit, exitEveryBar);
                if (bars <= limit)
                    continue;
                ++endless;
                if (failures.size() < 10)
                    failures << QString("seed %1%2: %3")
                                    .arg(seed)
                                    .arg(exitEveryBar ? " (Exit every bar)" : "")
                                    .arg(regions.join(", "));
            }
        }
        QVERIFY2(withoutVamp > 1000, qPrintable(QString::number(withoutVamp)));
        QVERIFY2(endless == 0, qPrintable(QString("%1 runs played past their bound, among them:\n").arg(endless) +
                                          failures.join("\n")));
    }
};

QTEST_GUILESS_MAIN(TestEngineLoops)
#include "test_engine_loops.moc"
