# Shared by the run and test commands.
project_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${VEMO_JOBS:-$(nproc 2>/dev/null || echo 2)}"

configure_and_build() {
    local build_dir="$1" build_type="$2"
    shift 2
    cmake -S "$project_root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" "$@"
    cmake --build "$build_dir" --parallel "$jobs"
}

# discard_tree <build dir>: with VEMO_DISCARD_BUILD_TREES=1 (the CI sets it), deletes a build tree whose
# tests have all passed, so that the next suite's tree has the disk to itself.
discard_tree() {
    if [ "${VEMO_DISCARD_BUILD_TREES:-0}" = 1 ]; then
        rm -rf "$1"
        echo "discarded the build tree $1"
    fi
}

# Minutes and seconds since the calling script started.
elapsed() {
    printf '%dm%02ds' $((SECONDS / 60)) $((SECONDS % 60))
}

# run_labelled_suite <suite> <label> <build dir> [cmake configure arguments...]
# Configures a build tree of its own, builds only the executables of the tests that carry the CTest
# label, prints their count and names, and runs them. A test joins a suite by its label alone.
# The suite's tree leaves the QML documents to the engine to compile as they load (the main tree
# compiles them ahead of time), builds each library in unity units where its sources allow it, and
# links with lld when it is there (the main tree keeps the default linker).
# With VEMO_SUITE_COUNTS naming a file, the suite adds a line "<suite> <number of tests>" to it.
run_labelled_suite() {
    local suite="$1" label="$2" build_dir="$3"
    shift 3
    mkdir -p "$build_dir"
    local linker=""
    if command -v ld.lld >/dev/null 2>&1; then
        linker=lld
    fi
    cmake -S "$project_root" -B "$build_dir" -G Ninja -DVEMO_QML_CACHEGEN=OFF -DVEMO_UNITY_LIBRARIES=ON \
        -DVEMO_LINKER="$linker" "$@" > "$build_dir/configure.log" 2>&1 \
        || { cat "$build_dir/configure.log"; return 1; }
    local listing="$build_dir/$suite-tests.json"
    (cd "$build_dir" && ctest -L "^${label}\$" --show-only=json-v1) > "$listing"
    local tests targets
    mapfile -t tests < <(cmake -DTESTS_JSON="$listing" -DPART=tests -P "$project_root/cmake/suite_members.cmake")
    mapfile -t targets < <(cmake -DTESTS_JSON="$listing" -DPART=targets -P "$project_root/cmake/suite_members.cmake")
    echo "$suite: ${#tests[@]} tests labelled $label"
    if [ "${#tests[@]}" -eq 0 ]; then
        record_suite_count "$suite" 0
        return 0
    fi
    local test
    for test in "${tests[@]}"; do
        echo "$suite: $test"
    done
    cmake --build "$build_dir" --parallel "$jobs" --target "${targets[@]}"
    echo "$suite: built in $(elapsed)"
    (cd "$build_dir" && ctest --output-on-failure --parallel "$jobs" -L "^${label}\$")
    echo "$suite: ran ${#tests[@]} tests in $(elapsed)"
    record_suite_count "$suite" "${#tests[@]}"
    discard_tree "$build_dir"
}

# record_suite_count <suite> <number of tests>: the line for the test command's summary.
record_suite_count() {
    [ -z "${VEMO_SUITE_COUNTS:-}" ] || echo "$1 $2" >> "$VEMO_SUITE_COUNTS"
}
