# Shared by the scripts: configure and build in build/ (or $FIRNA_BUILD_DIR).
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${FIRNA_BUILD_DIR:-$ROOT/build}"
JOBS="${FIRNA_JOBS:-$(nproc)}"

firna_build() {
    "$ROOT/scripts/setup"
    cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$BUILD_DIR" -j "$JOBS" "${FIRNA_TARGETS[@]/#/--target=}"
}
