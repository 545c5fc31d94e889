#pragma once

// How the start-up benchmark judges one backend: the program's time to its first frame beyond the bare
// window's, as a share of the bare window's in the same run, and the megabytes it adds to the bare
// window's resident set.
namespace bench::startup {

// Medians of one backend's runs.
struct Figures {
    double programMilliseconds = 0.0;
    double bareMilliseconds = 0.0;
    double programMegabytes = 0.0;
    double bareMegabytes = 0.0;
};

// The most the program may add to the bare window on one backend.
struct Goal {
    double ownShare = 0.0;
    double megabytes = 0.0;
};

// The goals. The own share moves far less with the machine's load than either time: on 8 cores it was
// 0.49-0.54 at loads of 2 to 33 in one series, about 0.6-0.7 on OpenGL and 1.0-1.1 on software in quiet
// runs, and -0.21 to 0.45 on OpenGL and 0.69 to 1.41 on software in three runs at a load of 16-20 (the
// bare window's first frame 1.9-3.0 s on OpenGL, 0.7-1.0 s on software), while the times grew many
// times over. Each goal stands above that spread and below twice the quiet share, so that a start
// whose own share doubled fails on a quiet machine. Memory as measured, plus about 10%.
constexpr Goal kOpenGlGoal{1.0, 56.0};
constexpr Goal kSoftwareGoal{1.8, 31.0};

struct Verdict {
    double ownShare = 0.0;
    double ownMegabytes = 0.0;
    bool quick = false;
    bool small = false;
};

Verdict Judge(const Figures& figures, const Goal& goal);

} // namespace bench::startup
