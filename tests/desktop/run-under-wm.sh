#!/usr/bin/env bash
# The tests about windows on a desktop (suites named …Desktop, and the program's own walk) once more on a
# virtual screen with a real window manager, which minimizes, maximizes, restores, animates and maps
# windows in its own time: openbox, or the one LUMETRA_WM names (metacity, xfwm4; CI runs all three; or
# twm, which keeps none of the _NET_* conventions: the cases that need them skip there, and CI runs only
# those of a window manager that goes).
# One test at a time: they share the screen and its focus. Then each test program that holds such suites
# runs them once more whole, as one process: the program lives long and makes many windows, and what an
# earlier one leaves behind must not trouble a later one.
# Usage: [LUMETRA_WM=openbox|metacity|xfwm4|twm] tests/desktop/run-under-wm.sh [build folder]   (default: build/)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
source "$root/tests/desktop/desktop.sh"
require_desktop
start_desktop
trap stop_desktop EXIT
status=0
# No case waits for good (a window manager paused while it holds the server would hold the display): each
# has its own time limit, and a program run whole one of its own.
case_limit=600 whole_limit=2400
# Under CI a case that skips fails the run: CI would seem to check what it did not (twm, by hand, skips
# the cases that need the _NET_* conventions).
ran_all() {
    local log
    log=$(mktemp)
    local code=0
    "$@" >"$log" 2>&1 || code=$?
    cat "$log"
    if [ "${LUMETRA_CI:-}" = 1 ] && grep -Eq '\*\*\*Skipped|\[  SKIPPED \]' "$log"; then
        echo "a case skipped under ${LUMETRA_WM:-openbox}" >&2
        code=1
    fi
    rm -f "$log"
    return "$code"
}
# twm keeps none of the _NET_* conventions most cases ask through, and they skip there; CI runs under it
# the cases of a window manager that goes which concern one that keeps no manager selection: the keys after
# it went or came, a dialog closed and a form shown while it hung, a window minimized as it went, the
# place of a window it handed back, and the keys of the message box under its focus that follows the
# pointer (a case the other window managers' runs meet too: it starts a twm of its own).
if [ "${LUMETRA_WM:-}" = twm ] && [ "${LUMETRA_CI:-}" = 1 ]; then
    LUMETRA_TEST_X11=1 ran_all ctest --test-dir "$build" --output-on-failure --timeout "$case_limit" \
        -R '^WindowManagerGoes\.(TheKeysGoToTheActiveWindow|ADialogClosedWhileTheWindowManagerHangs|AFormShownWhileTheWindowManagerHangs|AWindowMinimizedWhenTheWindowManagerGoes|AWindowHandedBack|TheMessageBoxTakesItsKeys)'
    exit
fi
# The suites are named …Desktop; the compact window's live with the toolbars, the small screen's with the
# program.
LUMETRA_TEST_X11=1 ran_all ctest --test-dir "$build" -L 'ui|toolbars|app' -R 'Desktop\.' --output-on-failure \
    --timeout "$case_limit" ||
    status=1
# The programs with their folders and environments, as ctest runs them: "folder<TAB>program<TAB>env…"
# (a variable the test unsets becomes env's -u).
whole_programs() {
    ctest --test-dir "$build" -N -V -L 'ui|toolbars|app' -R 'Desktop\.' | awk '
        /^[0-9]+: Test command: / { program = $4 ~ /_tests$/ ? $4 : ""; env = ""; part = ""; next }
        /^[0-9]+: Working Directory: / { folder = $4; next }
        /^[0-9]+: Environment variables:/ { part = "set"; next }
        /^[0-9]+: Environment variable modifications:/ { part = "modify"; next }
        part != "" && /^[0-9]+:  [A-Za-z_][A-Za-z0-9_]*=/ {
            item = $2
            if (part == "modify" && item ~ /=unset:$/) { sub(/=unset:$/, "", item); item = "-u " item }
            else if (part == "modify") sub(/=[a-z_]+:/, "=", item)
            env = env "\t" item
            next
        }
        /^ *Test +#[0-9]+:/ { if (program != "" && !seen[program]++) print folder "\t" program env; program = "" }'
}
while IFS=$'\t' read -r -a whole; do
    echo "==== ${whole[1]##*/}: the suites on a desktop run whole"
    (cd "${whole[0]}" && ran_all timeout -k 10 "$whole_limit" env LUMETRA_TEST_X11=1 ${whole[@]:2} "${whole[1]}" \
        --gtest_filter='*Desktop.*') ||
        status=1
done < <(whole_programs)
LUMETRA_TEST_X11=1 ran_all ctest --test-dir "$build" -R ProgramUnderAWindowManager --output-on-failure \
    --timeout "$case_limit" || status=1
# Last: the case that hangs, kills and replaces the window manager, which leaves another one running.
LUMETRA_TEST_X11=1 ran_all ctest --test-dir "$build" -R '^WindowManagerGoes\.' --output-on-failure \
    --timeout "$case_limit" || status=1
exit $status
