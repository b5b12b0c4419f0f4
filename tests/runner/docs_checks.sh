#!/bin/sh
# The docs' claims that can go stale, checked against what they describe: the option synopsis
# against the program's own, the command table against `help`, the label table against ctest's
# labels, the folders' entries against the folders, the rule that every source is named in a
# CMake list against the tree, the sign-in rule the README gives against the app, and the test
# build's size against the build folder. (The README's picture: test_tours.)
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

# The README's sign-in rule: another mobile number with a password of 6 to 18 letters and digits
# signs in; a shorter password is refused.
grep -qF "password of 6 to 18 letters and digits" "$ROOT/README.md" || fail "the README no longer gives the sign-in rule checked here"
printf '%s\n' "tap #ToPasswordLogin" "type #phoneTF 13812345678" "type #PassWordTF abc12" "tap #LoginBtn" "wait 1" \
    "expect-class FNLoginVC" "clear #PassWordTF" "type #PassWordTF abc1234" "tap #LoginBtn" "wait 2" "expect-class FNCircleVC" >"$WORK/signin.txt"
if ! "$APP" --data-dir "$WORK/signin" --script "$WORK/signin.txt" >"$WORK/out" 2>"$WORK/err"; then
    fail "the README's sign-in rule does not hold:"
    tail -n 5 "$WORK/err" | sed 's/^/  /'
fi
grep -qF "toast: 请输入6-18位密码" "$WORK/out" || fail "a five-character password was not refused with 请输入6-18位密码"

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
