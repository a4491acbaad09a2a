#!/usr/bin/env bash
# The tests about windows on a desktop (suites named …Desktop, and the program's own walk) once more on a
# virtual screen with a real window manager, which minimizes, maximizes, restores, animates and maps
# windows in its own time: openbox, or the one LUMETRA_WM names (metacity, xfwm4; CI runs all three).
# One test at a time: they share the screen and its focus.
# Usage: [LUMETRA_WM=openbox|metacity|xfwm4] tests/desktop/run-under-wm.sh [build folder]   (default: build/)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
source "$root/tests/desktop/desktop.sh"
require_desktop
start_desktop
trap stop_desktop EXIT
status=0
# The suites are named …Desktop; the compact window's live with the toolbars, the small screen's with the
# program.
LUMETRA_TEST_X11=1 ctest --test-dir "$build" -L 'ui|toolbars|app' -R 'Desktop\.' --output-on-failure || status=1
LUMETRA_TEST_X11=1 ctest --test-dir "$build" -R ProgramUnderAWindowManager --output-on-failure || status=1
exit $status
