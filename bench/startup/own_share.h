#pragma once

// How the start-up benchmark judges one backend: the program's time to its first frame beyond the bare
// window's, as a share of the bare window's in the same run, the megabytes it adds to the bare window's
// resident set, and the time a score bomb adds to the program's start, as a share of the bare window's too.
namespace bench::startup {

// Medians of one backend's runs.
struct Figures {
    double programMilliseconds = 0.0;
    double bareMilliseconds = 0.0;
    double programMegabytes = 0.0;
    double bareMegabytes = 0.0;
    // The program started on a show whose score is a bomb.
    double bombMilliseconds = 0.0;
};

// The most the program may add to the bare window on one backend.
struct Goal {
    double ownShare = 0.0;
    double megabytes = 0.0;
    double bombShare = 0.0;
};

// The goals. The own share moves far less with the machine's load than either time: on 8 cores it was
// 0.49-0.54 at loads of 2 to 33 in one series, about 0.6-0.7 on OpenGL and 1.0-1.1 on software in quiet
// runs, and -0.21 to 0.69 on OpenGL and 0.69 to 1.41 on software in four runs at a load of 16-20 (the
// bare window's first frame 1.9-3.0 s on OpenGL, 0.7-1.1 s on software), while the times grew many
// times over. Each goal stands above that spread and below twice the quiet share, so that a start
// whose own share doubled fails on a quiet machine. Memory as measured, plus about 10%. The score
// bomb's share was 0.12-0.14 on OpenGL and 0.15-0.41 on software quiet, 0.02-0.33 and 0.29-0.50 at a
// load of 16-20; its goals stand above both, and far below what a bomb unpacked to its limit would cost
// (about 0.6 s of decompression: 1.5 and 3.6 of the quiet bare windows).
constexpr Goal kOpenGlGoal{1.0, 56.0, 0.45};
constexpr Goal kSoftwareGoal{1.8, 31.0, 0.75};

struct Verdict {
    double ownShare = 0.0;
    double ownMegabytes = 0.0;
    bool quick = false;
    bool small = false;
    // The bomb's start beyond the program's own, over the bare window's.
    double bombShare = 0.0;
    bool bombHeld = false;
};

Verdict Judge(const Figures& figures, const Goal& goal);

} // namespace bench::startup
