#!/bin/sh
# A program loads its libraries only from where it was built to: every entry of the run path in
# its dynamic section (RUNPATH or RPATH) is $ORIGIN-based or absolute, none empty or relative (an
# empty entry, as in "a:", is the folder the program is run in). Usage: run_path_checks.sh FILE...
set -u
failures=0
for file in "$@"; do
    paths=$(readelf -d "$file" 2>/dev/null | sed -n 's/.*(R\(UN\)\{0,1\}PATH).*\[\(.*\)\]$/\2/p')
    if ! readelf -d "$file" >/dev/null 2>&1; then
        echo "FAIL $file: readelf cannot read its dynamic section"
        failures=$((failures + 1))
        continue
    fi
    for path in $paths; do
        # Entries are split at colons, the empty ones kept: "a::b" and "a:" have one.
        rest="$path:"
        while [ -n "$rest" ]; do
            entry="${rest%%:*}"
            rest="${rest#*:}"
            case "$entry" in
            '$ORIGIN' | '$ORIGIN/'* | /*) ;;
            '') echo "FAIL $file: its run path [$path] has an empty entry (the current folder)"; failures=$((failures + 1)) ;;
            *) echo "FAIL $file: its run path [$path] has the relative entry $entry"; failures=$((failures + 1)) ;;
            esac
        done
    done
    echo "run path of $(basename "$file"): [$paths]"
done
exit "$failures"
