#!/bin/sh
# The program as a user starts it: exit status and messages on the timer screens, with bad data
# folders and bad scripts, and when a script fails. Usage: program_checks.sh FIRNAAPP
set -u
APP="$1"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
failures=0

# expect STATUS NAME -- command...: runs it, keeps its output in $WORK/out and $WORK/err.
expect() {
    want="$1"; name="$2"; shift 3
    "$@" >"$WORK/out" 2>"$WORK/err" </dev/null
    got=$?
    if [ "$got" -ne "$want" ]; then
        echo "FAIL $name: exit status $got, wanted $want"
        sed 's/^/  err: /' "$WORK/err" | tail -n 20
        failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
}
# contains FILE TEXT NAME
contains() {
    if ! grep -qF -- "$2" "$1"; then
        echo "FAIL $3: no \"$2\" in $(basename "$1")"
        sed 's/^/  /' "$1" | tail -n 20
        failures=$((failures + 1))
    fi
}

# Ending on a screen whose countdown timer runs: quit, the end of the script, end of input.
printf 'type #phoneTF 13900001111\ntap #LoginBtn\nwait 1\nexpect 重新发送\nexpect-class FNVerificationCodeVC\n' >"$WORK/code.txt"
expect 0 "end of script on the SMS-code screen" -- "$APP" --data-dir "$WORK/d1" --script "$WORK/code.txt"
printf 'type #phoneTF 13900001111\ntap #LoginBtn\nwait 1\nquit\nscreen\n' >"$WORK/quit.txt"
expect 0 "quit on the SMS-code screen" -- "$APP" --data-dir "$WORK/d2" --script "$WORK/quit.txt"
expect 0 "end of standard input on the SMS-code screen" -- sh -c "\"$APP\" --data-dir \"$WORK/d3\" --script - <\"$WORK/code.txt\""
printf 'tap 注册账号\ntype #Phone 13900001111\ntap 发送验证码\nwait 1\nexpect 58s\n' >"$WORK/register.txt"
expect 0 "end of script on the registration screen" -- "$APP" --data-dir "$WORK/d4" --script "$WORK/register.txt"

# A data folder that is a file, or cannot be written, is refused at once with a reason.
: >"$WORK/plainfile"
expect 1 "data folder is a file" -- "$APP" --data-dir "$WORK/plainfile" --script "$WORK/code.txt"
contains "$WORK/err" "is not a folder" "data folder is a file"
expect 1 "data folder cannot be written" -- "$APP" --data-dir /proc --script "$WORK/code.txt"
contains "$WORK/err" "cannot be written" "data folder cannot be written"
expect 1 "data folder under a file" -- "$APP" --data-dir "$WORK/plainfile/sub" --script "$WORK/code.txt"
contains "$WORK/err" "cannot be" "data folder under a file"

# Pictures: shot writes a PNG of the phone's 750 × 1334 pixels, --shots one per `screen`; a shots
# folder that cannot be written is refused at once; --window without a desktop says so.
printf 'expect 验证码登录\n' >"$WORK/entry.txt"
printf 'shot %s\nscreen\ntap #ToPasswordLogin\nscreen\n' "$WORK/entry.png" >"$WORK/shots.txt"
expect 0 "pictures of the screen" -- "$APP" --data-dir "$WORK/d8" --shots "$WORK/shots" --script "$WORK/shots.txt"
contains "$WORK/out" "picture: $WORK/entry.png (750 x 1334 pixels)" "pictures of the screen"
for picture in "$WORK/entry.png" "$WORK/shots/01-FNLoginVC.png" "$WORK/shots/02-FNLoginVC.png"; do
    head -c 8 "$picture" 2>/dev/null | grep -q PNG || { echo "FAIL no PNG picture at $picture"; failures=$((failures + 1)); }
done
printf 'shot picture.jpg\n' >"$WORK/badshot.txt"
expect 1 "shot of a name that is not .png" -- "$APP" --data-dir "$WORK/d8" --script "$WORK/badshot.txt"
expect 1 "shots folder under a file" -- "$APP" --data-dir "$WORK/d8" --shots "$WORK/plainfile/sub" --script "$WORK/entry.txt"
contains "$WORK/err" "--shots: the pictures' folder $WORK/plainfile/sub cannot be" "shots folder under a file"
# A desktop driver asked for by name (SDL_VIDEODRIVER) without its desktop is refused the same way;
# each refusal comes before anything starts.
for driver in "" x11 wayland x11,wayland; do
    expect 1 "window without a desktop (SDL_VIDEODRIVER=$driver)" -- env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER="$driver" "$APP" --data-dir "$WORK/d8" --window --script "$WORK/entry.txt"
    contains "$WORK/err" "no desktop to open a window on" "window without a desktop (SDL_VIDEODRIVER=$driver)"
    if grep -q "demo server at" "$WORK/err"; then
        echo "FAIL window without a desktop (SDL_VIDEODRIVER=$driver): the demo server started before the refusal"
        failures=$((failures + 1))
    fi
