#!/usr/bin/env bash
# The main road through the program as a user starts it, on Xvfb: its own executable beside the camera
# library in a folder of its own, driven with synthesised clicks and keys from the first menu to File >
# Exit. The road: open and start the camera, Ctrl+D, subtract the dark frame, accumulate 10 scans with
# average, quick save, stop the camera, a new chart, Load x3, Find Peaks, Standard Deviation, Integral,
# Relative on and off, a text box, its text edited in the editor a double click on it opens, the Print
# Preview printing into a PDF file, Add Constant 1000.5, Save Chart as XML, Load Chart, import a frame, copy
# to a new chart, then start the camera again until the simulated camera is unplugged, type an x scale, and
# exit. Each step waits for the state the next one needs (a window, a menu, a frame drawn with or without
# the dark frame subtracted), never for a time. What it leaves is checked: the quick save, the chart documents, the printed PDF file, lumcam.Ini,
# exit code 0 and an empty error log; screenshots of the steps are main-road-x11-*.png in the output folder.
# Usage: ProgramRoadOnXvfb.sh <lumetra> <lumetra_xinput> <output folder>
# Without xvfb-run it skips (code 77), except under LUMETRA_CI=1.
set -euo pipefail
if [ "${1:-}" = --on-display ]; then
    shift
    inner=1
fi
program="$1" xinput="$2" out="$3"
folder="$out/road-x11"
shots="$out/main-road-x11"
source "$(dirname "$0")/ProgramOnXvfbCommon.sh"

# Positions are client points of the main window (1100x720, centred), from the layouts: the menu bar's
# File button; the live window's tool buttons (EnumDevices, Start), its pager tabs (Signal, Export) and
# the controls of those pages; the chart window's tool buttons (Load, Load Sample from File, Find Peaks)
# and its plot; the Toolbox's overflow button and, in the window it opens, Standard Deviation, Integral and
# Relative, each of which takes a place on the bar once used (Relative is clicked there the second time);
# the tab of the live window in the MDI tab set. Menus and dialogs go by keys: Down/Right/Return in menus,
# Enter (Submit) and Escape in the parameter dialogs, a typed path and Enter in the file dialogs. The text
# box dialog keeps Enter for its lines: its Submit is clicked at its place in that dialog's layout, as is
# the check box of the third frame in the import list.
file_menu=("click:27,14" popup:open)
# The live plot draws the camera's signal in black over a white ground with silver grid lines. A band of
# it above the continuum, from 7 000 to 10 000 counts, is crossed by the lamp's lines in a frame drawn as
# it comes and lies blank in a frame with the dark frame (the lamp's own) subtracted: each step that needs
# the one or the other waits until the plot shows it.
lamp_band=360,560,710,20,000000
lamp_shown="shows:$lamp_band"
lamp_subtracted="lacks:$lamp_band"
live=(click:57,70 'wait:Lumetra - [Zevi Zezaru (*' click:197,70 "$lamp_shown" key:ctrl+d
      click:90,101 click:20,217 "$lamp_subtracted" click:166,295 key:ctrl+a type:10 key:Tab click:20,321
      click:20,342 "shot:$shots-live.png"
      click:199,101 click:124,165 "type:$folder/quicksave" click:26,289 key:ctrl+s
      click:90,101 click:20,217 "$lamp_shown" key:ctrl+m)
load=(click:33,86 wait:Options key:Return gone:Options 'wait:Lumetra*')
new_chart=("${file_menu[@]}" key:Down key:Down key:Return 'wait:Lumetra - [Chart 1]')
# The Toolbox's overflow button drops its hidden tools in a pop-up, which an item chosen closes.
toolbox=(click:1088,134 popup:open)
analyses=("${load[@]}" "${load[@]}" click:33,86 wait:Options type:Lamp key:Return gone:Options 'wait:Lumetra*'
          click:189,130 'wait:Peak Settings' key:Return 'gone:Peak Settings' 'wait:Lumetra*'
          "${toolbox[@]}" click:1145,224 popup:gone
          "${toolbox[@]}" click:1113,224 'wait:Integral Options' key:Return 'gone:Integral Options'
          'wait:Lumetra*' "${toolbox[@]}" click:1146,224 popup:gone "shot:$shots-relative.png"
          click:978,130
          rclick:300,250 popup:open key:Down key:Down key:Right key:Return wait:TextBox type:Road click:156,149
          gone:TextBox 'wait:Lumetra*' "shot:$shots-chart.png")
