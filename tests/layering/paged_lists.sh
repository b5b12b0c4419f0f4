#!/usr/bin/env bash
# Fails when an app source outside the list kit makes a pager or wires one to its list by hand:
# `NetPager::create`, or a pager's reload, toast, footer, empty-view or refresh callbacks set on
# it. Every paged list, table or grid, is made by FNListKit (firna/common/widgets/FNListKit.h)
# from a description of the list; the pager itself (firna/net/NetPager.*) is left alone.
#   paged_lists.sh [ROOT]      ROOT defaults to the project's folder
set -euo pipefail
ROOT="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
cd "$ROOT"

found=$(
    { [ -d firna ] && find firna -type f \( -name '*.h' -o -name '*.cpp' \) || true; } | sort \
        | grep -vE '^firna/(common/widgets/FNListKit|net/NetPager)\.(h|cpp)$' \
        | xargs -r grep -nHE 'NetPager::create|\b(pager|m_pager)(->|\.)(reloadData|showToast|endRefreshing|setFooterState|setNoDataViewHidden) *=' \
        || true
)
if [ -n "$found" ]; then
    echo "paged lists wired by hand (make them with FNListKit, firna/common/widgets/FNListKit.h):" >&2
    sed 's/^/  /' <<<"$found" >&2
    exit 1
fi
echo "paged_lists: every paged list is made by the list kit"
