#!/usr/bin/env bash
# Builds the camera settings fuzz target in the sanitizer build (libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it for SECONDS (default 30) from the seed corpus. See
# tests/fuzz/common.sh for what happens without clang.
# Usage: tests/camera/fuzz/run.sh [SECONDS]
set -euo pipefail
seconds="${1:-30}"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../fuzz/common.sh"
fuzz_setup camera-config camera_config_fuzz
fuzz_run camera-config camera_config_fuzz "$seconds" "$here/corpus" -- -dict="$here/camera_config.dict"
fuzz_finish
