#pragma once

#include "goals.h"

#include <string>

// How the start-up benchmark judges one backend. Each start is measured in the process's CPU time to its
// first frame (every thread's, user and system) beside the wall time: the CPU time is the work done, which
// a busy machine stretches far less than the wall time, since a start that waits for a core is not
// working meanwhile. Judged: the program's CPU time beyond the bare window's, as a share of the bare
// window's in the same run; the megabytes it adds to the bare window's resident set; and the CPU time a
// score bomb adds to the program's start, as a share of the same show's start without the bomb.
namespace bench::startup {

// The medians of one kind of start on one backend.
struct Start {
    double wallMilliseconds = 0.0;
    double cpuMilliseconds = 0.0;
    double megabytes = 0.0;
};

// One backend's starts: the program, the bare window, and the program on a show whose score is a bomb.
struct Figures {
    Start program;
    Start bare;
    Start bomb;
};

// The most the program may add on one backend.
struct Goal {
    double ownShare = 0.0;
    double megabytes = 0.0;
    double bombShare = 0.0;
};

// The goals, from full runs of 10 rounds on a shared machine of 8 cores (CPU own shares, OpenGL /
// software). The unchanged program: on all eight cores at a load of 30-40, 0.73-0.87 / 1.27-1.51 in four
// runs; pinned to two cores beside two busy loops (taskset) at a load of 30-39, 0.82-0.85 / 1.25-1.35 in
// two. Its start's work doubled (VEMO_BENCH_SLOWER_START=2): 2.85 / 3.54 on eight cores, 2.80 / 3.05 on
// two busy ones; its own work alone doubled (twice the share): 1.46-1.74 / 2.50-3.02. The wall time's own
// share moved as far as the goal's margin on one setting (OpenGL 0.33-0.62 unchanged, 1.50-1.82 doubled)
// and, on the machines of earlier runs, from 0.45 to 1.6 unchanged. Each goal stands above every
// unchanged run and below every doubled one. The bomb's share of the program's CPU time: -0.02 to 0.08 /
// 0.04 to 0.19 in the same runs; its goal stands above them, and below what a bomb unpacked to its limit
// adds (about 0.6 s of decompression: 0.35-0.45 / 0.63-0.78 of the program's start). Memory as measured
// (51 MB on OpenGL, 28 MB on software), plus about 10%: it does not move with the load.
constexpr Goal kOpenGlGoal{1.3, 56.0, 0.25};
constexpr Goal kSoftwareGoal{2.1, 31.0, 0.35};

struct Verdict {
    // The program's CPU time beyond the bare window's, over the bare window's; the same of the wall time.
    double ownShare = 0.0;
    double wallOwnShare = 0.0;
    double ownMegabytes = 0.0;
    // The bomb's CPU time beyond the program's, over the program's; the same of the wall time.
    double bombShare = 0.0;
    double bombWallShare = 0.0;
    bool quick = false;
    bool small = false;
    bool bombHeld = false;
};

// Judges one backend's figures against `goal` in `goals`, the goals named after `backend`.
Verdict Judge(const Figures& figures, const Goal& goal, const std::string& backend, bench::Goals& goals);

} // namespace bench::startup
