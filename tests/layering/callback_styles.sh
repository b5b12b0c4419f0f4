#!/usr/bin/env bash
# Fails when a source holds a callback's object the old ways: a screen's `weakSelf(this)`, or a
# weak pointer captured as `weak` (or `weakSelf`) and locked by hand in the callback. A callback
# holds its object through core::whileAlive (platform/core/WhileAlive.h), which runs the action
# only while the object lives and gives a callback that returns a value an empty one once it is
# gone; core::weakOf(this) is the weak pointer for what keeps a weak owner itself (a delegate).
# The app (firna/, vistrel/) is held to both forms, the platform and the tools to the first.
#   callback_styles.sh [ROOT]      ROOT defaults to the project's folder
set -euo pipefail
ROOT="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
cd "$ROOT"

sources() {
    local top
    for top in "$@"; do
        [ -d "$top" ] && find "$top" -type f \( -name '*.h' -o -name '*.cpp' \)
    done | sort
}

found=$(
    {
        sources firna vistrel platform tools | xargs -r grep -nHE '\bweakSelf\(' || true
        sources firna vistrel | xargs -r grep -nHE '\b(weak|weakSelf)\.lock\(\)' || true
    } | sort -u || true
)
if [ -n "$found" ]; then
    echo "callbacks holding their object the old way (use core::whileAlive, platform/core/WhileAlive.h):" >&2
    sed 's/^/  /' <<<"$found" >&2
    exit 1
fi
echo "callback_styles: every callback holds its object through whileAlive"
