#!/usr/bin/env bash
# Fails when the folders of the sources include each other in a cycle. A folder is the first two
# parts of a path (platform/ui, firna/account, tools/devserver; vistrel and firna's own files are
# one each); an edge runs from a file's folder to the folder of each project header it includes.
# Folders that are one floor by design are listed in ONE_FLOOR and count as one.
#   include_cycles.sh [ROOT]      ROOT defaults to the project's folder
set -euo pipefail
ROOT="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
cd "$ROOT"

# The request layer shows the loading indicator and toasts of the common helpers, and the common
# helpers send requests: one floor.
ONE_FLOOR=("firna/net=firna/common")

edges=$(mktemp)
trap 'rm -f "$edges"' EXIT
# One pass over every source: the folder of a path is its first two parts, or its first when it
# has two.
roots=()
for top in firna platform vistrel tools; do
    [ -d "$top" ] && roots+=("$top")
done
find "${roots[@]}" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 |
    xargs -0 awk -v floors="${ONE_FLOOR[*]}" '
        function folder(path,    n, part) {
            n = split(path, part, "/")
            f = (n >= 3) ? part[1] "/" part[2] : (n == 2 ? part[1] : ".")
            return (f in same) ? same[f] : f
        }
        BEGIN {
            n = split(floors, pair, " ")
            for (i = 1; i <= n; i++) { split(pair[i], kv, "="); same[kv[1]] = kv[2] }
        }
        /^[ \t]*#[ \t]*include[ \t]+"/ {
            header = $0
            sub(/^[^"]*"/, "", header)
            sub(/".*$/, "", header)
            if (!(header in exists))
                exists[header] = (system("test -e \"" header "\"") == 0)
            if (!exists[header])
                next
            from = folder(FILENAME)
            to = folder(header)
            if (from != to)
                print from, to
        }' | sort -u >"$edges"

if ! out=$(tsort "$edges" 2>&1 >/dev/null); then
    echo "include cycle between folders:" >&2
    grep -v 'input contains a loop' <<<"$out" | sed 's/^tsort: /  /' >&2
    echo "the includes that make it:" >&2
    # Each edge of the loop, with one file that makes it.
    mapfile -t loop < <(grep -v 'input contains a loop' <<<"$out" | sed 's/^tsort: //')
    for from in "${loop[@]}"; do
        for to in "${loop[@]}"; do
            grep -qx "$from $to" "$edges" && echo "  $from -> $to" >&2
        done
    done
    exit 1
fi
echo "include_cycles: $(wc -l <"$edges") folder edges, no cycle"
