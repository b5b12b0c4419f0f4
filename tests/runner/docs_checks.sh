#!/bin/sh
# The docs' claims that can go stale, checked against what they describe: the option synopsis
# against the program's own, the command table against `help`, the label table against ctest's
# labels, the folders' entries against the folders, the rule that every source is named in a
# CMake list against the tree, the sign-in rule and passwords the README gives against the app,
# the labels of the tests that tap a screen's texts against the guard docs/building.md names, and
# the test build's size against the build folder. (The README's picture: test_tours.)
# Usage: docs_checks.sh FIRNAAPP SOURCE_DIR BUILD_DIR
set -u
APP="$1"
ROOT="$2"
BUILD="$3"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
failures=0
fail() {
    echo "FAIL $*"
    failures=$((failures + 1))
}

# The synopsis in docs/settings.md is the program's, line by line.
"$APP" --help >"$WORK/help"
sed -n '1,/^  --/p' "$WORK/help" | sed '$d' >"$WORK/synopsis"
[ -s "$WORK/synopsis" ] || fail "the program's --help has no synopsis"
while IFS= read -r line; do
    grep -qxF -- "    $line" "$ROOT/docs/settings.md" || fail "docs/settings.md lacks the synopsis line: $line"
done <"$WORK/synopsis"

# docs/runner.md's command table lists every command `help` lists, and only those.
sed -n 's/^  \([a-z][a-z-]*\)\( .*\)\{0,1\}$/\1/p' "$WORK/help" | sort -u >"$WORK/commands"
sed -n 's/^| `\([a-z][a-z-]*\)[ `].*/\1/p' "$ROOT/docs/runner.md" | sort -u >"$WORK/table"
# A row may name a second command after " / " or in parentheses (`hold TARGET` / `lift`, `quit` (`exit` ...).
sed -n 's/^| `[^|]*` \/ `\([a-z][a-z-]*\)[ `].*/\1/p; s/^| `[a-z]*` (`\([a-z][a-z-]*\)`.*/\1/p' "$ROOT/docs/runner.md" >>"$WORK/table"
sort -u -o "$WORK/table" "$WORK/table"
comm -23 "$WORK/commands" "$WORK/table" | while read -r name; do echo "FAIL docs/runner.md's command table lacks \`$name\`"; done >"$WORK/missing"
comm -13 "$WORK/commands" "$WORK/table" | while read -r name; do echo "FAIL docs/runner.md's command table has \`$name\`, which help does not list"; done >>"$WORK/missing"
if [ -s "$WORK/missing" ]; then
    cat "$WORK/missing"
    failures=$((failures + 1))
fi

# docs/building.md's label table is ctest's list of labels.
(cd "$BUILD" && ctest --print-labels) | sed -n 's/^  \([^ ]*\)$/\1/p' | sort >"$WORK/labels"
[ -s "$WORK/labels" ] || fail "ctest --print-labels gives no label"
awk '/^\| label \| tests \|$/ { inside = 1; next } inside && !/^\|/ { inside = 0 } inside' "$ROOT/docs/building.md" |
    sed -n 's/^| `\([^`]*\)` |.*/\1/p' | sort >"$WORK/documented"
if ! cmp -s "$WORK/labels" "$WORK/documented"; then
    fail "docs/building.md's label table is not ctest --print-labels (< ctest, > the table):"
    diff "$WORK/labels" "$WORK/documented" | grep '^[<>]' | sed 's/^/  /'
fi

