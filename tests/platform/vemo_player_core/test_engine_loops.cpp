#include "engine_fixture.h"

#include <vemo_core/editor.h>

#include <QtTest>

#include <atomic>
#include <cmath>
#include <mutex>
#include <random>
#include <sstream>
#include <string_view>

using namespace enginetest;
using notify::EventKind;
using std::chrono::milliseconds;

namespace {

// One region of a row's song, written as the rows read: "vamp 3-4" (until released), "vamp2 3-4",
// "repeat2 3-4", "cut 5", "skip 4", "caesura 5", "marker 5": bars from-to, both played in full; a caesura on
// its bar's first beat. "3.5" is the middle of bar 3: as the first bar, the region starts there;
// as the last, it ends there ("skip 3.5-4.5" is the second half of bar 3 and the first of bar 4).
struct RowRegion {
    QString kind;
    int count = 0;
    UInt32 start = 0;
    UInt32 end = 0;
    bool range = false;
};

UInt32 positionTick(double bar)
{
    return static_cast<UInt32>(std::lround((bar - 1) * kBar));
}

RowRegion readRegion(const QString& text)
{
    const auto words = text.split(' ');
    const auto bars = words.value(1).split('-');
    QString kind = words.value(0);
    const auto digits = std::find_if(kind.begin(), kind.end(), [](QChar c) { return c.isDigit(); }) - kind.begin();
    const double first = bars.value(0).toDouble();
    const double last = bars.value(bars.size() - 1).toDouble();
    const UInt32 end = std::floor(last) == last ? positionTick(last + 1) : positionTick(last);
    return {kind.left(digits), kind.mid(digits).toInt(), positionTick(first), end, bars.size() > 1};
}

std::shared_ptr<cmn::VemoEvent> rowEvent(const QString& text, int serial)
{
    const auto region = readRegion(text);
    const UInt32 start = region.start;
    const UInt32 end = region.end;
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
    if (region.kind == "marker" && !region.range)
        return Ev<CL::Marker>(start, "Mark " + id, "MRK" + id);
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
// 2x and 3x repeats, skips, cuts and caesuras, anywhere, overlapping as they fall; an edge falls in
// the middle of a bar one time in four, and a skip is followed by a cut right after it one time in three.
QStringList randomArrangement(std::mt19937& random)
{
    static const QStringList kinds{"vamp", "repeat2", "repeat3", "skip", "cut", "caesura"};
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    // A bar position, now and then the middle of the bar.
    auto position = [&](int bar) { return QString::number(bar) + (pick(0, 3) == 0 ? ".5" : ""); };
    QStringList regions;
    for (int count = pick(1, 8); count > 0; --count) {
        const auto& kind = kinds[pick(0, static_cast<int>(kinds.size()) - 1)];
        const int first = pick(1, 20);
        if (kind == "caesura") {
            regions << kind + " " + position(first);
            continue;
        }
        const int last = std::min(20, first + pick(0, 3));
        auto from = position(first);
        auto to = position(last);
        if (readRegion("x " + from + "-" + to).end <= readRegion("x " + from + "-" + to).start)
            to = QString::number(last);
        regions << QString("%1 %2-%3").arg(kind, from, to);
        if (kind == "skip" && last < 20 && pick(0, 2) == 0) {
            const double after = to.contains('.') ? to.toDouble() : last + 1;
            regions << QString("cut %1-%2").arg(after).arg(std::min(20, static_cast<int>(after) + pick(0, 1)));
        }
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
            if (&around != &loop && around.start <= loop.start && loop.end <= around.end)
                passes *= around.count;
        }
        goBacks += (loop.count - 1) * passes;
    }
    return 20 * (goBacks + 1);
}

// Exit never takes playback back: after Exit at `pressed`, the first go-back that lands at or
// before it must be a loop's that was around the position and that Exit leaves to go on. Where it
// is not clear what this Exit ended (an earlier Exit may have ended the innermost one already),
// every vamp, repeat or skip around the position is taken as a candidate, and the go-back is
// accepted when one of them allows it.
class ExitReading {
public:
    explicit ExitReading(const QStringList& regions)
    {
        for (const auto& text : regions) {
            auto region = readRegion(text);
            region.end = std::min(region.end, positionTick(21));
            if (region.kind == "cut")
                cuts_.push_back(region);
            else if (region.kind != "caesura")
                regions_.push_back(region);
        }
    }

    bool AllowsGoBack(UInt32 pressed, UInt32 landing) const
    {
        auto around = [&](const RowRegion& r) { return r.start <= pressed && pressed < r.end; };
        for (const auto& loop : regions_) {
            if (loop.kind == "skip" || loop.start != landing || !around(loop))
                continue;
            for (const auto& ended : regions_) {
                if (&ended != &loop && around(ended) && Allows(loop, ended))
                    return true;
            }
        }
        return false;
    }

