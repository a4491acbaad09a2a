#!/usr/bin/env bash
# The guide's whole program as a user starts it, on Xvfb: its window must show, its button must open the
# chart editor, which Escape closes, and closing the window with Alt+F4 must end the program with code 0
# and nothing on its error stream.
# Usage: FirstProgramOnXvfb.sh <first_program> <lumetra_xinput> <output folder>
# Without xvfb-run it skips (code 77), except under LUMETRA_CI=1.
set -euo pipefail
if [ "${1:-}" = --on-display ]; then
    shift
    inner=1
fi
program="$1" xinput="$2" out="$3"
folder="$out/first-program"
picture="$out/first-program.png"
editor="$out/first-program-editor.png"
source "$(dirname "$0")/../app/ProgramOnXvfbCommon.sh"

run() {
    cd "$folder"
    # In the sanitizer build the leak checker would list its suppressions on the error stream.
    XDG_CONFIG_HOME="$folder/settings" LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0" \
        "$program" >"$folder/stdout.txt" 2>"$folder/stderr.txt" &
    local pid=$!
    # Each picture waits for its window drawn: the series' red in the chart, the editor's series list
    # with its row selected.
    drive_program "$pid" "$out/first-program-failed.png" \
        "wait:First program" shows:0,0,640,360,ff0000 "shot:$picture" click:320,408 "wait:Chart settings" \
        shows:0,0,400,300,0a246a "shot:$editor" key:Escape "gone:Chart settings" "wait:First program" key:alt+F4
}
if [ -n "${inner:-}" ]; then
    run
    exit
fi

require_xvfb_run
rm -rf "$folder" "$picture" "$editor"
mkdir -p "$folder"
unset LUMETRA_BACKEND
xvfb-run -a -s "-screen 0 1920x1080x24" bash "$0" --on-display "$program" "$xinput" "$out"
if [ -s "$folder/stderr.txt" ]; then
    echo "the program wrote to its error stream:" >&2
    cat "$folder/stderr.txt" >&2
    exit 1
fi
for shot in "$picture" "$editor"; do
    [ -s "$shot" ] || { echo "no picture of the screen: $shot" >&2; exit 1; }
done
echo "screen: $picture $editor"
