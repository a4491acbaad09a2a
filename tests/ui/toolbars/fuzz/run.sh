#!/usr/bin/env bash
# Builds the toolbar store fuzz target in the sanitizer build (libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it for SECONDS (default 30) from the seed corpus. See
# tests/fuzz/common.sh for what happens without clang.
# Usage: tests/ui/toolbars/fuzz/run.sh [SECONDS]
set -euo pipefail
seconds="${1:-30}"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../../fuzz/common.sh"
fuzz_setup toolbar-store toolbar_store_fuzz
fuzz_run toolbar-store toolbar_store_fuzz "$seconds" "$here/corpus" -- -dict="$here/toolbar_store.dict"
fuzz_finish
