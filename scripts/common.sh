# Shared by the scripts: configure and build. Each script has a build folder of its own
# (build-run/, build-test/, build-bench/, or $FIRNA_BUILD_DIR) and passes every build setting it
# relies on, so running, testing and benchmarking never change each other's builds.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JOBS="${FIRNA_JOBS:-$(nproc)}"
# ccache (when installed) may reuse objects built with a precompiled header.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"

# firna_build BUILD_DIR PRESET [TARGETS...] [-- CMAKE_OPTIONS...]
# Configures BUILD_DIR with the configure preset PRESET of CMakePresets.json (its settings are the
# build's: run, test, asan, bench) and builds TARGETS (everything when none). Prints the build's
# lines only when something is built, and its errors; FIRNA_VERBOSE=1 prints all of CMake's lines.
# FIRNA_DRY_RUN=1 prints the two commands instead of running them.
firna_build() {
    local build_dir="$1" preset="$2"
    shift 2
    local targets=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do
        targets+=("--target=$1")
        shift
    done
    [ "${1:-}" = "--" ] && shift
    if [ -n "${FIRNA_DRY_RUN:-}" ]; then
        echo "configure: cmake --preset $preset -S $ROOT -B $build_dir $*"
        echo "build: cmake --build $build_dir -j $JOBS ${targets[*]}"
        return 0
    fi
    "$ROOT/scripts/setup"
    mkdir -p "$build_dir"
    (cd "$ROOT" && cmake --preset "$preset" -S "$ROOT" -B "$build_dir" "$@") >"$build_dir/configure.log" 2>&1 || {
        cat "$build_dir/configure.log" >&2
        return 1
    }
    if [ -n "${FIRNA_VERBOSE:-}" ]; then
        cmake --build "$build_dir" -j "$JOBS" "${targets[@]}"
        return
    fi
    # What make says of targets that were already up to date is left out (pipefail: the build's
    # own status is the pipeline's).
    local status=0
    set -o pipefail
    cmake --build "$build_dir" -j "$JOBS" "${targets[@]}" 2>&1 |
        { grep --line-buffered -v -E '^\[ *[0-9]+%\] Built target |^Consolidate compiler generated dependencies of target |^g?make(\[[0-9]+\])?: (Entering|Leaving) directory ' || true; } || status=$?
    return "$status"
}
