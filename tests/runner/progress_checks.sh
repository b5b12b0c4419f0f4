#!/bin/bash
# The build's progress when standard error is not a terminal (scripts/common.sh): plain lines, the
# first at once, then at most one a tick (10 s) and never five ticks without one, each naming the
# part (library, program) it builds; the build's other lines passed on whole; the ticker ends with
# the build and the build's status is kept.
# Usage: progress_checks.sh SOURCE_DIR [BUILD_DIR]
set -u
ROOT="$1"
BUILD="${2:-}"
FIRNA_JOBS=1
source "$ROOT/scripts/common.sh"
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
WORK="$(mktemp -d)" && trap 'rm -rf "$WORK"' EXIT
tick() { # N: N ticker lines
    for _ in $(seq "$1"); do echo "@firna-tick"; done
}
printf 'platform library\nfirna library\ntest_runner program\n' >"$WORK/kinds"
{
    echo "[  1%] Building CXX object platform/CMakeFiles/platform.dir/core/Log.cpp.o"
    echo "[  2%] Building CXX object platform/CMakeFiles/platform.dir/core/Text.cpp.o"
    echo "[  3%] Building CXX object platform/CMakeFiles/platform.dir/core/Json.cpp.o"
    tick 1
    echo "[  9%] Built target platform"
    echo "make[2]: Entering directory '/x'"
    echo "firna/Screen.cpp:3:1: error: expected ';'"
    tick 4
    echo "[ 50%] Building CXX object firna/CMakeFiles/firna.dir/Unity/unity_1_cxx.cxx.o"
    tick 1
    tick 5
    tick 4
    echo "[ 60%] Building CXX object tests/CMakeFiles/test_runner.dir/cmake_pch.hxx.gch"
    tick 1
    echo "[ 61%] Building CXX object tests/CMakeFiles/test_runner.dir/Unity/unity_12_cxx.cxx.o"
    tick 1
    echo "[ 62%] Building CXX object tools/CMakeFiles/unlisted.dir/Tool.cpp.o"
    tick 1
} | firna_progress 0 "$WORK/kinds" >"$WORK/out" 2>"$WORK/err"
cat >"$WORK/want-err" <<'LINES'
[  1%] Building library platform: core/Log.cpp
[  3%] Building library platform: core/Json.cpp
[ 50%] Building library firna: unity batch 1
[ 50%] Building library firna: unity batch 1 (still building)
[ 60%] Building program test_runner: precompiled header
[ 61%] Building program test_runner: unity batch 12
[ 62%] Building unlisted: Tool.cpp
LINES
cmp -s "$WORK/want-err" "$WORK/err" || { fail "the progress lines off a terminal are not as wanted (< wanted, > got):"; diff "$WORK/want-err" "$WORK/err"; }
printf '%s\n' "firna/Screen.cpp:3:1: error: expected ';'" >"$WORK/want-out"
cmp -s "$WORK/want-out" "$WORK/out" || { fail "the build's own lines are not passed on whole:"; cat "$WORK/out"; }
grep -q "firna-tick" "$WORK/out" "$WORK/err" && fail "a ticker line was printed"

# The configure writes the kinds the lines name.
if [ -n "$BUILD" ]; then
    for entry in "firna library" "platform library" "test_runner program" "firnaApp program"; do
        grep -qxF "$entry" "$BUILD/target-kinds.txt" || fail "$BUILD/target-kinds.txt lacks \"$entry\""
    done
fi

# The ticker ticks while the command runs, never holds the pipe open after it (its sleep lasts 10 s)
# and leaves the command's status.
set -o pipefail
status=0
timeout 9 bash -c "set -o pipefail; source '$ROOT/scripts/common.sh'; firna_ticking sh -c 'exit 3' | cat >/dev/null" 2>/dev/null || status=$?
[ "$status" -eq 3 ] || fail "firna_ticking of a command failing with status 3 ended with $status (124: it outlived the command)"
[ "$(firna_ticking sleep 11 | grep -c '^@firna-tick$')" -ge 1 ] || fail "no tick in 11 s"

[ "$failures" -eq 0 ] && echo "the build's progress holds off a terminal"
exit "$failures"
