#!/bin/sh
# The command lines the README's first session and docs/runner.md show, played as they are
# written on a fresh data folder: every runner command there (an indented line, or a span in
# backticks whose first word is a command `help` lists) must work, in the order it is shown.
# A span that describes rather than shows a line is left out: one with a placeholder in capitals
# (`wait N`, `tap TEXT #2`, `shot FILE.png`), with the syntax of a synopsis (`[`, `|`, `…`), or a
# command alone that takes arguments (`type`).
# The README's session and the runner's walk are played whole; every other line of
# docs/runner.md is played in a scene of its own below, or is a line of one of the demo tours
# (whose tests play them whole, each line in its place); a line in none of them fails.
# Usage: docs_walk.sh FIRNAAPP SOURCE_DIR
set -u
APP="$1"
ROOT="$2"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
failures=0
# The command names, from the program's own help (its commands are listed as "  NAME ..."), and
# those whose synopsis begins with an argument ("  tap TEXT…").
"$APP" --help | sed -n 's/^  \([a-z][a-z-]*\)\( .*\)\{0,1\}$/\1/p' | sort -u >"$WORK/names"
[ -s "$WORK/names" ] || { echo "FAIL the program's help lists no command"; exit 1; }
"$APP" --help | sed -n 's/^  \([a-z][a-z-]*\) [A-Z].*/\1/p' | sort -u >"$WORK/needs-arguments"

# spans FILE HEADING [PARAGRAPH]: the indented lines and the spans in backticks of the section
# HEADING of FILE (every section when HEADING is empty; with PARAGRAPH 1, its first paragraph
# only), one a line; a paragraph's lines are joined first, so a span may break across them.
spans() {
    awk -v heading="$2" -v paragraph="${3:-0}" '
        function flush(    rest) {
            rest = text
            while (match(rest, /`[^`]+`/)) {
                print substr(rest, RSTART + 1, RLENGTH - 2)
                rest = substr(rest, RSTART + RLENGTH)
            }
            text = ""
        }
        /^```/ { flush(); fenced = !fenced; next }
        fenced { next }
        /^#/ { flush(); inside = (heading == "" || $0 == heading); started = 0; next }
        !inside { next }
        /^$/ { flush(); if (paragraph == 1 && started) inside = 0; next }
        { started = 1 }
        /^    / { flush(); line = substr($0, 5); if (line !~ /^scripts\//) print line; next }
        /^- / || /^\| / { flush() }
        { text = text " " $0 }
        END { flush() }' "$1"
}

# commands FILE HEADING [PARAGRAPH]: the runner lines among them (see the top).
commands() {
    spans "$@" | while IFS= read -r line; do
        first="${line%% *}"
        grep -qxF -- "$first" "$WORK/names" || continue
        case "$line" in *"["* | *"|"* | *"…"* | *"..."* | *"Ctrl-"*) continue ;; esac
        [ "$line" = "$first" ] && grep -qxF -- "$first" "$WORK/needs-arguments" && continue
        placeholder=0
        for word in $line; do
            case "$word" in [A-Z] | [A-Z][A-Z_0-9]* | [#@][A-Z]* | [A-Z][A-Z]*.[a-z]*)
                echo "$word" | grep -qE '^[#@]?[A-Z][A-Z_0-9]*(\.[a-z]+)?$' && placeholder=1 ;;
            esac
        done
        [ "$placeholder" = 1 ] && continue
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
sed -n '1,/^wait 2$/p' "$WORK/readme.txt" >"$WORK/signin.txt"
cp "$WORK/signin.txt" "$WORK/walk.txt"
commands "$ROOT/docs/runner.md" "## A walk through the app" 1 >>"$WORK/walk.txt"
play walk "$WORK/walk.txt"
cat "$WORK/walk.txt" >"$WORK/played"

# A scene's lines: "+ LINE" is the scene's own way on (a wait, a tap that opens the next screen);
# every other line is one docs/runner.md shows, and counts as played.
lines() {
    while IFS= read -r line; do
        case "$line" in
        "+ "*) printf '%s\n' "${line#+ }" ;;
        *) printf '%s\n' "$line"; printf '%s\n' "$line" >>"$WORK/played" ;;
        esac
    done
}
# scene NAME FROM: plays the lines on standard input after FROM: "entry" (the first screen of a
# fresh data folder) or "signin" (the README's sign-in).
scene() {
    case "$2" in
    entry) : >"$WORK/$1.txt" ;;
    signin) cp "$WORK/signin.txt" "$WORK/$1.txt" ;;
    esac
    lines >>"$WORK/$1.txt"
    play "$1" "$WORK/$1.txt"
}
# in_tour N: the lines on standard input are played in the demo tour after its line N, where
# their screen is; `tour` plays the tour with them once, up to the last of them (those before
# leave the app as the tour's next lines want it).
mkdir "$WORK/in-tour"
in_tour() {
    lines >>"$WORK/in-tour/$1"
}
tour() {
    last=$(ls "$WORK/in-tour" | sort -n | tail -n 1)
    awk -v dir="$WORK/in-tour" -v last="$last" '
        { print }
        { file = dir "/" NR; while ((getline line < file) > 0) print line; close(file) }
        NR == last { exit }' "$ROOT/tools/devserver/demo/tour.txt" >"$WORK/tour.txt"
    play tour "$WORK/tour.txt"
}

scene commands signin <<'LINES'
help
log on
gps off
im
requests
screen
quit
LINES
scene exit entry <<'LINES'
exit
LINES
scene quoted entry <<'LINES'
+ tap #ToPasswordLogin
type #phoneTF "139 0000 1111"
expect-not "139 0000 1111"
LINES
# The composer with a picture from the album (line 57 of the tour): co-creators chosen.
head -n 57 "$ROOT/tools/devserver/demo/tour.txt" >"$WORK/cocreators.txt"
lines >>"$WORK/cocreators.txt" <<'LINES'
tap #creationSwitch
tap 选择共创好友
wait 2
tap #selectFriend10000
tap 确定
LINES
play cocreators "$WORK/cocreators.txt"
# The helmet and the smart button are connected.
in_tour 182 <<'LINES'
press
release
LINES
# The members' map of the team page.
in_tour 322 <<'LINES'
pinch #mapView 2
LINES
# The coach's withdrawal asks WeChat (the tour is played up to here).
in_tour 682 <<'LINES'
+ wait 2
wechat cancel
+ wait 1
+ tap #withdrawButton
+ wait 2
wechat back
LINES
tour

# Every runner line of docs/runner.md is played: by the walk, a scene, or a demo tour.
cat "$ROOT/tools/devserver/demo/tour.txt" "$ROOT/tools/devserver/demo/talent-tour.txt" \
    "$ROOT/tools/devserver/demo/screens-tour.txt" >>"$WORK/played"
commands "$ROOT/docs/runner.md" "" | sort -u | while IFS= read -r line; do
    grep -qxF -- "$line" "$WORK/played" || echo "FAIL docs/runner.md shows \`$line\`, which no walk, scene or tour plays"
done >"$WORK/unplayed"
if [ -s "$WORK/unplayed" ]; then
    cat "$WORK/unplayed"
    failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] && echo "every command line of the README and of docs/runner.md works"
exit "$failures"
