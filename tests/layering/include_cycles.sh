#!/usr/bin/env bash
# Fails when the folders of the sources include each other in a cycle. A folder is the folder a
# file stands in (firna/coach/role, firna/coach, platform/sdk/maps), at any depth; an edge runs
# from a file's folder to the folder of each project header it includes. A folder counts with the
# folders inside it: an include from firna/common/widgets of firna/net also runs from firna/common,
# so firna/net includes nothing under firna/common. A folder and the folders inside it are
# otherwise folders like any other: firna/coach/role may include firna/coach, and then firna/coach
# must not include firna/coach/role.
#   include_cycles.sh [ROOT]      ROOT defaults to the project's folder
set -euo pipefail
ROOT="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
cd "$ROOT"

edges=$(mktemp)
files=$(mktemp)
trap 'rm -f "$edges" "$files"' EXIT
roots=()
for top in api firna platform vistrel tools; do
    [ -d "$top" ] && roots+=("$top")
done
# One pass over every source: each edge with the first include that makes it.
find "${roots[@]}" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 |
    xargs -0 awk '
        function folder(path) {
            return (path ~ /\//) ? substr(path, 1, match(path, /\/[^\/]*$/) - 1) : "."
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
            if (from == to)
                next
            edge(from, to)
            # The same include from each folder that holds the file to each folder that holds
            # the header, where neither holds the other.
            for (a = from; a != "."; a = folder(a))
                for (b = to; b != "."; b = folder(b))
                    if (!within(a, b) && !within(b, a))
                        edge(a, b)
        }
        function within(inner, outer) {
            return inner == outer || index(inner, outer "/") == 1
        }
        function edge(a, b) {
            if (!((a, b) in seen)) {
                seen[a, b] = 1
                print a, b, FILENAME, header
            }
        }' | sort >"$files"
cut -d' ' -f1,2 "$files" | sort -u >"$edges"

if ! out=$(tsort "$edges" 2>&1 >/dev/null); then
    # tsort names each loop it meets after a line of its own; each loop is shown with the includes
    # that make its edges (the first file of each).
    awk -v files="$files" '
        BEGIN { while ((getline line < files) > 0) { split(line, f, " "); by[f[1], f[2]] = f[3] " includes " f[4] } }
        function show(    i, j) {
            if (n == 0) return
            print "include cycle between folders:"
            for (i = 1; i <= n; i++) print "  " member[i]
            print "the includes that make it:"
            for (i = 1; i <= n; i++)
                for (j = 1; j <= n; j++)
                    if ((member[i], member[j]) in by)
                        print "  " member[i] " -> " member[j] " (" by[member[i], member[j]] ")"
            n = 0
        }
        /input contains a loop/ { show(); next }
        { sub(/^tsort: /, ""); member[++n] = $0 }
        END { show() }' <<<"$out" >&2
    exit 1
fi
echo "include_cycles: $(wc -l <"$edges") folder edges, no cycle"