    // The skips around `pressed` that a jump to `landing` left by their end.
    std::vector<RowRegion> SkipsLeftBy(UInt32 pressed, UInt32 landing) const
    {
        std::vector<RowRegion> skips;
        for (const auto& region : regions_) {
            if (region.kind == "skip" && region.start <= pressed && pressed < region.end && landing >= region.end)
                skips.push_back(region);
        }
        return skips;
    }

private:
    UInt32 PastCuts(UInt32 tick) const
    {
        for (bool moved = true; moved;) {
            moved = false;
            for (const auto& cut : cuts_) {
                if (cut.start <= tick && tick < cut.end) {
                    tick = cut.end;
                    moved = true;
                }
            }
        }
        return tick;
    }

    // Whether `loop` may go back first after Exit ended `ended`: a repeat around what Exit ended goes
    // on; so does a vamp whose go-back lies beyond where playback goes on past what Exit ended. Around
    // a skip, a loop goes on only with bars outside the skip and the cuts right after it, and never
    // with its go-back inside the skip.
    bool Allows(const RowRegion& loop, const RowRegion& ended) const
    {
        const auto goesOnAt = PastCuts(ended.end);
        if (ended.kind == "repeat")
            return true;
        if (ended.kind == "vamp")
            return loop.kind == "repeat" || loop.end > goesOnAt;
        if (loop.end < ended.end)
            return false;
        if (loop.kind == "vamp")
            return loop.end > goesOnAt;
        return loop.end > goesOnAt || PastCuts(loop.start) < ended.start;
    }

    std::vector<RowRegion> regions_;
    std::vector<RowRegion> cuts_;
};

// An engine whose 20-bar song takes each arrangement in turn through the change-log editor, at 960
// bpm: a bar lasts 250 ms of the manual clock.
class ArrangementRig {
public:
    enum class Exit {
        Never,
        // After every step of 120 ms, just under half a bar: every region gets an Exit on each pass.
        EveryStep,
        // After one step in two, the steps 1 to 240 ms long at random.
        AtRandom,
    };

    ArrangementRig()
        : engine_(MakeEngine(MakeShow(
              "[" + FourFourSong("1", 20, R"(, "tempos": [{"bar": 1, "beat": 1, "bpm": 960}])") + "]")))
    {
        // What the run needs, read from the notices as they arrive: the bars as their first beat plays
        // (until playback stops: the song's end then shows its first bar), the caesura holds, and the
        // ticks playback reached (the playhead) and landed on (the marker notice of every jump).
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
                else if ((kind == static_cast<int>(EventKind::Playhead) || kind == static_cast<int>(EventKind::Marker)) &&
                         !stopped_)
                    Record(kind == static_cast<int>(EventKind::Marker) ? Moment::Landed : Moment::Reached,
                           static_cast<UInt32>(value));
            },
            nullptr);
        for (const auto kind : {EventKind::PlaybackStopped, EventKind::BarBeat, EventKind::StatusFlowControl,
                                EventKind::Playhead, EventKind::Marker})
            observer_.Register(kind, static_cast<int>(kind));
    }

    // Plays the regions from the song's top until the song ends or more than `limit` bars have
    // played, and returns the bars played. A caesura is continued at once; Exit is pressed as `exits`
    // says, and `goneBack` receives each go-back after an Exit that Exit's rules do not allow.
    int Play(const QStringList& regions, long limit, Exit exits, std::mt19937& random, QStringList& goneBack)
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
        {
            std::lock_guard lock(mutex_);
            moments_.clear();
        }
        int continued = 0;
        engine_->Play();
        auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
        while (!stopped_ && bars_ <= limit) {
            const int ms = exits == Exit::Never ? 1000 : exits == Exit::EveryStep ? 120 : pick(1, 240);
            engine_->Probe().Advance(milliseconds(ms));
            if (stopped_)
                break;
            if (holds_ > continued) {
                continued = holds_;
                engine_->Continue();
                continue;
            }
            if (exits == Exit::EveryStep || (exits == Exit::AtRandom && pick(0, 1) == 0)) {
                Record(Moment::Exit, engine_->GetTickIndex());
                engine_->FlowControlExit();
            }
        }
        engine_->Stop();
        engine_->Probe().Drain();
        const ExitReading reading(regions);
        CheckGoBacks(reading, goneBack);
        CheckSkippedMusic(reading, goneBack);
        return bars_;
    }

