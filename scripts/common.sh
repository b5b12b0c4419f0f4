# Shared by the scripts: configure and build. Each script has a build folder of its own
# (build-run/, build-test/, build-bench/, or $FIRNA_BUILD_DIR) and passes every build setting it
# relies on, so running, testing and benchmarking never change each other's builds.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Compile jobs: FIRNA_JOBS, or every core, but no more than one job per 1.5 GB of available
# memory (a compile job of this project stays under 1 GB; the linker and the rest of the machine
# need the remainder).
firna_default_jobs() {
    local cores avail_kb by_memory
    cores="$(nproc)"
    avail_kb="$(awk '/^MemAvailable:/ { print $2 }' /proc/meminfo 2>/dev/null || true)"
    [ -n "$avail_kb" ] || { echo "$cores"; return; }
    by_memory=$((avail_kb * 2 / 3 / 1048576))
    [ "$by_memory" -ge 1 ] || by_memory=1
    if [ "$by_memory" -lt "$cores" ]; then
        echo "build: $by_memory compile jobs, not $cores: $((avail_kb / 1048576)) GB of memory available, 1.5 GB a job (FIRNA_JOBS sets the number)" >&2
        echo "$by_memory"
    else
        echo "$cores"
    fi
}
if [ -n "${FIRNA_JOBS:-}" ]; then
    JOBS="$FIRNA_JOBS"
else
    JOBS="$(firna_default_jobs)"
fi
# ccache's setting for the builds (the precompiled headers' sloppiness) is the
# build's own: CMakeLists.txt passes them to each compile job.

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
    # The packages are checked when the build folder is new or the list of them (scripts/setup)
    # changed, and the folder is configured when it is new or its preset, the presets or the
    # options changed (CMake itself configures again when a CMakeLists.txt changes): a run with
    # nothing to build starts at once.
    local setup_key configure_key
    setup_key="$(cksum <"$ROOT/scripts/setup")"
    if [ "$(cat "$build_dir/.setup-checked" 2>/dev/null)" != "$setup_key" ]; then
        "$ROOT/scripts/setup"
        mkdir -p "$build_dir"
        printf '%s\n' "$setup_key" >"$build_dir/.setup-checked"
    fi
    configure_key="$preset $* $(cksum <"$ROOT/CMakePresets.json")"
    if [ ! -f "$build_dir/CMakeCache.txt" ] || [ "$(cat "$build_dir/.configured" 2>/dev/null)" != "$configure_key" ]; then
        rm -f "$build_dir/.configured"
        (cd "$ROOT" && cmake --preset "$preset" -S "$ROOT" -B "$build_dir" "$@") >"$build_dir/configure.log" 2>&1 || {
            cat "$build_dir/configure.log" >&2
            return 1
        }
        printf '%s\n' "$configure_key" >"$build_dir/.configured"
    fi
    if [ -n "${FIRNA_VERBOSE:-}" ]; then
        cmake --build "$build_dir" -j "$JOBS" "${targets[@]}"
        return
    fi
    # The build's progress: on a terminal one line, rewritten in place; elsewhere (a file, a pipe,
    # tee) plain lines, at most one every 10 s and never 60 s without one, the ticker's lines
    # saying when 10 s have passed. Everything else the build says (errors, warnings) is printed
    # whole (pipefail: the build's own status is the pipeline's).
    local status=0 tty=0
    [ -t 2 ] && tty=1
    set -o pipefail
    if [ "$tty" = 1 ]; then
        cmake --build "$build_dir" -j "$JOBS" "${targets[@]}" 2>&1 | firna_progress 1 "$build_dir/target-kinds.txt" || status=$?
    else
        firna_ticking cmake --build "$build_dir" -j "$JOBS" "${targets[@]}" 2>&1 | firna_progress 0 "$build_dir/target-kinds.txt" || status=$?
    fi
    return "$status"
}