# Every test that taps a screen's text (`tap TEXT` in a script, tap("TEXT") through the
# driver) carries the label of that screen's folder or `tour`, so the guard docs/building.md gives
# for a change to a screen's texts (`scripts/test -L 'FOLDER|tour'`) runs it. A screen's text is a
# string literal of firna/ or vistrel/; its folder's label is the deepest folder of its path that
# is a label. A test's sources: its program's (compile_commands.json, unity batches opened), or the
# scripts and script files its command names, and the script files those shell scripts play from
# the source folder they are given (`--script "$ROOT/tools/devserver/demo/tour.txt"`), so a
# shell-driven test that plays a tour is held to the tour's taps.
# named_files LIST: the script files that the shell scripts of LIST play from the source folder
# they are handed as ROOT (`--script "$ROOT/…txt"` outside comments), with the path made whole.
named_files() {
    grep -E '\.sh$' "$1" | while read -r script; do
        [ -f "$script" ] && grep -v "^ *#" "$script" | grep -oE -- '--script +"?\$\{?ROOT\}?/[A-Za-z0-9_./-]+\.txt' | sed -E "s|^--script +\"?\\\$\{?ROOT\}?/|$ROOT/|"
    done
}
(cd "$BUILD" && ctest -N -V) 2>/dev/null | awk '
    /^[0-9]+: Test command: / { sub(/^[0-9]+: Test command: /, ""); command = $0; next }
    /^Labels: / { sub(/^Labels: /, ""); labels = $0; next }
    /^ *Test +#[0-9]+: / { sub(/^ *Test +#[0-9]+: /, ""); print $0 "\t" labels "\t" command; labels = ""; command = "" }