private:
    struct Moment {
        enum Kind { Reached, Landed, Exit } kind;
        UInt32 tick;
    };

    void Record(Moment::Kind kind, UInt32 tick)
    {
        std::lock_guard lock(mutex_);
        moments_.push_back({kind, tick});
    }

    // A landing before where playback was is a go-back; the first one after an Exit, when it lands at
    // or before where Exit was pressed, must be one that Exit's rules allow.
    void CheckGoBacks(const ExitReading& reading, QStringList& goneBack)
    {
        std::lock_guard lock(mutex_);
        UInt32 at = 0;
        std::vector<UInt32> pressed;
        for (const auto& moment : moments_) {
            if (moment.kind == Moment::Landed && moment.tick < at) {
                for (const auto exitTick : pressed) {
                    if (moment.tick <= exitTick && !reading.AllowsGoBack(exitTick, moment.tick))
                        goneBack << QString("Exit at tick %1, back to %2").arg(exitTick).arg(moment.tick);
                }
                pressed.clear();
            }
            if (moment.kind == Moment::Exit)
                pressed.push_back(moment.tick);
            at = moment.tick;
        }
    }

    // After a skip's Exit (the jump it makes lands at or past the skip's end), the first go-back never
    // lands in the skip after where Exit was pressed: no loop entered by the jump takes playback into
    // what the skip skipped. (A go-back to or before the press is CheckGoBacks' to judge.)
    void CheckSkippedMusic(const ExitReading& reading, QStringList& played)
    {
        std::lock_guard lock(mutex_);
        for (std::size_t i = 0; i + 1 < moments_.size(); ++i) {
            if (moments_[i].kind != Moment::Exit || moments_[i + 1].kind != Moment::Landed)
                continue;
            const UInt32 pressed = moments_[i].tick;
            for (const auto& skip : reading.SkipsLeftBy(pressed, moments_[i + 1].tick)) {
                for (std::size_t j = i + 2; j < moments_.size(); ++j) {
                    if (moments_[j].kind != Moment::Landed || moments_[j].tick >= moments_[j - 1].tick)
                        continue;
                    if (moments_[j].tick > pressed && moments_[j].tick < skip.end)
                        played << QString("Exit at tick %1 left the skip, which played again from %2")
                                      .arg(pressed)
                                      .arg(moments_[j].tick);
                    break;
                }
            }
        }
    }

    std::unique_ptr<vemo::AudioInterface> engine_;
    std::vector<std::shared_ptr<cmn::VemoEvent>> events_;
    std::atomic<int> bars_{0};
    std::atomic<int> holds_{0};
    std::atomic<bool> stopped_{false};
    std::mutex mutex_;
    std::vector<Moment> moments_;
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
    // exit" in the middle of every bar, "4 cut 3-4" adds that cut to the log there; "4 previous bar",
    // "4 next bar", "4 previous marker", "4 jump to 3", "4 seek 3.5" (where an event's go lands) and
    // "4 pause and resume", "2 paused jump to 4" and "3 stop and play" (the trace then starts anew) do
    // what they say. A caesura is continued as soon as it holds.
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
        QTest::newRow("Exit in a skip, a repeat from it ending in a cut right after it: past the cut, the repeat ends")
            << "skip 3, repeat2 3-4, cut 4" << QStringList{"3 exit"} << "1 2 3 on Skip:0 off Clear 5 6 end";
        QTest::newRow("Exit in a skip, a repeat from before it ending in a cut right after it: the repeat's next pass")
            << "repeat2 2-4, skip 3, cut 4" << QStringList{"3 exit"}
            << "1 2 Repeat:1 3 on Skip:0 off Repeat:0 2 3 on Skip:0 off Clear 5 6 end";
        QTest::newRow("Exit in a skip, a repeat inside the cut right after it: past the cut, the repeat never entered")
            << "skip 2-3, repeat2 3-4, cut 4" << QStringList{"2 exit"} << "1 2 on Skip:0 off Clear 5 6 end";
        QTest::newRow("Exit in a skip, a vamp inside the cut right after it: past the cut, the vamp never entered")
            << "skip 2-3, vamp 3-4, cut 4" << QStringList{"2 exit"} << "1 2 on Skip:0 off Clear 5 6 end";
        QTest::newRow("Exit in a skip ending a vamp, a repeat inside the vamp goes back first: the vamp holds")
            << "vamp 2-4, repeat2 3-4, skip 4" << QStringList{"4 exit", "8 exit"}
            << "1 2 on Vamp:0 3 Repeat:1 4 on Skip:0 Repeat:0 3 4 on Skip:0 Vamp:0 2 3 Repeat:1 off Repeat:1 4 on Skip:0 off "
               "Repeat:0 3 4 on Skip:0 5 off Clear 6 end";
        QTest::newRow("Exit in a vamp ending a vamp, a repeat inside the outer one goes back first: the outer one holds")
            << "vamp 2-4, repeat2 3-4, vamp 4" << QStringList{"4 exit", "7 exit"}
            << "1 2 on Vamp:0 3 Repeat:1 4 on Vamp:0 Repeat:1 Repeat:0 3 4 on Vamp:0 Vamp:0 4 off Repeat:0 5 Clear 6 end";

        // A move keeps the pass it stays in: a loop around both where playback was and where it lands
        // keeps its passes, and its Exit when the landing is later; a loop around the landing only
        // starts afresh. A Stop starts every loop afresh; a Pause and Resume keep them.
        QTest::newRow("Previous Bar into a vamp left by Exit: it vamps again")
            << "vamp 3-4" << QStringList{"4 exit", "4 previous bar", "7 exit"}
            << "1 2 3 on Vamp:0 4 off Clear on Vamp:0 3 4 Vamp:0 3 off Clear 4 5 6 end";
        QTest::newRow("Previous Bar from past a vamp left by Exit: it vamps again")
            << "vamp 3-4" << QStringList{"4 exit", "5 previous bar", "8 exit"}
            << "1 2 3 on Vamp:0 4 off Clear 5 on Vamp:0 4 Vamp:0 3 4 off Clear 5 6 end";
        QTest::newRow("Next Bar within a vamp left by Exit: it leaves the vamp")
            << "vamp 2-4" << QStringList{"2 exit", "2 next bar"} << "1 2 on Vamp:0 off Clear 3 4 5 6 end";
        QTest::newRow("Jump to Bar within a repeat on its last pass: the pass goes on")
            << "repeat2 2-3" << QStringList{"4 jump to 3"} << "1 2 Repeat:1 3 Repeat:0 2 3 4 Clear 5 6 end";
        QTest::newRow("Next Bar in a repeat's second pass: no extra pass")
            << "repeat2 2-3" << QStringList{"4 next bar"} << "1 2 Repeat:1 3 Repeat:0 2 3 4 Clear 5 6 end";
        QTest::newRow("Next Bar in a 3x vamp's second pass: its count goes on")
            << "vamp3 2-3" << QStringList{"4 next bar"} << "1 2 on Vamp:2 3 Vamp:1 2 3 Vamp:0 2 3 4 off Clear 5 6 end";
        QTest::newRow("Previous Marker into a vamp left by Exit: it vamps again")
            << "vamp 3-4, marker 3.5" << QStringList{"4 exit", "4 previous marker", "7 exit"}
            << "1 2 3 on Vamp:0 4 off Clear on Vamp:0 4 Vamp:0 3 4 off Clear 5 6 end";
        QTest::newRow("Previous Marker into a skip left by Exit: it waits for Exit again")
            << "skip 3-4, marker 3" << QStringList{"3 exit", "4 previous marker", "6 exit"}
            << "1 2 3 on Skip:0 off Clear 5 on Skip:0 3 4 off Clear 5 6 end";
        QTest::newRow("an event's go into a repeat on its last pass: the pass goes on")
            << "repeat2 2-3" << QStringList{"4 seek 2.5"} << "1 2 Repeat:1 3 Repeat:0 2 3 4 Clear 5 6 end";
        QTest::newRow("overlapping repeats, Previous Bar from the second's first pass into both: the first starts afresh")
            << "repeat2 2-3, repeat2 3-4" << QStringList{"6 previous bar"}
            << "1 2 Repeat:1 3 Repeat:1 Repeat:0 2 3 Repeat:1 4 Repeat:1 Repeat:1 3 Repeat:0 2 3 Repeat:1 4 Repeat:1 "
               "Repeat:0 3 4 Repeat:0 5 Clear 6 end";
        QTest::newRow("paused, Jump to Bar onto a cut ending a repeat: past the cut, the repeat never entered")
            << "repeat2 3.5-4, cut 4" << QStringList{"2 paused jump to 4"} << "1 2 5 6 end";
        QTest::newRow("Stop in a 3x vamp around the song's start, then Play: three passes again")
            << "vamp3 1-2" << QStringList{"3 stop and play"} << "2 Vamp:1 1 2 Vamp:0 1 2 3 off Clear 4 5 6 end";
        QTest::newRow("Pause and Resume in a vamp left by Exit: it plays on")
            << "vamp 3-4" << QStringList{"4 exit", "4 pause and resume"} << "1 2 3 on Vamp:0 4 off Clear 5 6 end";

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
        bool stoppedOnce = false;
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
                const auto what = action.mid(bar.size());
                if (what == "exit") {
                    engine->FlowControlExit();
                } else if (what == "previous bar") {
                    engine->SeekToPreviousMeasure();
                } else if (what == "next bar") {
                    engine->SeekToNextMeasure();
                } else if (what == "previous marker") {
                    engine->SeekLeft();
                } else if (what.startsWith("jump to ")) {
                    QVERIFY(engine->SeekToBar(what.mid(8).toStdString()));
                } else if (what.startsWith("seek ")) {
                    engine->Seek(positionTick(what.mid(5).toDouble()));
                } else if (what == "pause and resume") {
                    engine->Pause(false);
                    engine->Play();
                } else if (what.startsWith("paused jump to ")) {
                    engine->Pause(false);
                    QVERIFY(engine->SeekToBar(what.mid(15).toStdString()));
                    engine->Play();
                } else if (what == "stop and play") {
                    // The trace starts again with the Play, and the bars are counted from there.
                    if (std::exchange(stoppedOnce, true))
                        continue;
                    engine->Stop();
                    engine->Probe().Drain();
                    recorder.Clear();
                    engine->Play();
                } else {
                    auto* editor = engine->GetChangeLogEditor();
                    editor->SelectSongLogForEditing("1");
                    editor->AddEvent(*rowEvent(what, 99));
                    engine->LoadNewChangeLog();
                }
            }
        }
        engine->Probe().Drain();
        QCOMPARE(QString::fromStdString(trace(recorder.Notes())), played);
    }

    // Every arrangement ends, and Exit never goes back: without a vamp, every random arrangement
    // reaches the song's end within the bars its repeats can add; with Exit pressed all the time,
    // every one ends, vamps included; and after an Exit, pressed all the time or at random moments,
    // playback goes back before where it was pressed only as a loop that Exit leaves to go on.
    void everyArrangementEndsAndExitNeverGoesBack()
    {
        ArrangementRig rig;
        int withoutVamp = 0;
        int endless = 0;
        QStringList failures;
        int wentBack = 0;
        QStringList goneBack;
        // Under the sanitizers every run costs many times as much: a third of the seeds there.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        constexpr unsigned seeds = 1000;
#else
        constexpr unsigned seeds = 3000;
#endif
        for (unsigned seed = 1; seed <= seeds; ++seed) {
            std::mt19937 random(seed);
            const auto regions = randomArrangement(random);
            const auto count = [&](const QString& kind) {
                return static_cast<int>(std::count_if(regions.begin(), regions.end(),
                                                      [&](const QString& r) { return r.startsWith(kind); }));
            };
            // With Exit pressed all the time, a vamp goes back only when the Exit on its last part
            // ended a vamp or skip that partly overlaps it, which stays ended until a loop around both
            // starts them afresh.
            const int vampPasses = 1 + count("vamp") + count("skip");
            using Exit = ArrangementRig::Exit;
            for (const auto exit : {Exit::Never, Exit::EveryStep, Exit::AtRandom}) {
                if (count("vamp") > 0 && exit == Exit::Never)
                    continue;
                withoutVamp += exit == Exit::Never ? 1 : 0;
                const long limit = barBound(regions, exit == Exit::Never ? 0 : vampPasses);
                QStringList backs;
                const int bars = rig.Play(regions, exit == Exit::AtRandom ? 10 * limit : limit, exit, random, backs);
                const QString run = QString("seed %1 (%2): %3")
                                        .arg(seed)
                                        .arg(exit == Exit::Never       ? "no Exit"
                                             : exit == Exit::EveryStep ? "Exit every step"
                                                                       : "Exit at random")
                                        .arg(regions.join(", "));
                wentBack += backs.isEmpty() ? 0 : 1;
                if (!backs.isEmpty() && goneBack.size() < 10)
                    goneBack << run + ": " + backs.join("; ");
                if (bars <= limit || exit == Exit::AtRandom)
                    continue;
                ++endless;
                if (failures.size() < 10)
                    failures << run;
            }
        }
        QVERIFY2(withoutVamp > static_cast<int>(seeds / 3), qPrintable(QString::number(withoutVamp)));
        QVERIFY2(endless == 0, qPrintable(QString("%1 runs played past their bound, among them:\n").arg(endless) +
                                          failures.join("\n")));
        QVERIFY2(wentBack == 0, qPrintable(QString("Exit went back in %1 runs, among them:\n").arg(wentBack) +
                                            goneBack.join("\n")));
    }
};

QTEST_GUILESS_MAIN(TestEngineLoops)
#include "test_engine_loops.moc"
