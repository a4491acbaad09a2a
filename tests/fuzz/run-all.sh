#!/usr/bin/env bash
# Runs every fuzz target for SECONDS each (default 600), for longer runs by hand than CI's: builds all
# targets once in the sanitizer build, then starts every tests/**/fuzz/run.sh side by side, each at the
# lowest priority, and waits for them. Each script's output goes to BUILD/fuzz-logs/<area>.log; the
# summary lists each target's executions, coverage and whether it found something (inputs in
# BUILD/fuzz-findings). FUZZ_FLAGS adds libFuzzer flags, e.g. "-fork=1 -ignore_crashes=1
# -ignore_timeouts=1 -ignore_ooms=1" to go on past findings.
# Usage: tests/fuzz/run-all.sh [SECONDS]
set -euo pipefail
seconds="${1:-600}"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/common.sh"
fuzz_setup all fuzz_targets
export FUZZ_BUILT=1 LUMETRA_BUILD_DIR="$build"
logs="$build/fuzz-logs"
mkdir -p "$logs"
pids=()
names=()
while IFS= read -r script; do
    area="$(dirname "$(dirname "${script#"$root"/tests/}")")"
    area="${area//\//-}"
    nice -n 19 bash "$script" "$seconds" >"$logs/$area.log" 2>&1 &
    pids+=($!)
    names+=("$area")
done < <(find "$root/tests" -path '*/fuzz/run.sh' | sort)
failed=()
for i in "${!pids[@]}"; do
    wait "${pids[$i]}" || failed+=("${names[$i]}")
done
for i in "${!names[@]}"; do
    echo "== ${names[$i]}"
    # libFuzzer's last status line and final statistics of each target in the script.
    grep -E '^== fuzzing|^#[0-9]+.*(DONE|cov:)|stat::number_of_executed_units|stat::peak_rss_mb|^(SUMMARY|==[0-9]+==ERROR)' \
        "$logs/${names[$i]}.log" | grep -vE '^#[0-9]+\s+(NEW|REDUCE|pulse)' | tail -n 20 || true
done
echo "== what each hostile file costs its reader"
bash "$here/hostile.sh" || failed+=(hostile)
if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzzing found faults in: ${failed[*]} (logs in $logs, inputs in $build/fuzz-findings)" >&2
    exit 1
fi