# The text box just added sits centred at the top of the plot, right of the highest peak's mark; a double
# click on it opens its editor, whose memo takes the new text; Alt+F4 closes the editor (it has no OK).
edit_box=(click:422,161 click:422,161 wait:Annotation click:120,80 key:ctrl+a 'type:Road edited'
          "shot:$shots-annotation.png" key:alt+F4 gone:Annotation 'wait:Lumetra*')
# The chart window's Print Preview (its tool button on the Chart bar): the printer list's last entry, the
# PDF file, chosen by keys, Print (Alt+P) into the file typed in the save dialog, and Close by Escape.
preview=(click:536,86 'wait:Chart Previewer' key:alt+r key:End "shot:$shots-preview.png"
         key:alt+p 'wait:Print to File' "type:$folder/preview.pdf" key:Return 'gone:Print to File'
         'wait:Chart Previewer' key:Escape 'gone:Chart Previewer' 'wait:Lumetra*')
save_as=("${file_menu[@]}" key:Down key:Down key:Down key:Down key:Return 'wait:Save As')
documents=("${save_as[@]}" "type:$folder/chart.xml" key:Return 'gone:Save As' 'wait:Lumetra*'
           "${file_menu[@]}" key:Down key:Down key:Down key:Return wait:Open "type:$folder/chart.xml"
           key:Return gone:Open 'wait:Lumetra - [chart]'
           click:161,86 'wait:Import Frame' "type:$folder/chart.xml" click:17,113 key:Return
           'gone:Import Frame' 'wait:Lumetra*' "shot:$shots-imported.png"
           "${save_as[@]}" "type:$folder/chart-imported.xml" key:Return 'gone:Save As' 'wait:Lumetra*'
           rclick:300,250 popup:open key:Down key:Down key:Down key:Down key:Right key:Down key:Down key:Down
           key:Return 'wait:Lumetra - [Chart 3]' "shot:$shots-copy.png"
           click:744,130 wait:Options key:Tab key:ctrl+a type:1000.5 key:Return gone:Options 'wait:Lumetra*'
           "${save_as[@]}" "type:$folder/chart-copy.xml" key:Return 'gone:Save As' 'wait:Lumetra*')
# Back to the live window; the camera started again is unplugged by the simulator after a hundred frames
# (counted from that second start, however long the road took to get there), which closes the device
# and gives the window its caption without the sensor back.
unplug=(click:57,44 'wait:Lumetra - [Zevi Zezaru*' key:ctrl+m 'wait:Lumetra - [Zevi Zezaru]'
        "shot:$shots-unplugged.png")
# The x scale by typing: the first point's Pixel edit emptied and 250 typed (the cursor goes to pixel 250,
# not 2500 clamped to the last pixel), its Value typed over a selection, then Submit; lumcam.Ini keeps
# the scale this gives.
scale=(click:150,101 click:19,271 click:222,163 key:ctrl+a key:BackSpace type:250
       click:107,163 key:ctrl+a type:500.5 click:223,240 "shot:$shots-scale.png")

run() {
    LUMCAM_FAULT_UNPLUG_AFTER=100 LUMCAM_FAULT_COUNT_FROM_START=2 "$folder/lumetra" >"$folder/stdout.txt" \
        2>"$folder/stderr.txt" &
    local pid=$!
    local steps=(wait:Lumetra "${file_menu[@]}" click:60,37 'wait:Lumetra - [Zevi Zezaru]'
                 "${live[@]}" "${new_chart[@]}" "${analyses[@]}" "${edit_box[@]}" "${preview[@]}" "${documents[@]}"
                 "${unplug[@]}" "${scale[@]}"
                 "${file_menu[@]}" key:Up key:Return)
    drive_program "$pid" "$shots-failed.png" "${steps[@]}"
}
if [ -n "${inner:-}" ]; then
    run
    exit
fi

require_xvfb_run
install_program
mkdir -p "$folder/quicksave"
rm -f "$shots"-*.png

