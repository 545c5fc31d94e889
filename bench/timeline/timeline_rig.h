#pragma once

#include "main_window/edit_model.h"
#include "main_window/permissions.h"
#include "main_window/show_manager.h"
#include "timeline/timeline_controller.h"

#include "bench_support.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// What the timeline benchmark's processes share: its songs, and the timeline document in a shown
// window over the simulated engine.
namespace bench::timeline {

constexpr int kBars = 400;
// A short song of another shape, shown between the long songs.
inline const std::string kShortSong = "2";

// Song "1": 400 bars with 300 events (25 of each kind); song "2": the short song; song "3": 400 bars
// with 3,000 events (250 of each kind).
std::vector<SongSpec> Songs();

double Micros(const std::function<void()>& work);

// The resident memory of this process in kB.
long ResidentKilobytes();

// The timeline document in a shown 1366 x 270 window over the engine, as the main window holds it.
struct Rig {
    explicit Rig(const QTemporaryDir& root);
    ~Rig();

    // The engine loads the song (untimed), then the timeline: LoadSong and the deletion of what it
    // replaced, timed.
    double Switch(const std::string& song);
    // What the window runs before its next frame.
    void CatchUp();
    // The document's viewScale written as the zoom buttons' animation and the wheel write it, with the
    // catch-up and the deletion of what it withdrew.
    void Zoom(double scale);
    // What draws the window: "software", or "OpenGL" and the renderer that OpenGL reports.
    std::string Graphics() const;

    std::shared_ptr<vemo::AudioInterface> engine;
    std::shared_ptr<vemo::ShowManager> showManager;
    std::shared_ptr<vemo::qt::EditModel> editModel;
    QQmlEngine qml;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> document;
    Permissions permissions{true, false};
    std::unique_ptr<vemo::qt::TimelineController> timeline;
    // What drew the window, read on the render thread when the scene graph starts (where OpenGL's
    // context is current); read after a frame.
    std::string graphics;
};

// Runs the event loop until the window has swapped `count` more frames; false when 10 s pass first.
bool WaitForFrames(QQuickWindow& window, int count);

} // namespace bench::timeline