done
# A driver that draws in memory only shows nobody the window: refused at once too, with why, even
# with a desktop there (the window would otherwise wait for ever for a person who cannot see it).
for driver in dummy offscreen OFFSCREEN x11,offscreen; do
    expect 1 "window on a driver nobody sees (SDL_VIDEODRIVER=$driver)" -- env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER="$driver" timeout 60 "$APP" --data-dir "$WORK/d8" --window --script "$WORK/entry.txt"
    contains "$WORK/err" "no window a person can see: SDL_VIDEODRIVER=$driver draws the window in memory only" "window on a driver nobody sees (SDL_VIDEODRIVER=$driver)"
    if grep -q "demo server at" "$WORK/err"; then
        echo "FAIL window on a driver nobody sees (SDL_VIDEODRIVER=$driver): the demo server started before the refusal"
        failures=$((failures + 1))
    fi
done
expect 1 "window on a driver nobody sees, with a desktop" -- env DISPLAY=:99 SDL_VIDEODRIVER=offscreen,x11 timeout 60 "$APP" --data-dir "$WORK/d8" --window --script "$WORK/entry.txt"
contains "$WORK/err" "no window a person can see" "window on a driver nobody sees, with a desktop"
# After the script, the window takes commands from standard input even when it is a pipe: quit
# ends the run (the time-out only bounds a run that would not end). A virtual display stands in
# for the desktop.
expect 0 "window, script and quit on a pipe" -- sh -c "printf 'expect 验证码登录\\nquit\\n' | env -u SDL_VIDEODRIVER timeout 60 xvfb-run -a \"$APP\" --data-dir \"$WORK/d8\" --window --script \"$WORK/entry.txt\""

# A damaged data folder: the app starts, says what it found and leaves the user's files alone.
mkdir -p "$WORK/d7/UserDefaults.json"
printf '{"firna.session":' >"$WORK/d7/Keychain.json"
printf 'expect 验证码登录\n' >"$WORK/entry.txt"
expect 0 "damaged data folder" -- "$APP" --data-dir "$WORK/d7" --script "$WORK/entry.txt"
contains "$WORK/err" "warning: UserDefaults.json cannot be read" "damaged data folder"
contains "$WORK/err" "warning: Keychain.json was damaged; kept as $WORK/d7/Keychain.json.unreadable" "damaged data folder"
[ -d "$WORK/d7/UserDefaults.json" ] || { echo "FAIL the folder in the settings file's place was replaced"; failures=$((failures + 1)); }

# A script that is a folder or missing is an error, not an empty run.
expect 2 "script is a folder" -- "$APP" --data-dir "$WORK/d5" --script "$WORK"
contains "$WORK/err" "is a folder" "script is a folder"
expect 2 "script is missing" -- "$APP" --data-dir "$WORK/d5" --script "$WORK/none.txt"
contains "$WORK/err" "cannot read the script" "script is missing"

# A failing script says where and why.
printf 'screen\nexpect 没有这个字\n' >"$WORK/failing.txt"
expect 1 "failing script" -- "$APP" --data-dir "$WORK/d6" --script "$WORK/failing.txt"
contains "$WORK/err" "the script stopped at line 2: expect 没有这个字" "failing script"
contains "$WORK/err" "error: expected \"没有这个字\" on screen" "failing script"

# The app's log goes to its file, not between the screens.
# The program's own notes go to standard error: standard output holds what the commands print.
contains "$WORK/err" "app log: $WORK/d6/firna.log" "log in the data folder"
contains "$WORK/err" "demo server at http://127.0.0.1:" "notes on standard error"
if grep -qE "^(app log|demo server at|app server at)" "$WORK/out"; then
    echo "FAIL the program's notes reached standard output"
    failures=$((failures + 1))
fi
if grep -q "基础参数" "$WORK/out" "$WORK/err"; then
    echo "FAIL the app's log reached the terminal"
    failures=$((failures + 1))
fi
[ -s "$WORK/d6/firna.log" ] || { echo "FAIL the log file is empty"; failures=$((failures + 1)); }

# same FILE TEXT NAME: FILE holds exactly TEXT.
same() {
    if [ "$(cat "$1")" != "$2" ]; then
        echo "FAIL $3: $(basename "$1") is not as it should be:"
        sed 's/^/  got: /' "$1"
        printf '%s\n' "$2" | sed 's/^/  wanted: /'
        failures=$((failures + 1))
    fi
}

