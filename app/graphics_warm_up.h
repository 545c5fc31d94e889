#pragma once

#include <functional>
#include <thread>

namespace vemo::qt {

// Loading the OpenGL driver is the largest single part of opening the first window: the driver, and a
// software driver's whole shader compiler with it, is mapped, relocated and initialised when Qt first
// asks whether OpenGL can run on a render thread. A GraphicsWarmUp asks that question on a thread of
// its own, so that the driver loads while the launcher checks the show and the main window's documents
// are read. Every window waits for it first (WaitForWindows): until then the GUI thread leaves the
// platform's OpenGL integration to the warm-up thread alone.
//
// Made on the GUI thread once the application object exists, and gone before it goes.
class GraphicsWarmUp {
public:
    // Loads the OpenGL driver, when Qt Quick is to draw with OpenGL; otherwise does nothing.
    GraphicsWarmUp();
    // Runs the given job in the warm-up's place.
    explicit GraphicsWarmUp(std::function<void()> job);
    ~GraphicsWarmUp();
    GraphicsWarmUp(const GraphicsWarmUp&) = delete;
    GraphicsWarmUp& operator=(const GraphicsWarmUp&) = delete;

    // Waits for the running warm-up, if any, to end. Called on the GUI thread before a window is made.
    static void WaitForWindows();

private:
    void Start(std::function<void()> job);
    void Wait();

    std::thread thread;
};

} // namespace vemo::qt