unset LUMETRA_BACKEND
status=0
xvfb-run -a -s "-screen 0 1920x1080x24" bash "$0" --on-display "$program" "$xinput" "$out" || status=$?
cat "$folder/stderr.txt" >&2
fail() {
    echo "$1" >&2
    exit 1
}
[ "$status" = 0 ] || fail "the road ended with code $status"
if [ -e "$folder/lumetra.error.log" ]; then
    cat "$folder/lumetra.error.log" >&2
    fail "exceptions were logged"
fi

# The quick save: one XML chart document named by the time, with the dark frame and the live frame.
saved=("$folder"/quicksave/*)
[ "${#saved[@]}" = 1 ] || fail "the quick save left ${#saved[@]} files"
[[ "$(basename "${saved[0]}")" =~ ^[0-9]{6}_[0-9]{6}\.xml$ ]] || fail "quick save name: ${saved[0]}"
grep -q '<Frames Count="2">' "${saved[0]}" && grep -q 'Title="Dark Frame"' "${saved[0]}" ||
    fail "the quick save lacks its frames"
# The settings file keeps the quick-save folder and format chosen on the road.
settings=$(tr -d '\r' <"$folder/lumcam.Ini")
grep -qx "Directory=$folder/quicksave" <<<"$settings" && grep -qx "Format=3" <<<"$settings" ||
    fail "lumcam.Ini lacks the quick-save settings"

# The typed scale: pixel 250 shows 500.5 and pixel 1126 keeps its x in the camera's pixels, 1126.
awk -F= '$1 == "XMin" { a = $2 } $1 == "XMax" { b = $2 }
         END { s = (1126 - 500.5) / (1126 - 250); o = 500.5 - 250 * s
               d1 = a - o; d2 = b - (o + 2047 * s)
               exit !(a != "" && d1 < 1e-6 && d1 > -1e-6 && d2 < 1e-6 && d2 > -1e-6) }' <<<"$settings" ||
    fail "lumcam.Ini lacks the typed x scale: $(grep -E '^X(Min|Max)=' <<<"$settings" | tr '\n' ' ')"

# The chart printed from its Print Preview.
[ "$(head -c 5 "$folder/preview.pdf" 2>/dev/null)" = "%PDF-" ] || fail "the Print Preview printed no PDF file"
# The chart: three loaded frames, the third with the typed title, peaks marked on the first, the text
# box, and relative mode off again.
chart="$folder/chart.xml"
[ "$(grep -c '<points Count="2048">' "$chart")" = 3 ] || fail "chart.xml lacks its three frames"
grep -q '<Frame Title="Lamp"' "$chart" || fail "chart.xml lacks the typed title"
grep -q '<Maxima Count="[1-9]' "$chart" || fail "chart.xml has no peaks"
grep -q 'text="Road' "$chart" || fail "chart.xml lacks the text box"
grep -q 'text="Road edited' "$chart" || fail "chart.xml lacks the text typed in the text box's editor"
grep -q 'Relative="0"' "$chart" || fail "relative mode stayed on"
# The loaded chart with the imported frame, and the copy of its selected (first) frame.
[ "$(grep -c '<points Count="2048">' "$folder/chart-imported.xml")" = 4 ] &&
    [ "$(grep -c '<Frame Title="Lamp"' "$folder/chart-imported.xml")" = 2 ] ||
    fail "the import did not add the third frame"
# The copy of the selected (first) frame, and that frame plus the typed constant 1000.5.
[ "$(grep -c '<points Count="2048">' "$folder/chart-copy.xml")" = 2 ] &&
    grep -q '<Frame Title="FRAME 1"' "$folder/chart-copy.xml" || fail "the copy lacks the first frame"
awk -F'"' '/<Frame / { f++ } /<point / { y[f, $2] = $6; n[f]++ }
           END { if (n[1] != 2048 || n[2] != 2048) exit 1
                 for (i = 0; i < 2048; i++) { d = y[2, i] - y[1, i] - 1000.5; if (d > 1e-6 || d < -1e-6) exit 1 } }' \
    "$folder/chart-copy.xml" || fail "the second frame of the copy is not the first plus 1000.5"
echo "screens: $shots-*.png"
