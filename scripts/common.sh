# Shared by the scripts: configure and build. Each script has a build folder of its own
# (build-run/, build-test/, build-bench/, or $FIRNA_BUILD_DIR) and passes every build setting it
# relies on, so running, testing and benchmarking never change each other's builds.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JOBS="${FIRNA_JOBS:-$(nproc)}"
# ccache (when installed) may reuse objects built with a precompiled header.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"

# firna_build BUILD_DIR TARGETS... -- CMAKE_OPTIONS...
# Prints CMake's progress lines; FIRNA_DRY_RUN=1 prints the two commands instead of running them.
firna_build() {
    local build_dir="$1"
    shift
    local targets=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do
        targets+=("--target=$1")
        shift
    done
    [ "${1:-}" = "--" ] && shift
    if [ -n "${FIRNA_DRY_RUN:-}" ]; then
        echo "configure: cmake -S $ROOT -B $build_dir $*"
        echo "build: cmake --build $build_dir -j $JOBS ${targets[*]}"
        return 0
    fi
    "$ROOT/scripts/setup"
    mkdir -p "$build_dir"
    cmake -S "$ROOT" -B "$build_dir" "$@" >"$build_dir/configure.log" 2>&1 || {
        cat "$build_dir/configure.log" >&2
        return 1
    }
    cmake --build "$build_dir" -j "$JOBS" "${targets[@]}"
}
