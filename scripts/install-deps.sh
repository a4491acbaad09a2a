#!/usr/bin/env bash
# Installs the Debian packages that building and testing Lumetra needs, skipping those already present.
# With LUMETRA_CI=1 or --office it adds LibreOffice, ImageMagick and pdftoppm (poppler-utils), which the tests
# that open our exports and printed pages in them need (about 400 MB; without them those tests skip, except
# in CI, where they fail), and the fonts they bring when installed with their recommended packages: the
# tests draw with fonts-dejavu-core and fonts-liberation alone (tests/fonts/fonts.conf), but the one check
# that draws with the machine's own fonts should see a desktop's richer set there.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config
    libgtest-dev libgmock-dev libbenchmark-dev
    libcairo2-dev libfreetype-dev libfontconfig1-dev libharfbuzz-dev
    libpng-dev libjpeg-dev libgif-dev libx11-dev libxext-dev libcups2-dev libuemf-dev
    fonts-dejavu-core fonts-liberation
    libpugixml-dev libxml2-utils
    xvfb xauth
    # The window managers the desktop tests run under; xfwm4 wants a session bus (tests/desktop/desktop.sh).
    # twm: CI runs the cases of a window manager that goes under it; the others by hand
    # (LUMETRA_WM=twm tests/desktop/run-under-wm.sh). twm ends at its start without the server's "variable"
    # font, which xfonts-base brings.
    openbox metacity xfwm4 twm xfonts-base dbus-daemon dbus-session-bus-common wmctrl xdotool x11-utils
    python3-numpy python3-scipy
    locales
)
if [ "${LUMETRA_CI:-}" = 1 ] || [ "${1:-}" = --office ]; then
    packages+=(libreoffice-writer libreoffice-calc libreoffice-draw imagemagick poppler-utils
        fonts-liberation2 fonts-urw-base35 fonts-droid-fallback fonts-noto-mono fonts-opensymbol gsfonts
        xfonts-base)
fi
# A virtual display for a machine without a desktop (scripts/run.sh --virtual-display), and ImageMagick's
# import to take a picture of it.
if [ "${1:-}" = --virtual-display ]; then
    packages+=(imagemagick)
fi
# The sanitizer build (LUMETRA_SANITIZE=1, what CI runs): clang, the fuzzer runtime, the symbolizer, the
# linker, and time for the fuzz scripts' measurements.
if [ "${LUMETRA_SANITIZE:-0}" = 1 ]; then
    packages+=(clang-14 libclang-rt-14-dev llvm-14 lld-14 time)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
