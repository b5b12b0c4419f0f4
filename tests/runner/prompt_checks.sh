#!/bin/sh
# The firna> prompt at a terminal (a pseudo-terminal from `script`), keys typed as a person types
# them, each once the program shows what came before: Tab completes a command and an identifier
# on screen, Ctrl-C drops the line being typed, and a second Ctrl-C on the empty line ends the
# run, as Ctrl-D does. Usage: prompt_checks.sh FIRNAAPP
set -u
APP="$1"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
if ! command -v script >/dev/null 2>&1 || ! script -qc "test -t 0" /dev/null </dev/null >/dev/null 2>&1; then
    echo "no pseudo-terminals here (script from util-linux): skipped"
    exit 0
fi
failures=0
T="$WORK/typescript"

# shown TEXT [COUNT]: waits (at most 60 s) until the terminal has shown TEXT COUNT times (1).
shown() {
    i=0
    while [ "$(grep -oF -- "$1" "$T" 2>/dev/null | wc -l)" -lt "${2:-1}" ]; do
        sleep 0.1
        i=$((i + 1))
        [ "$i" -lt 600 ] || { echo "FAIL the terminal never showed \"$1\" (${2:-1} times)" >&2; return 1; }
    done
}

# play NAME KEYS...: starts the program at a terminal and types the keys, one argument at a time,
# each after the prompt has come back once more; "=TEXT" waits for TEXT instead, and the keys
# after it go at once (a Ctrl-C while a line is being typed). The terminal's output is in $T.
play() {
    name="$1"
    shift
    rm -f "$T"
    {
        prompts=1 now=0
        for keys in "$@"; do
            case "$keys" in
            =*)
                shown "${keys#=}" || break
                now=1
                ;;
            *)
                if [ "$now" = 1 ]; then
                    now=0
                else
                    shown "firna> " "$prompts" || break
                    prompts=$((prompts + 1))
                fi
                printf "$keys"
                ;;
            esac
        done
        sleep 1
        # exec: a shell that stayed between script and the program (dash does) would take the
        # Ctrl-C meant for the program and end the run with 130.
    } | timeout 90 script -qfec "exec \"$APP\" --data-dir \"$WORK/data-$name\"" "$T" >/dev/null 2>&1
    status=$?
    if [ "$status" -ne 0 ]; then
        echo "FAIL $name: exit status $status (124: the run did not end)"
        sed 's/^/  /' "$T" | tail -n 20
        failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
}
# contains TEXT NAME: the terminal showed TEXT.
contains() {
    grep -qF -- "$1" "$T" || { echo "FAIL $2: the terminal did not show \"$1\""; sed 's/^/  /' "$T" | tail -n 20; failures=$((failures + 1)); }
}

# Tab: a command's name, then an identifier of the screen shown (the password field appears only
# once the password sign-in is open). Ctrl-C drops a half-typed line unrun; a second Ctrl-C ends.
play "tab and ctrl-c" 'scree\t\r' 'tap #ToPass\t\r' 'type #PassWo\tabc123\r' 'tap 没有这个' '=tap 没有这个' '\003' '\003'
contains "firna> screen " "tab completes a command"
contains "FNLoginVC" "the completed command ran"
contains "firna> tap #ToPasswordLogin " "tab completes an identifier on screen"
contains "firna> type #PassWordTF abc123" "tab completes an identifier that has just appeared"
contains "(Ctrl-C again or Ctrl-D ends the run)" "ctrl-c says how to end"
if grep -q "error: " "$T"; then
    echo "FAIL a line dropped with Ctrl-C ran, or a completed line failed:"
    grep "error" "$T" | sed 's/^/  /'
    failures=$((failures + 1))
fi

# Ctrl-D on an empty line ends the run as well.
play "ctrl-d" '\004'

[ "$failures" -eq 0 ] && echo "the prompt completes, drops and ends as it should"
exit "$failures"
