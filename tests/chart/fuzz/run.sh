#!/usr/bin/env bash
# Builds the chart text markup fuzz target in the sanitizer build (libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it for SECONDS (default 30) from the seed corpus. See
# tests/fuzz/common.sh for what happens without clang.
# Usage: tests/chart/fuzz/run.sh [SECONDS]
set -euo pipefail
seconds="${1:-30}"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../fuzz/common.sh"
fuzz_setup chart-markup chart_markup_fuzz
fuzz_run chart-markup chart_markup_fuzz "$seconds" "$here/corpus" -- -dict="$here/chart_markup.dict"
fuzz_finish
