#!/bin/sh
# `cmake --install` puts the program with its libraries, font setup and demo data: the installed
# program runs the demo tour from anywhere, never looks for a module or its demo data in the build
# or the sources it came from, and says what is missing when part of it is gone.
# Usage: installed_checks.sh WORK_DIR BUILD_DIR SOURCE_DIR
set -u
WORK="$1"
BUILD="$2"
ROOT="$3"
PREFIX="$WORK/prefix"
failures=0
fail() {
    echo "FAIL $*"
    failures=$((failures + 1))
}
rm -rf "$WORK"
cmake --install "$BUILD" --prefix "$PREFIX" >/dev/null || { echo "FAIL cmake --install"; exit 1; }
for file in share/firna/demo/tour.txt share/firna/demo/gpx/miraski-2015.gpx share/firna/demo/gpx/LICENSE.miraski-2015 \
    share/firna/fonts.conf lib/firna/libVistrel.so lib/firna/libfirna-platform.so lib/firna/libfirna-movie.so; do
    [ -f "$PREFIX/$file" ] || fail "no $file installed"
done
[ ! -e "$PREFIX/lib/libVistrel.so" ] || fail "the private libraries are installed in lib/"
[ -z "$(find "$PREFIX" -name '*.py')" ] || fail "the demo's drawing scripts are installed"
# No path into the sources' demo folder is built into the program.
if grep -qF "$ROOT/tools/devserver/demo" "$PREFIX/bin/firnaApp"; then
    fail "the installed program holds the path of the sources' demo folder"
fi

cd / || exit 1
if FIRNA_MODULES_DIR= "$PREFIX/bin/firnaApp" --data-dir "$WORK/data" --script "$ROOT/tools/devserver/demo/tour.txt" >/dev/null 2>"$WORK/err"; then
    grep -q "module: loaded $PREFIX/bin/../lib/firna/libfirna-movie.so" "$WORK/data/firna.log" || fail "the movie module was not loaded from beside the program"
else
    fail "the installed program's tour:"
    tail -n 20 "$WORK/err"
fi

# The README's track is the installed program's own, from any folder.
printf 'gps gpx/miraski-2015.gpx 100\n' | "$PREFIX/bin/firnaApp" --data-dir "$WORK/data1" --script - >"$WORK/out" 2>&1
grep -q "gps: replaying 564 points" "$WORK/out" || { fail "the installed program cannot replay the README's track:"; cat "$WORK/out"; }

# A module that is gone is said where it is needed.
rm "$PREFIX/lib/firna/libfirna-movie.so"
printf 'album video/ski.mov\n' | FIRNA_MODULES_DIR= "$PREFIX/bin/firnaApp" --data-dir "$WORK/data2" --script - >/dev/null 2>&1
grep -q 'firna-movie could not be loaded: libfirna-movie.so was not found beside the program' "$WORK/data2/firna.log" ||
    fail "a missing module is not said"

# Demo data that is gone is said at start, with where it should be; the sources' is never used.
mv "$PREFIX/share/firna/demo" "$PREFIX/share/firna/demo-away"
printf 'screen\n' >"$WORK/screen.txt"
if env -u FIRNA_DEMO_DIR "$PREFIX/bin/firnaApp" --data-dir "$WORK/data3" --script "$WORK/screen.txt" >/dev/null 2>"$WORK/err"; then
    fail "the installed program ran without its demo data"
fi
grep -qF "firnaApp: the demo data is missing: there is no folder $PREFIX/bin/../share/firna/demo" "$WORK/err" ||
    { fail "missing demo data is not said:"; cat "$WORK/err"; }

[ "$failures" -eq 0 ] && echo "the installed program uses only what is installed"
exit "$failures"
