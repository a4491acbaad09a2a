#!/usr/bin/env bash
# The chart window's scale tests once more in an optimised build on the C library's allocator: whether a
# delete of many frames hands their memory back in few pieces is a question about that allocator's trim,
# which the sanitizer build (CI's) replaces, so there the guard skips. Builds this one test program alone
# (build-scale/ unless LUMETRA_SCALE_BUILD_DIR names another folder) and runs it whole; under CI
# (LUMETRA_CI=1) a skipped case fails the step.
# Usage: tests/analysis/scale-release.sh [--build-only]   (LUMETRA_SCALE_JOBS: the compile jobs, default nproc)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${LUMETRA_SCALE_BUILD_DIR:-$root/build-scale}"
# The sanitizers' switches are the other build's; this one must not take them from the environment.
unset LUMETRA_SANITIZE
# -O1: what the cases count (heap, the trim's calls, work) is the same as at -O2, and it compiles in three
# quarters of the time, beside CI's other steps.
options=(-DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -DNDEBUG" -DLUMETRA_TESTS=ON -DLUMETRA_BENCH=OFF)
[ "${LUMETRA_WERROR:-0}" = 1 ] && options+=(-DLUMETRA_WERROR=ON)
cmake -S "$root" -B "$build" -G Ninja "${options[@]}" >/dev/null
cmake --build "$build" -j "${LUMETRA_SCALE_JOBS:-$(nproc)}" --target analysis_scale_tests
[ "${1:-}" = --build-only ] && exit 0
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
code=0
ctest --test-dir "$build" -R '^ChartWindowScale\.' --output-on-failure >"$log" 2>&1 || code=$?
cat "$log"
grep -q 'tests passed' "$log" || code=1
if [ "$code" = 0 ] && [ "${LUMETRA_CI:-}" = 1 ] && grep -Eq '\*\*\*Skipped|\[  SKIPPED \]' "$log"; then
    echo "a case skipped: CI would seem to check what it did not" >&2
    code=1
fi
exit "$code"
