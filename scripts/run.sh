#!/usr/bin/env bash
# Builds Lumetra and starts it on the simulated camera.
#   scripts/run.sh [--virtual-display] [program arguments]
# Installs the Debian packages the build needs (scripts/install-deps.sh), builds the program alone in an
# optimised build without the tests (build-release/ unless LUMETRA_RUN_BUILD_DIR names another folder),
# and starts it from the build's bin/, where the simulated camera library liblumcam32.so lies beside it.
# The LUMCAM_* variables of the README choose what the simulated camera does.
# --virtual-display starts it on a virtual X display of its own (Xvfb) for a machine without a desktop,
# and says how to take a picture of that display.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
virtual=0
if [ "${1:-}" = --virtual-display ]; then
    virtual=1
    shift
fi
if [ $virtual = 1 ]; then
    bash "$root/scripts/install-deps.sh" --virtual-display
else
    bash "$root/scripts/install-deps.sh"
fi
build="${LUMETRA_RUN_BUILD_DIR:-$root/build-release}"
# -O2 as in the test build: gcc 12 warns about its own string code at -O3.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DLUMETRA_TESTS=OFF -DLUMETRA_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target lumetra lumcam32
if [ ! -e "$build/bin/liblumcam32.so" ]; then
    echo "The simulated camera library was not built into $build/bin." >&2
    exit 1
fi
if [ $virtual = 0 ]; then
    exec "$build/bin/lumetra" "$@"
fi

# The first display number that no X server holds.
display=99
while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do
    display=$((display + 1))
done
Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 100); do
    [ -e "/tmp/.X11-unix/X$display" ] && break
    if ! kill -0 $xvfb 2>/dev/null; then
        echo "The virtual display :$display did not start (Xvfb ended)." >&2
        exit 1
    fi
    sleep 0.1
done
echo "Lumetra runs on the virtual display :$display. A picture of it: DISPLAY=:$display import -window root shot.png"
DISPLAY=":$display" "$build/bin/lumetra" "$@"
