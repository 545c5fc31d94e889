/*
 * Shared machinery for the benchmarks. Timing loops run work between set-up and tear-down, drop
 * the warm-up runs and reduce the rest to median, a percentile and minimum. Builders write a show
 * folder holding a show.json and a change log filled with every kind of event, which
 * InstallAsCurrentShow can move into a data directory and record there as the current show. Other
 * helpers point Qt at temporary folders and a chosen rendering backend, then build an audio engine
 * and a QML host item.
 */
#include "bench_support.h"

#include <vemo_core/events.h>
#include <vemo_core/show_record.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <fstream>
#include <utility>
#include <vector>

namespace bench {

Stats Measure(const RunMode& mode, const std::function<void()>& setUp, const std::function<void()>& work,
              const std::function<void()>& tearDown)
{
    // Reports the 90th percentile; the run and warm-up counts pass through the mode, starting from
    // kRuns and kWarmUp.
    return MeasureRuns(mode.Rounds(kRuns), mode.WarmUp(kWarmUp), 90, setUp, work, tearDown);
}

namespace {

double ThreadCpuMicros()
{
    timespec now{};
    // CPU time of the calling thread only, so work that `work` hands to other threads is not
    // counted.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e6 + double(now.tv_nsec) / 1e3;
}

// Runs `work` warmUp + runs times between setUp and tearDown; the wall and thread CPU microseconds of
// the runs after the warm-up.
std::pair<std::vector<double>, std::vector<double>> Run(int runs, int warmUp, const std::function<void()>& setUp,
                                                        const std::function<void()>& work,
                                                        const std::function<void()>& tearDown)
{
    using Clock = std::chrono::steady_clock;
    std::vector<double> wall;
    std::vector<double> cpu;
    for (int run = 0; run < warmUp + runs; ++run) {
        // setUp and tearDown run outside both clocks, so only `work` is measured.
        setUp();
        const double cpuStarted = ThreadCpuMicros();
        const auto started = Clock::now();
        work();
        const double elapsed = std::chrono::duration<double, std::micro>(Clock::now() - started).count();
        const double used = ThreadCpuMicros() - cpuStarted;
        tearDown();
        // Warm-up runs still go through setUp and tearDown, but their times are dropped.
        if (run >= warmUp) {
            wall.push_back(elapsed);
            cpu.push_back(used);
        }
    }
    return {std::move(wall), std::move(cpu)};
}

} // namespace

Stats MeasureRuns(int runs, int warmUp, int percentile, const std::function<void()>& setUp,
                  const std::function<void()>& work, const std::function<void()>& tearDown)
{
    // Only the wall times are summarized; the CPU times are discarded.
    return Summarize(Run(runs, warmUp, setUp, work, tearDown).first, percentile);
}

WallAndCpu MeasureWithCpu(const RunMode& mode, const std::function<void()>& setUp, const std::function<void()>& work,
                          const std::function<void()>& tearDown)
{
    auto [wall, cpu] = Run(mode.Rounds(kRuns), mode.WarmUp(kWarmUp), setUp, work, tearDown);
    return {Summarize(std::move(wall), 90), Summarize(std::move(cpu), 90)};
}

Stats Summarize(std::vector<double> micros, int percentile)
{
    std::sort(micros.begin(), micros.end());
    // The median is the upper middle for even counts and the percentile index rounds down: with 10
    // runs the median is micros[5] and the 90th percentile micros[9], the largest; the last field
    // is the smallest.
    return {micros[micros.size() / 2], micros[micros.size() * static_cast<std::size_t>(percentile) / 100],
            micros.front()};
}

void Print(const char* name, const Stats& stats)
{
    // Prints median and p90 only; the minimum is not shown.
    std::printf("%-44s median %10.1f us   p90 %10.1f us\n", name, stats.median, stats.p90);
}

void DeliverDeferredDeletes()
{
    // Deletes objects queued with deleteLater without running an event loop, so their destruction
    // happens here and not inside a later timed run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

namespace {

QJsonObject SongRecord(const SongSpec& spec)
{
    const auto at = [](int bar, const char* key, int value) { return QJsonObject{{"bar", bar}, {key, value}}; };
    const auto meter = [](int bar, int num, int den) { return QJsonObject{{"bar", bar}, {"num", num}, {"den", den}}; };
    const auto key = [](int bar, int sf, int mi) { return QJsonObject{{"bar", bar}, {"sf", sf}, {"mi", mi}}; };
    // Song "1" is titled Benchmark, any other "Benchmark " plus its number, e.g. "2" gives
    // Benchmark 2.
    QJsonObject song{{"number", QString::fromStdString(spec.number)},
                     {"title", spec.number == "1" ? QString("Benchmark")
                                                  : "Benchmark " + QString::fromStdString(spec.number)},
                     {"bars", spec.bars}};
    // A compound song has one 6/8 meter, 100 bpm and one key throughout; otherwise the meter
    // changes at bars 101 and 201, which SongTicks mirrors, while tempo and key change at their
    // own bars.
    if (spec.compound) {
        song["meters"] = QJsonArray{meter(1, 6, 8)};
        song["tempos"] = QJsonArray{at(1, "bpm", 100)};
        song["keys"] = QJsonArray{key(1, -1, 0)};
    } else {
        song["meters"] = QJsonArray{meter(1, 4, 4), meter(101, 3, 4), meter(201, 4, 4)};
        song["tempos"] = QJsonArray{at(1, "bpm", 120), at(150, "bpm", 96), at(300, "bpm", 132)};
        song["keys"] = QJsonArray{key(1, 0, 0), key(120, 2, 0), key(320, -3, 1)};
    }
    return song;
}

} // namespace

std::filesystem::path WriteShow(const QTemporaryDir& root, const std::vector<SongSpec>& songs)
{
    const std::filesystem::path folder = std::filesystem::path(root.path().toStdString()) / "shows" / "bench";
    std::filesystem::create_directories(folder);
    QJsonArray records;
    for (const SongSpec& song : songs)
        records.append(SongRecord(song));
    // NET1 is the network that the Osc events from FillEveryKindOver address.
    const QJsonObject show{{"format", "vemo-show/1"},
                           {"id", "bench"},
                           {"name", "Bench"},
                           {"songs", records},
                           {"networks", QJsonArray{QJsonObject{{"networkId", "NET1"}, {"name", "Desk"},
                                                               {"ip", "127.0.0.1"}, {"port", 9001}}}}};
    std::ofstream(folder / "show.json") << QJsonDocument(show).toJson().toStdString();

    CL::ChangeLogDocument log;
    log.SetShowId("bench");
    log.SetVersion(cmn::VEMOVersion{1, 0});
    // Each spec's fill writes its events into the change log's song of the same number, saved
    // beside show.json.
    for (const SongSpec& song : songs)
        song.fill(log.SongForWriting(song.number));
    log.Save(folder / "Bench-1.0.logdata");
    return folder;
}

std::filesystem::path WriteShow(const QTemporaryDir& root, int bars,
                                const std::function<void(CL::SongDocument&)>& fill,
                                const std::function<void(CL::SongDocument&)>& fillSecond)
{
    std::vector<SongSpec> songs{{"1", bars, fill}};
    // The second song is added only when fillSecond is non-empty; both songs get the same bar
    // count.
    if (fillSecond)
        songs.push_back({"2", bars, fillSecond});
    return WriteShow(root, songs);
}

std::filesystem::path InstallAsCurrentShow(const std::filesystem::path& written,
                                           const std::filesystem::path& dataDirectory, const std::string& credential)
{
    const std::filesystem::path folder = dataDirectory / "shows" / "bench";
    // Only the parent is created, since rename itself makes the bench folder.
    std::filesystem::create_directories(folder.parent_path());
    std::filesystem::rename(written, folder);
    ShowRecordStore store(dataDirectory);
    ShowRecord record;
    record.id = "bench";
    record.showName = "Bench";
    record.customerName = "Bench";
    // Relative to dataDirectory, matching where the folder was just moved.
    record.directory = "shows/bench";
    record.credential = credential;
    store.Put(record);
    store.SetCurrent("bench");
    store.Save();
    return folder;
}

SongSpec ShortSong(std::string number)
{
    constexpr int bars = 48;
    // A 6/8 bar is three quarters of kBar, so 48 of them span 36 kBar of ticks.
    constexpr UInt32 compoundBar = kBar * 6 / 8;
    // The trailing true marks the song compound, so SongRecord writes the 6/8 meter these ticks
    // assume.
    return {std::move(number), bars,
            [](CL::SongDocument& events) { FillEveryKindOver(events, bars * compoundBar, 1); }, true};
}

UInt32 SongTicks(int bars)
{
    constexpr UInt32 threeFourBar = kBar * 3 / 4;
    // 100 bars of 4/4, 100 of 3/4, then the rest in 4/4, as SongRecord's non-compound meters lay
    // out; 300 bars give 100 + 75 + 100 = 275 kBar.
    return 100 * kBar + 100 * threeFourBar + static_cast<UInt32>(bars - 200) * kBar;
}

void FillEveryKind(CL::SongDocument& events, int bars, int eachKind, int firstKind)
{
    FillEveryKindOver(events, SongTicks(bars), eachKind, firstKind);
}

void FillEveryKindOver(CL::SongDocument& events, UInt32 ticks, int eachKind, int firstKind)
{
    const auto add = [&events](std::shared_ptr<cmn::VemoEvent> event) { events.Insert(std::move(event)); };
    const int total = 12 * eachKind;
    // Events start at the second bar and stay before the last one: the last lands at kBar + (total
    // - 1) * spacing, below ticks - kBar; e.g. 12 events over 36 kBar are spaced 34 kBar / 12
    // apart, rounded down.
    const UInt32 spacing = (ticks - 2 * kBar) / static_cast<UInt32>(total);
    CL::SfxProperties sfx;
    sfx.setName("Thunder");
    for (int i = 0; i < total; ++i) {
        const UInt32 at = kBar + static_cast<UInt32>(i) * spacing;
        // The index suffix keeps names distinct within one call.
        const std::string n = std::to_string(i);
        // firstKind rotates the cycle: with firstKind 3 the first event is a Transpose and i = 9
        // wraps to a Vamp; each kind still gets eachKind events.
        switch ((i + firstKind) % 12) {
        case 0: add(std::make_shared<CL::Vamp>(at, at + 480, "VAMP" + n, 2)); break;
        case 1: add(std::make_shared<CL::Repeat>(at, at + 960, "REP" + n, 2)); break;
        case 2: add(std::make_shared<CL::Cut>(at, at + 960, "CUT" + n, 0)); break;
        case 3: add(std::make_shared<CL::Transpose>(at, at + 960, "TRN" + n, 1)); break;
        case 4: add(std::make_shared<CL::TempoScale>(at, at + 960, "TMP" + n, 1.1)); break;
        case 5: add(std::make_shared<CL::Marker>(at, "Marker " + n, "MRK" + n)); break;
        case 6: add(std::make_shared<CL::Click>(at, at + 960, "CLK" + n, 8)); break;
        case 7: add(std::make_shared<CL::Fermata>(at, at + 960, "SKP" + n, 0)); break;
        case 8: add(std::make_shared<CL::Caesura>(at, "CAE" + n, 0)); break;
        case 9: add(std::make_shared<CL::Sfx>(at, "SFX" + n, sfx)); break;
        case 10: add(std::make_shared<CL::SfxAmbient>(at, at + 960, "AMB" + n, sfx)); break;
        default: add(std::make_shared<CL::Osc>(at, "OSC" + n, CL::OscProperties("/vemo/volume 1", "NET1"))); break;
        }
    }
}

namespace {

void UseFoldersAndStyle(const QTemporaryDir& root)
{
    // Points the XDG data and config folders into the temporary root, so settings and data land
    // there.
    qputenv("XDG_DATA_HOME", (root.path() + "/home").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (root.path() + "/config").toLocal8Bit());
    // A Qt Quick style only takes effect if set before QML loads its controls, so these helpers
    // belong before the engine is built.
    QQuickStyle::setStyle("Basic");
}

} // namespace

void UseOffscreenSoftware(const QTemporaryDir& root)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    UseFoldersAndStyle(root);
}

void UseDisplayOpenGl(const QTemporaryDir& root)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    // Unsetting the variable keeps a software backend set earlier from overriding OpenGL.
    qunsetenv("QT_QUICK_BACKEND");
    // setGraphicsApi has to be called before any QQuickWindow is created.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    UseFoldersAndStyle(root);
}

std::shared_ptr<vemo::AudioInterface> MakeEngine(const std::filesystem::path& folder)
{
    vemo::AudioInterface::Options options;
    options.clock = vemo::AudioInterface::Options::Clock::Manual;
    // The engine's data folder is "data" beside the show folder: for root/shows/bench it is
    // root/shows/data.
    auto engine = std::make_shared<vemo::AudioInterface>(folder.string(), (folder.parent_path() / "data").string(),
                                                         false, nullptr, options);
    engine->ThrowIfThreadExceptions();
    return engine;
}

std::unique_ptr<QQuickItem> MakeHost(QQmlEngine& engine, const char* document, const char* url)
{
    QQmlComponent component(&engine);
    component.setData(document, QUrl(QString::fromUtf8(url)));
    // The caller owns the created item; a failed create gives null, and the component's errors are
    // printed instead.
    std::unique_ptr<QQuickItem> host(qobject_cast<QQuickItem*>(component.create()));
    if (!host)
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
    return host;
}

} // namespace bench
