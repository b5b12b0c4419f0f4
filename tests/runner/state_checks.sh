#!/bin/sh
# The demo server's kept state through restarts on one data folder, as a user meets it: damage in
# one section or one log costs that part alone, is set aside (never deleted) and said on the
# terminal, in firna.log and on screen once; a bad state.json costs no section; a change a full
# disk cannot keep is answered "not saved" and never comes back, while reads are answered; a
# second program on the same state is refused; the program is not dumpable from its start; tight
# memory ends a start or a sign-in plainly, never with an abort. Usage: state_checks.sh FIRNAAPP
set -u
APP="$1"
WORK="$(mktemp -d)"
PID=""
trap '[ -n "$PID" ] && kill -9 "$PID" 2>/dev/null; rm -rf "$WORK"' EXIT
failures=0
fail() { echo "FAIL $1"; failures=$((failures + 1)); }
D="$WORK/data"
S="$D/demo-server"

# play NAME SCRIPT [DATA]: runs the app on the data folder with the script; it must end well.
play() {
    "$APP" --data-dir "${3:-$D}" --script "$2" >"$WORK/out" 2>"$WORK/err" </dev/null
    status=$?
    if [ "$status" -ne 0 ]; then
        fail "$1: exit status $status"
        sed 's/^/  err: /' "$WORK/err" | tail -n 20
        sed 's/^/  out: /' "$WORK/out" | tail -n 5
    else
        echo "ok   $1"
    fi
}
# has FILE TEXT NAME / hasnt FILE TEXT NAME
has() { grep -qF -- "$2" "$1" || { fail "$3: no \"$2\" in $1"; sed 's/^/  /' "$1" | tail -n 8; }; }
hasnt() { ! grep -qF -- "$2" "$1" || fail "$3: \"$2\" in $1"; }
# file SECTION [log]: the section's file (or log) that state.json names.
file() {
    entry="$(grep -o "\"$1\":{[^}]*}" "$S/state.json" | head -n 1)"
    if [ "${2:-}" = log ]; then
        printf '%s' "$entry" | grep -o '"log":"[^"]*"' | cut -d'"' -f4
    else
        printf '%s' "$entry" | grep -o '"file":"[^"]*"' | head -n 1 | cut -d'"' -f4
    fi
}
# kept TEXT: whether the kept sections hold TEXT (what was set aside not counted).
kept() { grep -rqF -- "$1" "$S/sections"; }
# flip PATH: one byte in the middle of the file changed.
flip() {
    size=$(wc -c <"$1")
    printf 'X' | dd of="$1" bs=1 seek=$((size / 2)) conv=notrunc 2>/dev/null
}

SIGN_IN='tap #ToPasswordLogin
type #phoneTF 13900001111
type #PassWordTF abc123
tap #LoginBtn
wait 2
'
OPEN_POST='tab 0
wait 1
scroll #CollectionView to 树林道探索
select 树林道探索
wait 1
'
# comment TEXT: a script that comments TEXT on the post (signed in already).
comment() { printf '%stype #commentTF %s\nenter #commentTF\nwait 1\n' "$OPEN_POST" "$1"; }
printf '%s' "$SIGN_IN" >"$WORK/sign-in.txt"
{ printf '%s' "$SIGN_IN"; comment 周末见; } >"$WORK/first.txt"
printf '%sscroll #commentTable to 周末见\nexpect 周末见\n' "$OPEN_POST" >"$WORK/shows.txt"
printf 'tab 0\nwait 1\n' >"$WORK/look.txt"

# A first run: signed in, a comment kept.
play "a first run comments" "$WORK/first.txt"
kept 周末见 || fail "the comment is not kept"

# One section damaged (the teams'): it alone is set aside; the comment is there; the user is told
# on the terminal, in the log and on screen, once.
teams="$(file teams)"
flip "$S/sections/$teams"
play "a damaged section" "$WORK/shows.txt"
has "$WORK/err" "warning: the demo's kept state in $S was damaged: teams (its file sections/$teams is damaged" "a damaged section"
has "$D/firna.log" "was damaged: teams" "a damaged section in the log"
has "$WORK/out" "toast: 演示服务器保存的数据有损坏：teams 已另存到 $S/set-aside/" "a damaged section on screen"
ls "$S"/set-aside/*/"$teams" >/dev/null 2>&1 || fail "the damaged teams' file is not in set-aside/"
play "the next start" "$WORK/shows.txt"
hasnt "$WORK/err" "was damaged" "the next start"
hasnt "$WORK/out" "toast: 演示服务器" "the next start"
ls "$S"/set-aside/*/"$teams" >/dev/null 2>&1 || fail "what was set aside was deleted"

