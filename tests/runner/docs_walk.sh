#!/bin/sh
# The command lines the README's first session and docs/runner.md's walk show, played as they are
# written on a fresh data folder: every runner command there (an indented line, or a span in
# backticks whose first word is a command `help` lists) must work, in the order it is shown.
# Spans with a placeholder in capitals (wait N) are descriptions, not commands.
# Usage: docs_walk.sh FIRNAAPP SOURCE_DIR
set -u
APP="$1"
ROOT="$2"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
failures=0
# The command names, from the program's own help (its commands are listed as "  NAME ...").
"$APP" --help | sed -n 's/^  \([a-z][a-z-]*\)\( .*\)\{0,1\}$/\1/p' | sort -u >"$WORK/names"
[ -s "$WORK/names" ] || { echo "FAIL the program's help lists no command"; exit 1; }

# commands FILE HEADING [PARAGRAPH]: the runner commands of the section HEADING of FILE, one a
# line (with PARAGRAPH 1, of its first paragraph only).
commands() {
    awk -v heading="$2" -v paragraph="${3:-0}" '
        $0 == heading { inside = 1; started = 0; next }
        inside && /^## / { inside = 0 }
        inside && paragraph == 1 && started && /^$/ { inside = 0 }
        inside && !/^$/ { started = 1 }
        !inside { next }
        /^    / { line = substr($0, 5); if (line !~ /^scripts\//) print line; next }
        {
            rest = $0
            while (match(rest, /`[^`]+`/)) {
                print substr(rest, RSTART + 1, RLENGTH - 2)
                rest = substr(rest, RSTART + RLENGTH)
            }
        }' "$1" | while IFS= read -r line; do
        first="${line%% *}"
        grep -qxF -- "$first" "$WORK/names" || continue
        case " $line " in *" "[A-Z]" "* | *" "[A-Z][A-Z]*" "* | *"Ctrl-D"*) continue ;; esac
        printf '%s\n' "$line"
    done
}

# play NAME SCRIPT: plays the script in an empty folder of its own (pictures it draws land there):
# the files the docs name come from the program's own demo data, wherever it is run.
play() {
    dir="$WORK/$1"
    mkdir -p "$dir"
    if (cd "$dir" && "$APP" --data-dir "$dir/data" --script "$2" >"$dir/out" 2>"$dir/err" </dev/null); then
        echo "ok   $1 ($(wc -l <"$2") commands)"
    else
        echo "FAIL $1:"
        sed 's/^/  /' "$dir/err" | tail -n 20
        failures=$((failures + 1))
    fi
}

commands "$ROOT/README.md" "## A first session" >"$WORK/readme.txt"
grep -q '^tap 同意入队$' "$WORK/readme.txt" || { echo "FAIL the README's first session was not found whole"; failures=$((failures + 1)); }
play readme "$WORK/readme.txt"

# The walk signs in as the README shows, then follows its own lines.
sed -n '1,/^wait 2$/p' "$WORK/readme.txt" >"$WORK/walk.txt"
commands "$ROOT/docs/runner.md" "## A walk through the app" 1 >>"$WORK/walk.txt"
play walk "$WORK/walk.txt"

[ "$failures" -eq 0 ] && echo "every command line of the README and the runner's walk works"
exit "$failures"
