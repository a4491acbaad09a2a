#!/usr/bin/env bash
# The program as a user starts it, under a window manager (openbox, or the one LUMETRA_WM names): the main
# window moved, minimized and brought back twice (where it was), maximized and restored by the window
# manager (framed with a title bar throughout, back in its place and size), a chart window's Import Frame
# dialog opened (centred on the main window), then with the dialog open the main window minimized and
# brought back twice and the dialog still taking Escape, the main window moved again and the dialog opened
# again (centred again), a menu opened and another program's window activated (the menu closes), then
# File > Exit. Pictures of the screen after each restore are desktop-main-restored-*.png in the output
# folder, of the main window maximized and restored desktop-main-maximized-WM.png and
# desktop-main-unmaximized-WM.png, of the dialog after the restores desktop-main-modal-after-restores.png,
# of the dialog shown again desktop-main-recentred-dialog.png. Uses the display of $DISPLAY when a window
# manager runs there, otherwise starts a screen of its own.
# Usage: ProgramUnderWm.sh <lumetra> <lumetra_xinput> <output folder>
# Without Xvfb or openbox it skips (code 77), except under LUMETRA_CI=1.
set -euo pipefail
program="$1" xinput="$2" out="$3"
shots="$out/desktop-main"
here="$(dirname "$0")"
source "$here/../app/ProgramOnXvfbCommon.sh"
source "$here/desktop.sh"

# The walk asks the window manager through the _NET_* conventions (wmctrl, xdotool), which twm keeps none of.
if [ "${LUMETRA_WM:-}" = twm ]; then
    echo "twm keeps none of the _NET_* conventions the walk asks through: skipped"
    exit 77
fi
if [ "${LUMETRA_TEST_X11:-}" != 1 ] || ! window_manager_runs; then
    require_desktop
    start_desktop
    trap stop_desktop EXIT
fi
wm=$(window_manager_name)
# A folder per window manager: walks under several at once do not share the program's files.
folder="$out/desktop-program-$wm"
install_program
# The pictures of an earlier walk go, but those another window manager's walk left.
for shot in "$shots"-*.png; do
    if [[ "$shot" != *maximized-* || "$shot" == *-"$wm".png ]]; then
        rm -f "$shot"
    fi
done
unset LUMETRA_BACKEND

# Client points of the main window, from the layouts: the menu bar's File button; in a new chart window
# (File > New Chart, which opens in its first place, not maximized, with no other window open) the Load
# Sample from File button, which opens the Import Frame dialog, one made once for every chart window and
# centred on the main window at each show.
file_menu=click:27,14
new_chart=("$file_menu" popup:open key:Down key:Down key:Return popup:gone)
# A picture is taken once the window shows its menu bar's File drawn again after the window manager's
# change: black on the bar's colour (a window not yet drawn may show black alone).
drawn=(shows:18,6,20,16,e5e5d7 shows:18,6,20,16,000000)
import_frame=(click:161,110 'wait:Import Frame' 'centre:Lumetra*')
import_closed=(key:Escape 'gone:Import Frame' 'wait:Lumetra*')
# Maximized and restored by the window manager, as a double-click on the title does.
# Maximized, File stays where it was: the shot waits, too, until the bar at the far side of the screen is no
# longer the black of a window not yet drawn.
maximize_restore=(maximize "${drawn[@]}" lacks:1700,6,200,16,000000 "shot:$shots-maximized-$wm.png"
                  unmaximize at:200,150 "${drawn[@]}" "shot:$shots-unmaximized-$wm.png")
# The picture waits until both windows are drawn again: the main window's File, and the dialog's face in
# its corner.
modal_after_restores=("${import_frame[@]}" 'wait:Lumetra*' minimize restore minimize restore "${drawn[@]}"
                      'wait:Import Frame' shows:2,2,12,12,d4d0c8 "shot:$shots-modal-after-restores.png"
                      "${import_closed[@]}")
steps=(wait:Lumetra wmmove:200,150
       minimize restore at:200,150 "${drawn[@]}" "shot:$shots-restored-1.png"
       minimize restore at:200,150 "${drawn[@]}" "shot:$shots-restored-2.png"
       "${maximize_restore[@]}"
       "${new_chart[@]}" "${import_frame[@]}" "${import_closed[@]}"
       "${modal_after_restores[@]}"
       wmmove:500,260
       "${import_frame[@]}" "shot:$shots-recentred-dialog.png" "${import_closed[@]}"
       "$file_menu" popup:open other popup:gone
       'wait:Lumetra*' restore "$file_menu" popup:open key:Up key:Return)
"$folder/lumetra" >"$folder/stdout.txt" 2>"$folder/stderr.txt" &
status=0
drive_program $! "$shots-failed.png" "${steps[@]}" || status=$?
cat "$folder/stderr.txt" >&2
if [ -e "$folder/lumetra.error.log" ]; then
    cat "$folder/lumetra.error.log" >&2
    echo "exceptions were logged" >&2
    status=1
fi
echo "screens: $shots-*.png"
exit $status