# Options: --version, a value joined with "=", --help listing them.
expect 0 "version" -- "$APP" --version
grep -qE '^firnaApp [0-9]+\.[0-9]+\.[0-9]+ \(commit [0-9a-f]{12}(-modified)?\)$' "$WORK/out" || { echo "FAIL version: $(cat "$WORK/out")"; failures=$((failures + 1)); }
expect 0 "a joined option value" -- "$APP" --data-dir="$WORK/d9" --server=http://127.0.0.1:9 --script "$WORK/entry.txt"
contains "$WORK/err" "app server at http://127.0.0.1:9" "a joined option value"
contains "$WORK/err" "the app server at http://127.0.0.1:9 refused the connection on port 9" "a refused server"
expect 2 "a joined bad value" -- "$APP" --server=ftp://host
contains "$WORK/err" "--server takes an address beginning with http:// or https://" "a joined bad value"
# A usage error is one line that points at --help, never the whole help.
expect 2 "a stray argument" -- "$APP" --quiet stray
same "$WORK/err" "firnaApp: unexpected argument: stray (the program takes options only); see firnaApp --help" "a stray argument"
expect 2 "an unknown option" -- "$APP" --loud
same "$WORK/err" "firnaApp: unknown option: --loud; see firnaApp --help" "an unknown option"
expect 0 "help" -- "$APP" --help
contains "$WORK/out" "--version" "help"

# The quiet tour: a line per stop with its screen and checks, and the summary; a failure says
# where the tour stopped.
# A check made after acting on a stop's screen is said on a line of the screen it tested.
printf 'screen\nexpect 验证码登录\nexpect-class FNLoginVC\ntap #ToPasswordLogin\nrequests\nexpect-class FNLoginVC\nscreen\n' >"$WORK/tour.txt"
expect 0 "quiet tour" -- "$APP" --data-dir "$WORK/d10" --quiet --shots "$WORK/quiet-shots" --script "$WORK/tour.txt"
same "$WORK/out" "stop 01 FNLoginVC: expect 验证码登录; expect-class FNLoginVC
stop -- FNLoginVC: expect-class FNLoginVC
stop 02 FNLoginVC
tour: 2 stops, 2 pictures in $WORK/quiet-shots, all checks passed" "quiet tour"
expect 1 "quiet tour that fails" -- "$APP" --data-dir "$WORK/d10" --quiet --script "$WORK/failing.txt"
same "$WORK/out" "stop 01 FNLoginVC
tour: stopped at line 2 after 1 stop" "quiet tour that fails"
contains "$WORK/err" "error: expected \"没有这个字\" on screen" "quiet tour that fails"

# Without a data folder, files go where XDG says: the data, the log (state) and the caches.
mkdir -p "$WORK/home"
expect 0 "XDG folders" -- env -u XDG_DATA_HOME -u XDG_STATE_HOME -u XDG_CACHE_HOME -u FIRNA_DATA_DIR HOME="$WORK/home" "$APP" --script "$WORK/entry.txt"
contains "$WORK/err" "app log: $WORK/home/.local/state/firna/firna.log" "XDG folders"
[ -f "$WORK/home/.local/share/firna/UserDefaults.json" ] || { echo "FAIL XDG folders: no data in ~/.local/share/firna"; failures=$((failures + 1)); }
expect 0 "XDG folders named" -- env -u FIRNA_DATA_DIR XDG_DATA_HOME="$WORK/xd" XDG_STATE_HOME="$WORK/xs" HOME="$WORK/home" "$APP" --script "$WORK/entry.txt"
contains "$WORK/err" "app log: $WORK/xs/firna/firna.log" "XDG folders named"

# At a terminal (a pseudo-terminal from `script`): the prompt with line editing keeps a history
# in the data folder across runs.
if command -v script >/dev/null 2>&1 && script -qc "test -t 0" /dev/null </dev/null >/dev/null 2>&1; then
    printf 'screen\nquit\n' | script -qc "\"$APP\" --data-dir \"$WORK/d8\"" /dev/null >/dev/null 2>&1
    printf 'wait 1\nquit\n' | script -qc "\"$APP\" --data-dir \"$WORK/d8\"" /dev/null >"$WORK/out" 2>&1
    contains "$WORK/out" "firna>" "prompt at a terminal"
    contains "$WORK/d8/runner_history" "screen" "history kept across runs"
    contains "$WORK/d8/runner_history" "wait 1" "history kept across runs"
fi

[ "$failures" -eq 0 ] && echo "all program checks passed"
exit "$failures"
