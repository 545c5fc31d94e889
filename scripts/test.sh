#!/usr/bin/env bash
# Installs what is missing, builds the program and its tests, and runs every test headless.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

bash "$project_root/scripts/setup.sh"
build_dir="${VEMO_TEST_BUILD_DIR:-$project_root/build-tests}"
configure_and_build "$build_dir" RelWithDebInfo -DVEMO_BUILD_TESTS=ON -DVEMO_BUILD_BENCH=ON
echo "== main: built after $(elapsed)"

export QT_QPA_PLATFORM=offscreen
# The cue senders' threads run with SCHED_FIFO where that is allowed (as root, always): one that ran 5 s
# without blocking ends its test with SIGXCPU instead of holding a core. Every suite below inherits it.
ulimit -S -R 5000000
(cd "$build_dir" && ctest --output-on-failure --parallel "$jobs" -LE '^bench$')
main_tests="$(cd "$build_dir" && ctest -N -LE '^bench$' | sed -n 's/^Total Tests: //p')"
echo "== main: ran $main_tests tests, done after $(elapsed)"
# Every benchmark's short run (CTest label `bench`, see vemo_add_bench_short_run), one at a time: one
# round of each measurement, failing on a benchmark that ends in error or prints no figure.
(cd "$build_dir" && ctest --output-on-failure -L '^bench$')
bench_runs="$(cd "$build_dir" && ctest -N -L '^bench$' | sed -n 's/^Total Tests: //p')"
echo "== bench: ran $bench_runs short runs, done after $(elapsed)"
discard_tree "$build_dir"

# Further suites in their own build trees (sanitizer and fuzzing builds), one script each. Each adds
# its number of tests to the summary.
VEMO_SUITE_COUNTS="$(mktemp)"
export VEMO_SUITE_COUNTS
trap 'rm -f "$VEMO_SUITE_COUNTS"' EXIT
for suite in "$project_root"/scripts/test.d/*.sh; do
    [ -e "$suite" ] || continue
    echo "== $(basename "$suite")"
    bash "$suite"
    echo "== $(basename "$suite") done after $(elapsed)"
done

echo "== Tests per suite (all passed, $(elapsed) in all):"
echo "main $main_tests"
echo "bench $bench_runs"
cat "$VEMO_SUITE_COUNTS"
