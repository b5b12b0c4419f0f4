#!/usr/bin/env bash
# Fails when a path of the app server's API is written as a text anywhere but in its one list
# (api/Paths.h): the app's clients and the demo server name the list's entries instead. A text is
# a string literal of the code (comments are passed over) that is a path of the list, as the list
# writes it ("circle/find") or under the API's root ("/app/circle/find"); each one found is named
# with its file and line. The root is read from the list's header too.
#   api_paths.sh [ROOT]      ROOT defaults to the project's folder
set -euo pipefail
ROOT="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
cd "$ROOT"
list=api/Paths.h
[ -f "$list" ] || { echo "api_paths: no $list" >&2; exit 1; }
roots=()
for top in firna platform vistrel tools; do
    [ -d "$top" ] && roots+=("$top")
done
found=$(find "${roots[@]}" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z | xargs -0 awk -v list="$list" '
    BEGIN {
        while ((getline line < list) > 0) {
            if (match(line, /kRoot = "[^"]*"/)) {
                root = substr(line, RSTART + 9, RLENGTH - 10)
                continue
            }
            lines[++count] = line
        }
        if (root == "") {
            print "api_paths: no root in " list > "/dev/stderr"
            exit 2
        }
        for (k = 1; k <= count; k++) {
            line = lines[k]
            if (match(line, /X\([A-Za-z0-9_]+, *"[^"]*"/)) {
                entry = substr(line, RSTART, RLENGTH)
                sub(/^[^"]*"/, "", entry)
                sub(/"$/, "", entry)
                whole = root entry
                gsub(/\/\/+/, "/", whole)
                # "city.json", the one path without a folder, is also the file name of the
                # city list at a root of its own (not the API): only its whole path counts.
                if (index(entry, "/"))
                    path[entry] = 1
                path[whole] = 1
            }
        }
    }
    FNR == 1 { block = 0 }
    {
        # The string literals of the line outside comments, each checked against the list.
        text = $0; n = length(text); i = 1; literal = ""; inString = 0
        while (i <= n) {
            c = substr(text, i, 1); two = substr(text, i, 2)
            if (block) {
                if (two == "*/") { block = 0; i += 2; continue }
                i++; continue
            }
            if (inString) {
                if (c == "\\") { literal = literal substr(text, i, 2); i += 2; continue }
                if (c == "\"") {
                    inString = 0
                    if (literal in path)
                        printf "%s:%d: \"%s\"\n", FILENAME, FNR, literal
                    i++; continue
                }
                literal = literal c; i++; continue
            }
            if (two == "//") break
            if (two == "/*") { block = 1; i += 2; continue }
            if (c == "\x27") { # a character literal
                i++
                while (i <= n && substr(text, i, 1) != "\x27") i += (substr(text, i, 1) == "\\") ? 2 : 1
                i++; continue
            }
            if (c == "\"") { inString = 1; literal = ""; i++; continue }
            i++
        }
    }')
if [ -n "$found" ]; then
    echo "paths of the API written outside $list (name the list's entry instead):" >&2
    echo "$found" >&2
    exit 1
fi
echo "api_paths: every path of the API is written in $list alone"