# The comments' log: a line edited is found, it and what follows are set aside, the rest kept.
log="$(file circle-comments log)"
sed -i 's/周末见/周末見/' "$S/sections/$log"
play "an edited log line" "$WORK/look.txt"
has "$WORK/err" "circle-comments's log sections/$log (line 1 was changed; the lines before it are kept)" "an edited log line"
has "$WORK/out" "circle-comments log 已另存" "an edited log line on screen"
kept 周末見 && fail "the edited line came back"
grep -qF 周末見 "$S"/set-aside/*/"$log" 2>/dev/null || fail "the edited log is not set aside"

# The log missing: its comments are missed, and said.
printf '%s' "$(comment 周末见)" >"$WORK/again.txt"
play "a comment again" "$WORK/again.txt"
log="$(file circle-comments log)"
rm "$S/sections/$log"
play "a missing log" "$WORK/look.txt"
has "$WORK/err" "circle-comments's log sections/$log (it is missing (it held 1 line(s))" "a missing log"
has "$WORK/out" "toast: 演示服务器保存的数据有损坏：circle-comments log，" "a missing log on screen"

# A line twice (one comment shown twice with one id): found; the lines before it are kept, it
# and what follows set aside.
play "a comment once more" "$WORK/again.txt"
comment 好雪 >"$WORK/another.txt"
play "another comment" "$WORK/another.txt"
log="$(file circle-comments log)"
sed -i 1p "$S/sections/$log"
play "a repeated log line" "$WORK/shows.txt"
has "$WORK/err" "circle-comments's log sections/$log (line 2 repeats an earlier line; the lines before it are kept)" "a repeated log line"
[ "$(grep -o 周末见 "$S"/sections/* | wc -l)" -eq 1 ] || fail "the repeated comment is kept twice"
kept 好雪 && fail "a line after the repeated one came back"

# A bad state.json costs no section: they are found by their files.
printf '{ not json' >"$S/state.json"
play "a damaged state.json" "$WORK/shows.txt"
has "$WORK/err" "state.json (it is not JSON; the sections were found by their files)" "a damaged state.json"
play "the start after" "$WORK/shows.txt"
hasnt "$WORK/err" "was damaged" "the start after"
[ "$(ls "$S/set-aside" | wc -l)" -eq 4 ] || fail "each start that set something aside has a folder of its own: $(ls "$S/set-aside")"

# A second program on the same state is refused, with the data folder's lock file removed and
# through another data folder whose demo-server/ is a symlink to this one.
rm -f "$WORK/in" "$WORK/notes"
mkfifo "$WORK/in" "$WORK/notes"
"$APP" --data-dir "$D" --script - <"$WORK/in" >/dev/null 2>"$WORK/notes" &
PID=$!
exec 3>"$WORK/in" 4<"$WORK/notes"
while IFS= read -r line <&4; do
    case "$line" in "demo server at"*) break ;; esac
done
rm -f "$D/.firna-lock"
mkdir -p "$WORK/other"
ln -s "$S" "$WORK/other/demo-server"
for data in "$D" "$WORK/other"; do
    "$APP" --data-dir "$data" --script "$WORK/look.txt" >"$WORK/out" 2>"$WORK/err" </dev/null
    status=$?
    [ "$status" -eq 1 ] || fail "a second program on $data: exit status $status"
    has "$WORK/err" "is in use by another firnaApp" "a second program on $data"
done
exec 3>&-
cat <&4 >/dev/null
exec 4<&-
wait "$PID"
PID=""
play "the first program kept its state" "$WORK/shows.txt"

# Not dumpable from the start of main, with no demo server too: a process of the user cannot
# read its memory (its /proc files belong to root while it runs as another user).
# Run by root, the program runs as nobody with the right to read and search every folder (a
# capability that leaves a process as dumpable as it was), so that a clone under a folder closed
# to other users (root's home, a private temporary folder) is checked too; where that right cannot
# be given and nobody cannot reach the program, the check says so.
as=""
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null 2>&1; then
    as="setpriv --reuid=65534 --regid=65534 --clear-groups"
    reach="--inh-caps=+dac_read_search --ambient-caps=+dac_read_search"
    # shellcheck disable=SC2086
    if $as $reach "$APP" --version >/dev/null 2>&1; then
        as="$as $reach"
    elif ! $as test -x "$APP"; then
        echo "skip not dumpable: nobody cannot reach $APP (a folder above it is closed to other users)"
        as="skip"
    fi
fi
if [ "$as" != skip ] && { [ "$(id -u)" -ne 0 ] || [ -n "$as" ]; }; then
    [ -n "$as" ] && chmod 755 "$WORK"
    mkdir -p "$WORK/plain"
    chmod 777 "$WORK/plain"
    rm -f "$WORK/in" "$WORK/notes"
    mkfifo -m 666 "$WORK/in" "$WORK/notes"
    $as env HOME="$WORK/plain" "$APP" --data-dir "$WORK/plain" --server http://127.0.0.1:9 --script - <"$WORK/in" >/dev/null 2>"$WORK/notes" &
    PID=$!
    exec 3>"$WORK/in" 4<"$WORK/notes"
    IFS= read -r line <&4
    owner="$(stat -c %U "/proc/$PID/mem" 2>/dev/null)"
    [ "$owner" = root ] || fail "the program is dumpable: /proc/$PID/mem belongs to $owner ($line)"
    exec 3>&-
    cat <&4 >/dev/null
    exec 4<&-
    wait "$PID"
    PID=""
    echo "ok   not dumpable"
fi

# A full disk (a small file system of its own, when one can be mounted): a comment is answered
# "not saved" and never kept; reads are answered; once there is room, changes are kept again.
if unshare -rm true 2>/dev/null; then
    mkdir -p "$WORK/disk"
    { printf '%s' "$SIGN_IN"; comment 周末见; } >"$WORK/disk-first.txt"
    comment 满了 >"$WORK/full.txt"
    printf 'scroll #commentTable to 周末见\nexpect 周末见\n' >>"$WORK/full.txt"
    comment 有空了 >"$WORK/room.txt"
    unshare -rm sh -c '
        mount -t tmpfs -o size=24m tmpfs "$1/disk" || exit 3
        "$2" --data-dir "$1/disk/data" --script "$1/disk-first.txt" >"$1/disk.out" 2>"$1/disk.err" </dev/null || exit 4
        dd if=/dev/zero of="$1/disk/filler" bs=64k 2>/dev/null
        "$2" --data-dir "$1/disk/data" --script "$1/full.txt" >"$1/full.out" 2>"$1/full.err" </dev/null || exit 5
        rm "$1/disk/filler"
        "$2" --data-dir "$1/disk/data" --script "$1/room.txt" >"$1/room.out" 2>"$1/room.err" </dev/null || exit 6
        "$2" --data-dir "$1/disk/data" --script "$1/shows.txt" >"$1/after.out" 2>"$1/after.err" </dev/null || exit 7
        if grep -rqF 满了 "$1/disk/data/demo-server/sections"; then exit 8; fi
        grep -rqF 有空了 "$1/disk/data/demo-server/sections" || exit 9
    ' sh "$WORK" "$APP"
    status=$?
    if [ "$status" -ne 0 ]; then
        fail "a full disk: step $status"
        for f in disk full room after; do sed "s/^/  $f: /" "$WORK/$f.err" 2>/dev/null | tail -n 6; done
    else
        has "$WORK/full.out" "toast: 服务器未能保存，请稍后重试" "a full disk"
        echo "ok   a full disk"
    fi
fi

# Tight memory: a start and a sign-in under an address-space limit from 200 to 400 MB end well
# or say they cannot go on (status 1), never with an abort. A sanitised build (FIRNA_SANITIZED set)
# reserves its shadow memory's address space at its start, beyond any such limit: not there.
if [ -n "${FIRNA_SANITIZED:-}" ]; then
    echo "skip tight memory: a sanitised program's address space is its sanitizer's"
elif command -v prlimit >/dev/null 2>&1; then
    for mb in 200 225 250 275 300 325 350 375 400; do
        rm -rf "$WORK/tight"
        prlimit --as=$((mb * 1000000)) "$APP" --data-dir "$WORK/tight" --script "$WORK/sign-in.txt" >"$WORK/out" 2>"$WORK/err" </dev/null
        status=$?
        if [ "$status" -eq 1 ]; then
            grep -q "firnaApp: cannot go on: " "$WORK/err" || { fail "under $mb MB: status 1 without a cannot-go-on line"; tail -n 5 "$WORK/err"; }
        elif [ "$status" -ne 0 ]; then
            fail "under $mb MB: exit status $status"
            tail -n 5 "$WORK/err"
        fi
    done
    echo "ok   tight memory"
fi

[ "$failures" -eq 0 ] && echo "all kept-state checks passed"
exit "$failures"
