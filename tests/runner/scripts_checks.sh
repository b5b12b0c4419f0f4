#!/bin/sh
# Running, testing and benchmarking keep their builds apart: each script has a build folder of
# its own and passes every build setting it relies on, so one never changes another's build.
# Usage: scripts_checks.sh SOURCE_DIR
set -u
ROOT="$1"
unset FIRNA_BUILD_DIR
failures=0
# A dry run makes no build folder: the tests run it for every script.
had_bench=0
[ -e "$ROOT/build-bench" ] && had_bench=1
run_dir=$(FIRNA_DRY_RUN=1 "$ROOT/scripts/run" 2>&1 | sed -n 's/^configure: .* -B \([^ ]*\) .*/\1/p')
test_dir=$(FIRNA_DRY_RUN=1 "$ROOT/scripts/test" 2>&1 | sed -n 's/^configure: .* -B \([^ ]*\) .*/\1/p')
bench_dir=$(FIRNA_DRY_RUN=1 "$ROOT/scripts/bench" 2>&1 | sed -n 's/^configure: .* -B \([^ ]*\) .*/\1/p')
asan_dir=$(FIRNA_DRY_RUN=1 "$ROOT/scripts/test" --asan 2>&1 | sed -n 's/^configure: .* -B \([^ ]*\) .*/\1/p')
tsan_dir=$(FIRNA_DRY_RUN=1 "$ROOT/scripts/test" --tsan 2>&1 | sed -n 's/^configure: .* -B \([^ ]*\) .*/\1/p')
for d in "$run_dir" "$test_dir" "$bench_dir" "$asan_dir" "$tsan_dir"; do
    [ -n "$d" ] || { echo "FAIL a script printed no build folder"; failures=$((failures + 1)); }
done
n=$(printf '%s\n%s\n%s\n%s\n%s\n' "$run_dir" "$test_dir" "$bench_dir" "$asan_dir" "$tsan_dir" | sort -u | wc -l)
[ "$n" -eq 5 ] || { echo "FAIL the scripts share build folders: $run_dir $test_dir $bench_dir $asan_dir $tsan_dir"; failures=$((failures + 1)); }
# check SCRIPT [--asan|--tsan] -- SETTING...: the preset the script configures with holds each setting.
check() {
    script="$1"; shift
    args=""
    case "$1" in --asan | --tsan) args="$1"; shift ;; esac
    [ "$1" = "--" ] && shift
    preset=$(FIRNA_DRY_RUN=1 "$ROOT/scripts/$script" $args 2>&1 | sed -n 's/^configure: cmake --preset \([^ ]*\) .*/\1/p')
    [ -n "$preset" ] || { echo "FAIL scripts/$script $args configures with no preset"; failures=$((failures + 1)); return; }
    settings=$(cd "$ROOT" && cmake --preset "$preset" -N 2>&1)
    for o in "$@"; do
        case "$settings" in *"$o"*) ;; *) echo "FAIL scripts/$script $args (preset $preset) does not set $o"; failures=$((failures + 1)) ;; esac
    done
}
check run -- 'FIRNA_BUILD_TESTS="OFF"' 'FIRNA_BUILD_BENCH="OFF"' 'FIRNA_SANITIZE="OFF"' 'CMAKE_BUILD_TYPE="Run"' 'FIRNA_UNITY="ON"'
check test -- 'FIRNA_BUILD_TESTS="ON"' 'FIRNA_BUILD_BENCH="OFF"' 'FIRNA_SANITIZE="OFF"' 'CMAKE_BUILD_TYPE="Check"'
check test --asan -- 'FIRNA_BUILD_TESTS="ON"' 'FIRNA_SANITIZE="ON"'
check test --tsan -- 'FIRNA_BUILD_TESTS="ON"' 'FIRNA_TSAN="ON"' 'FIRNA_SANITIZE="OFF"'
check bench -- 'FIRNA_BUILD_TESTS="OFF"' 'FIRNA_BUILD_BENCH="ON"' 'FIRNA_SANITIZE="OFF"' 'CMAKE_BUILD_TYPE="Release"'
if [ "$had_bench" = 0 ] && [ -e "$ROOT/build-bench" ]; then
    echo "FAIL a dry run of scripts/bench left $ROOT/build-bench behind"
    failures=$((failures + 1))
fi
grep -q -- '--no-tests=error' "$ROOT/scripts/test" || { echo "FAIL scripts/test passes when no test ran"; failures=$((failures + 1)); }
[ "$failures" -eq 0 ] && echo "the scripts keep their builds apart"
exit "$failures"
