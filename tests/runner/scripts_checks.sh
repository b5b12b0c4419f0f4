#!/bin/sh
# Running, testing and benchmarking keep their builds apart: each script has a build folder of
# its own and passes every build setting it relies on, so one never changes another's build.
# Usage: scripts_checks.sh SOURCE_DIR
set -u
ROOT="$1"
unset FIRNA_BUILD_DIR
failures=0
run_dir=$(FIRNA_DRY_RUN=1 "$ROOT/scripts/run" 2>&1 | sed -n 's/^configure: .* -B \([^ ]*\) .*/\1/p')
test_dir=$(FIRNA_DRY_RUN=1 "$ROOT/scripts/test" 2>&1 | sed -n 's/^configure: .* -B \([^ ]*\) .*/\1/p')
bench_dir=$(FIRNA_DRY_RUN=1 "$ROOT/scripts/bench" 2>&1 | sed -n 's/^configure: .* -B \([^ ]*\) .*/\1/p')
asan_dir=$(FIRNA_DRY_RUN=1 "$ROOT/scripts/test" --asan 2>&1 | sed -n 's/^configure: .* -B \([^ ]*\) .*/\1/p')
for d in "$run_dir" "$test_dir" "$bench_dir" "$asan_dir"; do
    [ -n "$d" ] || { echo "FAIL a script printed no build folder"; failures=$((failures + 1)); }
done
n=$(printf '%s\n%s\n%s\n%s\n' "$run_dir" "$test_dir" "$bench_dir" "$asan_dir" | sort -u | wc -l)
[ "$n" -eq 4 ] || { echo "FAIL the scripts share build folders: $run_dir $test_dir $bench_dir $asan_dir"; failures=$((failures + 1)); }
check() { # SCRIPT OPTION...
    script="$1"; shift
    line=$(FIRNA_DRY_RUN=1 "$ROOT/scripts/$script" 2>&1 | grep '^configure:')
    for o in "$@"; do
        case "$line" in *"$o"*) ;; *) echo "FAIL scripts/$script does not pass $o"; failures=$((failures + 1)) ;; esac
    done
}
check run -DFIRNA_BUILD_TESTS=OFF -DFIRNA_BUILD_BENCH=OFF -DFIRNA_SANITIZE=OFF
check test -DFIRNA_BUILD_TESTS=ON -DFIRNA_BUILD_BENCH=OFF -DFIRNA_SANITIZE=OFF
check bench -DFIRNA_BUILD_TESTS=OFF -DFIRNA_BUILD_BENCH=ON -DFIRNA_SANITIZE=OFF
grep -q -- '--no-tests=error' "$ROOT/scripts/test" || { echo "FAIL scripts/test passes when no test ran"; failures=$((failures + 1)); }
[ "$failures" -eq 0 ] && echo "the scripts keep their builds apart"
exit "$failures"
