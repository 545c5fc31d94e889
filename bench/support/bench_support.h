#pragma once

#include "run_mode.h"

#include <vemo_core/change_log_document.h>
#include <vemo_player_core/audio_interface.h>

#include <QTemporaryDir>

class QQmlEngine;
class QQuickItem;

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bench {

constexpr int kRuns = 25;
constexpr int kWarmUp = 3;
constexpr UInt32 kBar = 1920;

struct Stats {
    double median = 0.0;
    double p90 = 0.0; // the percentile asked for; the 90th for Measure
    double least = 0.0; // the fastest sample
};

// Median, the `percentile`th percentile and the least of samples taken in microseconds.
Stats Summarize(std::vector<double> micros, int percentile);
// Median and 90th percentile, in microseconds, of `work` over kRuns runs after kWarmUp runs (one run
// and no warm-up in a short run); `setUp` and `tearDown` run around each and are not timed.
Stats Measure(const RunMode& mode, const std::function<void()>& setUp, const std::function<void()>& work,
              const std::function<void()>& tearDown = [] {});
// Median and the `percentile`th percentile, in microseconds, of `work` over `runs` runs after
// `warmUp` runs; `setUp` and `tearDown` run around each and are not timed.
Stats MeasureRuns(int runs, int warmUp, int percentile, const std::function<void()>& setUp,
                  const std::function<void()>& work, const std::function<void()>& tearDown);
// Measure's figures beside the same runs' CPU time on the calling thread: where the two part, the
// thread waited (for a core, under load) rather than worked.
struct WallAndCpu {
    Stats wall;
    Stats cpu;
};
WallAndCpu MeasureWithCpu(const RunMode& mode, const std::function<void()>& setUp, const std::function<void()>& work,
                          const std::function<void()>& tearDown = [] {});
void Print(const char* name, const Stats& stats);
void DeliverDeferredDeletes();

// A song of the show WriteShow writes: its number, its bars and the events `fill` writes to it.
struct SongSpec {
    std::string number;
    int bars = 400;
    std::function<void(CL::SongDocument&)> fill;
    // 6/8 throughout at 100 bpm in F major, instead of 4/4, 3/4 from bar 101 and 4/4 again from bar
    // 201 with tempo and key changes at bars 120, 150, 300 and 320 (the song then needs 320 bars).
    bool compound = false;
};

// show.json of the show "bench" with `songs`, and the network "NET1"; then its change log with each
// song's events. Returns the show's folder under `root`.
std::filesystem::path WriteShow(const QTemporaryDir& root, const std::vector<SongSpec>& songs);

// show.json of the show "bench": song "1" of `bars` bars (at least 320) in 4/4, 3/4
// from bar 101 and 4/4 again from bar 201, with tempo and key changes, and the network "NET1";
// then its change log, whose song "1" `fill` writes. With `fillSecond`, a song "2" like song "1",
// whose events `fillSecond` writes. Returns the show's folder under `root`.
std::filesystem::path WriteShow(const QTemporaryDir& root, int bars,
                                const std::function<void(CL::SongDocument&)>& fill,
                                const std::function<void(CL::SongDocument&)>& fillSecond = {});

// Moves the show folder `written` (WriteShow's) to the shows of the product's data folder
// `dataDirectory` and makes it the current show, known to the web service by `credential`. Returns
// its new folder.
std::filesystem::path InstallAsCurrentShow(const std::filesystem::path& written,
                                           const std::filesystem::path& dataDirectory, const std::string& credential);

// The length in ticks of the song WriteShow writes with `bars` bars: 100 bars of 4/4, 100 of 3/4,
// the rest in 4/4.
UInt32 SongTicks(int bars);

// `eachKind` events of each of the twelve kinds, evenly spaced from bar 2 to a bar before the end of
// WriteShow's song of `bars` bars, so that every event lies inside it, the kinds taking turns from
// `firstKind` (0 to 11: vamp, repeat, cut, transpose, tempo scale, marker, click, skip, caesura,
// sound effect, ambient sound effect, OSC); the OSC cues go to the network "NET1".
void FillEveryKind(CL::SongDocument& events, int bars, int eachKind, int firstKind = 0);
// The same over a song of `ticks` ticks.
void FillEveryKindOver(CL::SongDocument& events, UInt32 ticks, int eachKind, int firstKind = 0);

// A short song of another shape: 48 bars of 6/8 with one event of each kind.
SongSpec ShortSong(std::string number);

// Offscreen platform, software renderer, the Basic controls style, and data and config folders
// under `root`: call it before the application object exists.
void UseOffscreenSoftware(const QTemporaryDir& root);
// The X display's platform (xcb) with Qt Quick's OpenGL renderer, and the rest as UseOffscreenSoftware:
// call it before the application object exists, with DISPLAY set.
void UseDisplayOpenGl(const QTemporaryDir& root);
// The simulated engine on the manual clock with sound effects off, on the show in `folder`.
std::shared_ptr<vemo::AudioInterface> MakeEngine(const std::filesystem::path& folder);

// The item that the QML text `document` makes in `engine`, named `url` in messages; null, with the
// errors on standard error, when it does not load.
std::unique_ptr<QQuickItem> MakeHost(QQmlEngine& engine, const char* document, const char* url);

} // namespace bench
