#!/usr/bin/env bash
# Builds the number and date reader fuzz target in the sanitizer build (libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it for SECONDS (default 30) from the seed corpus. See
# tests/fuzz/common.sh for what happens without clang.
# Usage: tests/ui/controls/fuzz/run.sh [SECONDS]
set -euo pipefail
seconds="${1:-30}"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../../fuzz/common.sh"
fuzz_setup number-date number_date_fuzz
fuzz_run number-date number_date_fuzz "$seconds" "$here/corpus"
fuzz_finish