# firna_ticking COMMAND...: runs COMMAND with a line "@firna-tick" on standard output every 10 s
# beside its own lines, until it ends; its status is COMMAND's. (The ticker's sleep never holds
# the output open: the pipe ends when COMMAND does.)
firna_ticking() {
    (while sleep 10 </dev/null >/dev/null 2>&1; do echo "@firna-tick" || exit 0; done) &
    local ticker=$! status=0
    "$@" || status=$?
    kill "$ticker" 2>/dev/null || true
    wait "$ticker" 2>/dev/null || true
    return "$status"
}

# firna_progress TTY [KINDS]: make's lines on stdin; the progress lines ("[ 42%] Building CXX
# object platform/…/platform.dir/core/Log.cpp.o") say which part of the build each compile is for,
# by the target's kind from KINDS (the build folder's target-kinds.txt, "TARGET KIND" a line, which
# the configure writes): "[ 42%] Building library platform: core/Log.cpp", "[ 57%] Building program
# test_runner: unity batch 2", "[ 60%] Building library firna: precompiled header". When TTY is 1
# they become one updating line on standard error. When TTY is 0 they become plain lines on
# standard error: the first one, then at a tick ("@firna-tick", firna_ticking's line every 10 s)
# the latest one when it is new, or after five ticks without a line the latest again with "still
# building". make's other chatter is left out; every other line is passed on.
firna_progress() {
    # mawk (Debian's awk) reads a pipe in blocks unless told to read it line by line.
    local interactive=()
    case "$(awk -W version 2>&1)" in *mawk*) interactive=(-W interactive) ;; esac
    awk "${interactive[@]}" -v tty="$1" -v kinds="${2:-}" '
        function clear() { if (shown) { printf "\r\033[K" > "/dev/stderr"; fflush("/dev/stderr"); shown = 0 } }
        function say(text) { print text > "/dev/stderr"; fflush("/dev/stderr"); quiet = 0; said = latest }
        BEGIN { if (kinds != "") while ((getline entry < kinds) > 0) { split(entry, f, " "); kind[f[1]] = f[2] } }
        # "[ 42%] Building CXX object DIR/CMakeFiles/TARGET.dir/FILE.o": the part it is for, and what.
        function part(line,    head, target, file, n) {
            if (!match(line, /^\[ *[0-9]+%\] Building (C|CXX) object .*\/CMakeFiles\/[^\/]*\.dir\//)) return line
            head = substr(line, 1, index(line, "]") + 1)
            file = substr(line, RSTART + RLENGTH)
            target = substr(line, 1, RSTART + RLENGTH - 2)
            sub(/\.dir$/, "", target); sub(/.*\/CMakeFiles\//, "", target)
            if (match(file, /^Unity\/unity_[0-9]+_/)) { n = substr(file, 13, RLENGTH - 13); file = "unity batch " n }
            else if (file ~ /cmake_pch\.hxx\.gch$/) file = "precompiled header"
            else sub(/\.o$/, "", file)
            return head "Building " ((target in kind) ? kind[target] " " : "") target ": " file
        }
        /^@firna-tick$/ {
            if (tty == 1 || latest == "") next
            quiet++
            if (latest != said) say(latest)
            else if (quiet >= 5) say(latest " (still building)")
            next
        }
        /^\[ *[0-9]+%\] / || /^Consolidate compiler generated dependencies of target / ||
        /^g?make(\[[0-9]+\])?: (Entering|Leaving) directory / || /^Scanning dependencies of target / {
            if ($0 !~ /Built target|Consolidate|Entering|Leaving|Scanning/) {
                line = part($0)
                if (length(line) > 100) line = substr(line, 1, 97) "..."
                if (tty == 1) {
                    printf "\r\033[K%s", line > "/dev/stderr"; fflush("/dev/stderr"); shown = 1
                } else {
                    first = (latest == "")
                    latest = line
                    if (first) say(latest)
                }
            }
            next
        }
        { clear(); print; fflush() }
        END { clear() }'
}
