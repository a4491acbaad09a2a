#!/usr/bin/env bash
# Feeds each hand-made hostile file (tests/data/hostile) to the fuzz target of its reader, twice in one
# process, and prints the time the second reading took (libFuzzer's own figure, after the target's set-up:
# fonts, the headless display), the wall time of the whole process and its peak memory. The unit tests
# assert what each file yields (the refusal and its reason); this says what it costs. The targets are
# sanitizer builds, so the figures are upper bounds of what the program itself spends.
# Usage: tests/fuzz/hostile.sh (tests/fuzz/run-all.sh and CI call it)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/common.sh"
fuzz_setup hostile picture_fuzz chart_markup_fuzz toolbar_store_fuzz
data="$root/tests/data/hostile"
inputs="$(mktemp -d)"
trap 'rm -rf "$inputs"' EXIT

# file, target, the byte in front of the file that picks the target's reader ("" for none)
cases=(
    "gif-large-screen.gif picture_fuzz \x00"
    "gif-empty-screen.gif picture_fuzz \x00"
    "gif-large-frame.gif picture_fuzz \x00"
    "bmp-rle-large.bmp picture_fuzz \x00"
    "bmp-rle-unfillable.bmp picture_fuzz \x00"
    "chart-markup-sizes.txt chart_markup_fuzz"
    "dock-layout-counts.ini toolbar_store_fuzz \x00"
    "customizer-count.ini toolbar_store_fuzz \x01"
)
printf '%-26s %-20s %10s %10s %8s\n' file target "read (ms)" "process s" "peak MB"
for c in "${cases[@]}"; do
    read -r file target prefix <<<"$c"
    input="$inputs/$file"
    { printf "${prefix:-}"; cat "$data/$file"; } >"$input"
    # libFuzzer runs each file given on its command line once; a finding fails the script.
    /usr/bin/time -f '%e %M' -o "$inputs/time" "$build/tests/fuzz/$target" "$input" "$input" >"$inputs/log" 2>&1 || {
        cat "$inputs/log" >&2
        echo "hostile: $file made $target fail" >&2
        exit 1
    }
    read -r seconds kb <"$inputs/time"
    ms="$(sed -n 's/^Executed .* in \([0-9]*\) ms$/\1/p' "$inputs/log" | tail -n 1)"
    printf '%-26s %-20s %10s %10s %8d\n' "$file" "$target" "${ms:-?}" "$seconds" $((kb / 1024))
done
