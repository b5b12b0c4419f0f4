#!/bin/sh
# A ski day survives the app: a recording killed (SIGKILL) after its fixes were written goes up
# at the next start with those fixes; when that upload fails, it waits for the start after.
# Usage: journal_checks.sh FIRNAAPP GPX
set -u
APP="$1"
GPX="$2"
WORK="$(mktemp -d)"
PID=""
trap '[ -n "$PID" ] && kill -9 "$PID" 2>/dev/null; [ -n "${KEEP:-}" ] || rm -rf "$WORK"' EXIT
failures=0
fail() { echo "FAIL $1"; failures=$((failures + 1)); }

# record DIR: signs in, starts a recording, replays the GPX track and kills the app once the
# journal holds the fixes.
record() {
    dir="$1"
    rm -f "$WORK/in"
    mkfifo "$WORK/in"
    "$APP" --data-dir "$dir" --script - <"$WORK/in" >"$WORK/record.out" 2>&1 &
    PID=$!
    exec 3>"$WORK/in"
    printf 'tap #ToPasswordLogin\ntype #phoneTF 13900001111\ntype #PassWordTF abc123\ntap #LoginBtn\nwait 2\n' >&3
    printf 'tab 2\nwait 1\ntap 开始滑雪\nwait 1\ngps %s 100\nwait 31\n' "$GPX" >&3
    tries=0
    while [ "$(cat "$dir"/recordings/*.jsonl 2>/dev/null | grep -c '"k":"fix"')" -lt 300 ]; do
        tries=$((tries + 1))
        if [ $tries -gt 240 ] || ! kill -0 "$PID" 2>/dev/null; then
            fail "the journal of $dir never held the replayed fixes"
            sed 's/^/  /' "$WORK/record.out" | tail -n 20
            break
        fi
        sleep 0.5
    done
    kill -9 "$PID" 2>/dev/null
    wait "$PID" 2>/dev/null
    PID=""
    exec 3>&-
}

journals() { ls "$1"/recordings/*.jsonl 2>/dev/null | wc -l; }

# Killed, then started again: the session is uploaded with the journal's points, and the journal goes.
record "$WORK/d1"
[ "$(journals "$WORK/d1")" -eq 1 ] || fail "a killed recording left no journal"
printf 'wait 2\nrequests --full\n' >"$WORK/next.txt"
"$APP" --data-dir "$WORK/d1" --script "$WORK/next.txt" >"$WORK/next.out" 2>&1 || fail "the next start failed"
grep -q 'POST /app/userSkiingRecord/insert' "$WORK/next.out" || { fail "the next start did not upload the session"; tail -n 20 "$WORK/next.out"; }
grep -q '"number":1' "$WORK/next.out" || fail "the upload does not carry the replayed run"
[ "$(journals "$WORK/d1")" -eq 0 ] || fail "the journal stayed after the server took the session"

# Killed, then started against a server that is not there: kept and said; the start after sends it.
record "$WORK/d2"
printf 'wait 2\n' >"$WORK/down.txt"
"$APP" --data-dir "$WORK/d2" --server http://127.0.0.1:9 --script "$WORK/down.txt" >"$WORK/down.out" 2>&1
grep -q 'kept for the next start' "$WORK/d2/firna.log" || fail "a failed upload is not said"
[ "$(journals "$WORK/d2")" -eq 1 ] || fail "a failed upload lost the journal"
"$APP" --data-dir "$WORK/d2" --script "$WORK/next.txt" >"$WORK/again.out" 2>&1 || fail "the start after failed"
grep -q 'POST /app/userSkiingRecord/insert' "$WORK/again.out" || fail "the start after did not upload the kept session"
[ "$(journals "$WORK/d2")" -eq 0 ] || fail "the journal stayed after the second try was taken"

if [ $failures -ne 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "all journal checks passed"