' >"$WORK/tests"
[ -s "$WORK/tests" ] || fail "ctest -N -V lists no test"
# TARGET<tab>SOURCE for every compiled source of the build.
awk '
    /"command": / { target = ""; if (match($0, /-o [^ ]*CMakeFiles\/[^\/ ]*\.dir\//)) { target = substr($0, RSTART, RLENGTH); sub(/\.dir\/$/, "", target); sub(/.*CMakeFiles\//, "", target) } }
    /"file": / && target != "" { file = $0; sub(/^ *"file": "/, "", file); sub(/"$/, "", file); print target "\t" file }
' "$BUILD/compile_commands.json" | while IFS="$(printf '\t')" read -r target file; do
    case "$file" in
    */Unity/unity_*) sed -n 's/^#include "\(.*\)"$/\1/p' "$file" | sed "s|^|$target	|" ;;
    *) printf '%s\t%s\n' "$target" "$file" ;;
    esac
done >"$WORK/target-sources"
: >"$WORK/taps"
while IFS="$(printf '\t')" read -r name labels command; do
    program=$(echo "$command" | awk '{ print $1 }')
    program=$(basename "$program")
    {
        awk -F '\t' -v t="$program" '$1 == t { print $2 }' "$WORK/target-sources"
        echo "$command" | tr ' ' '\n' | tr -d '"' | grep -E '\.(sh|txt)$' | grep -F "$ROOT/" >"$WORK/named"
        cat "$WORK/named"
        named_files "$WORK/named"
    } | sort -u | while read -r source; do
        [ -f "$source" ] && cat "$source"
    done >"$WORK/test-text"
    {
        # tap("TEXT") through the driver, and `tap TEXT` (select, hold) in scripts and the
        # scripts written out in C++ strings; a target of `#id` or `@n` is no text.
        grep -oE '\b(tap|hold|select)\("[^"#@\\][^"\\]*"' "$WORK/test-text" | sed 's/^[a-z]*("\(.*\)"$/\1/'
        grep -oE '(^|\\n|"|'"'"')(tap|hold|select) +[^#@\\"'"'"' ][^\\"'"'"']*' "$WORK/test-text" | sed -E 's/^(\\n|"|'"'"')?(tap|hold|select) +//'
    } | sed -E 's/ #[0-9]+$//' | LC_ALL=C grep '[^ -~]' | sort -u >"$WORK/test-taps"
    sed -E 's/\b(tap|hold|select)\("[^"]*"//g' "$WORK/test-text" | grep -oE '"[^"\\]+"' | sort -u >"$WORK/test-literals"
    while IFS= read -r text; do
        grep -qxF "\"$text\"" "$WORK/test-literals" || printf '%s\t%s\t%s\n' "$name" "$labels" "$text"
    done <"$WORK/test-taps"
done <"$WORK/tests" >>"$WORK/taps"
(ctest_labels=$(cat "$WORK/labels" | tr '\n' ' ')
 cd "$ROOT" && grep -rHoE '"[^"\\]+"' firna vistrel --include='*.cpp' --include='*.h' | awk -v labels="$ctest_labels" '
    BEGIN { n = split(labels, l, " "); for (i = 1; i <= n; i++) if (l[i] != "firna") known[l[i]] = 1 }
    {
        colon = index($0, ":"); path = substr($0, 1, colon - 1); text = substr($0, colon + 2); sub(/"$/, "", text)
        m = split(path, part, "/"); label = ""
        for (i = m - 1; i >= 1; i--) if (part[i] in known) { label = part[i]; break }
        if (label == "") label = part[1]
        print text "\t" label "\t" path
    }') >"$WORK/screen-texts"
(cd "$ROOT" && grep -rhoE '"[^"\\]+"' platform --include='*.cpp' --include='*.h' | sed 's/^"//; s/"$//' | sort -u) >"$WORK/platform-texts"
awk -F '\t' '
    FILENAME == ARGV[1] { common[$0] = 1; next }
    FILENAME == ARGV[2] { if ($1 in common) next; if (!(($1, $2) in seen)) { seen[$1, $2] = 1; screens[$1] = screens[$1] " " $2; where[$1] = $3 }; next }
    ($3 in screens) {
        n = split($2, have, " "); carried = ""
        for (i = 1; i <= n; i++) carried = carried " " have[i] " "
        if (index(carried, " tour ")) next
        m = split(screens[$3], want, " "); ok = 0
        for (i = 1; i <= m; i++) if (index(carried, " " want[i] " ")) ok = 1
        if (!ok) printf "FAIL %s taps %s, a text of %s (label%s), without that label or tour\n", $1, $3, where[$3], screens[$3]
    }' "$WORK/platform-texts" "$WORK/screen-texts" "$WORK/taps" >"$WORK/unguarded"
if [ -s "$WORK/unguarded" ]; then
    cat "$WORK/unguarded"
    failures=$((failures + 1))
fi

# docs/architecture.md's folder map names every script, every page of docs/ and docs/images/.
entry() { # FOLDER: the text of the folder's entry in the map
    awk -v folder="$1" 'index($0, folder) == 1 { inside = 1; print; next } inside && /^  / { print; next } { inside = 0 }' "$ROOT/docs/architecture.md"
}
entry "scripts/" >"$WORK/scripts"
for file in "$ROOT"/scripts/* "$ROOT"/scripts/lib/*; do
    name="$(basename "$file")"
    grep -qw -- "$name" "$WORK/scripts" || fail "docs/architecture.md's scripts/ entry does not name $name"
done
entry "docs/" >"$WORK/docs"
for file in "$ROOT"/docs/*.md; do
    name="$(basename "$file" .md)"
    [ "$name" = architecture ] && continue # "this page"
    grep -qw -- "$name" "$WORK/docs" || fail "docs/architecture.md's docs/ entry does not name $name"
done
for file in "$ROOT"/docs/images/*; do
    grep -qF -- "$(basename "$file")" "$WORK/docs" || fail "docs/architecture.md's docs/ entry does not name images/$(basename "$file")"
done

# Every source file is named in a CMake list (no pattern finds sources), as docs/architecture.md
# says; a fuzz target's file (fuzz/FuzzName.cpp) by its target's name in fuzz/CMakeLists.txt.
(cd "$ROOT" && find . -name '*.cmake' -o -name CMakeLists.txt | grep -v '^./build' | xargs cat) >"$WORK/lists"
targets=$(sed -n 's/^foreach(target \(.*\))$/\1/p' "$ROOT/fuzz/CMakeLists.txt")
(cd "$ROOT" && find platform firna tools vistrel tests bench fuzz -name '*.cpp' ! -path 'tests/layering/fixture/*') | while read -r source; do
    name="$(basename "$source")"
    grep -qF -- "$name" "$WORK/lists" && continue
    case "$source" in
    fuzz/Fuzz*.cpp)
        target=$(echo "${name#Fuzz}" | sed 's/\.cpp$//' | tr 'A-Z' 'a-z')
        case " $targets " in *" $target "*) continue ;; esac
        ;;
    esac
    echo "FAIL $source is named in no sources.cmake or CMakeLists.txt"
done >"$WORK/unlisted"
if [ -s "$WORK/unlisted" ]; then
    cat "$WORK/unlisted"
    failures=$((failures + 1))
fi
grep -qF "lists its sources by name" "$ROOT/docs/architecture.md" || fail "docs/architecture.md no longer says how sources are listed"

# scripts/run's note before a first build gives the README's figure with its cores.
figure=$(tr '\n' ' ' <"$ROOT/README.md" | sed -n 's/.*the first `scripts\/run` took \([^ ]* minutes\) ([^)]*) on \([a-z]* cores\).*/\1 on \2/p')
[ -n "$figure" ] || fail "the README no longer says how long the first scripts/run took on how many cores"
grep -qF "a first build took $figure" "$ROOT/scripts/run" || fail "scripts/run does not give the README's first-build figure ($figure)"

# docs/runner.md's summary of the demo tour counts its stops (each `screen` of tour.txt).
stops=$(grep -c '^screen$' "$ROOT/tools/devserver/demo/tour.txt")
grep -qF "tour: $stops stops, $stops pictures in" "$ROOT/docs/runner.md" ||
    fail "docs/runner.md's tour summary does not say the tour's $stops stops"

# The README's sign-in rule is the app's: the rule as docs/runner.md gives it too, and the README's
# example passwords (the first session's, and those it says sign in or are refused) are taken or
# refused by the sign-in screen as it says, with another mobile number.
rule="6 to 18 characters, letters and digits only, at least one of each"
tr '\n' ' ' <"$ROOT/README.md" | grep -qF "$rule" || fail "the README no longer gives the sign-in rule checked here ($rule)"
tr '\n' ' ' <"$ROOT/docs/runner.md" | grep -qF "$rule" || fail "docs/runner.md no longer gives the sign-in rule checked here ($rule)"
tr '\n' ' ' <"$ROOT/README.md" | sed -n 's/.*at least one of each (\([^)]*\)).*/\1/p' >"$WORK/examples"
taken=$( (sed -n 's/^ *type #PassWordTF \(.*\)$/\1/p' "$ROOT/README.md"; sed 's/ signs* in;.*//' "$WORK/examples" | grep -o '`[^`]*`' | tr -d '`') | sort -u)
refused=$(sed -n 's/.*signs* in; \(.*\) are refused.*/\1/p' "$WORK/examples" | grep -o '`[^`]*`' | tr -d '`')
[ -n "$taken" ] && [ -n "$refused" ] || fail "the README gives no example passwords after its sign-in rule (\`P\` signs in; \`Q\` ... are refused)"
signin() { # PASSWORD: plays the sign-in with another mobile number; the screen it ends on is in $WORK/out
    printf '%s\n' "tap #ToPasswordLogin" "type #phoneTF 13812345678" "type #PassWordTF $1" "tap #LoginBtn" "wait 2" "screen" >"$WORK/signin.txt"
    rm -rf "$WORK/signin"
    "$APP" --data-dir "$WORK/signin" --script "$WORK/signin.txt" >"$WORK/out" 2>"$WORK/err"
}
for password in $taken; do
    signin "$password"
    grep -q "FNCircleVC" "$WORK/out" || fail "the README's password $password does not sign in: $(grep 'toast:' "$WORK/out" | head -n 1)"
done
for password in $refused; do
    signin "$password"
    grep -qE "toast: (请输入6-18位密码|密码只能包含数字和字母)" "$WORK/out" && ! grep -q "FNCircleVC" "$WORK/out" ||
        fail "the README says $password is refused, but the sign-in screen took it"
done

# docs/building.md's size of build-test/ is within half of it either way (a test build only).
if grep -q '^CMAKE_BUILD_TYPE:STRING=Check$' "$BUILD/CMakeCache.txt" 2>/dev/null; then
    claimed=$(sed -n 's/.*about \([0-9.]*\) GB for `build-test\/`.*/\1/p' "$ROOT/docs/building.md" | head -n 1)
    actual=$(du -sk "$BUILD" | cut -f1)
    if [ -z "$claimed" ]; then
        fail "docs/building.md gives no size for build-test/"
    elif ! awk -v c="$claimed" -v a="$actual" 'BEGIN { gb = a / 1048576; exit !(gb >= c / 2 && gb <= c * 1.5) }'; then
        fail "docs/building.md says about $claimed GB for build-test/, the folder holds $((actual / 1024)) MB"
    fi
fi

[ "$failures" -eq 0 ] && echo "the docs' claims hold"
exit "$failures"
