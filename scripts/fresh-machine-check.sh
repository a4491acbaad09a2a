#!/usr/bin/env bash
# Runs the README's commands and CI on a fresh Debian 12: a minimal root made by debootstrap, holding
# nothing but what debootstrap gives, with a copy of this project in /lumetra. Catches packages that
# install-deps.sh forgets, which a developer's machine hides. In the fresh root, one after another: the
# test command (scripts/test.sh), CI (.ci/run: the sanitizer build, its fuzzing and the GUI tests on Xvfb)
# and the run command on a virtual display (scripts/run.sh --virtual-display, whose picture must show a
# window); each prints its wall and processor time. Run as root (debootstrap, mounts, chroot).
#   scripts/fresh-machine-check.sh [--share-cache] [root folder, default /var/tmp/lumetra-fresh-root]
# The root is made once and reused. --share-cache lends the root this machine's compiler cache, so the
# builds take minutes instead of an hour (what the packages give is checked all the same: a header that
# is missing fails a cached compile too); without it the times are those of a new machine.
set -euo pipefail
project="$(cd "$(dirname "$0")/.." && pwd)"
share_cache=0
if [ "${1:-}" = --share-cache ]; then
    share_cache=1
    shift
fi
target="${1:-/var/tmp/lumetra-fresh-root}"

if [ "$(id -u)" -ne 0 ]; then
    echo "fresh-machine-check: run as root" >&2
    exit 2
fi
if ! command -v debootstrap >/dev/null; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap
fi
if [ ! -e "$target/etc/debian_version" ]; then
    debootstrap --variant=minbase bookworm "$target" http://deb.debian.org/debian
fi
cp /etc/resolv.conf "$target/etc/resolv.conf"

# A copy, not a bind mount: the build inside must not meet this machine's build folders.
rm -rf "$target/lumetra"
mkdir -p "$target/lumetra"
tar -C "$project" --exclude='./build*' --exclude=./.git --exclude=./.cache --exclude=./test-output -cf - . |
    tar -C "$target/lumetra" -xf -

unmount() {
    for m in root/.ccache dev sys proc; do
        umount -R -l "$target/$m" 2>/dev/null || true
    done
}
trap unmount EXIT
mount -t proc proc "$target/proc"
# Slaves, so that unmounting the copies never propagates to this machine's /sys and /dev.
mount --rbind /sys "$target/sys"
mount --make-rslave "$target/sys"
mount --rbind /dev "$target/dev"
mount --make-rslave "$target/dev"

if [ $share_cache = 1 ] && command -v ccache >/dev/null; then
    mkdir -p "$target/root/.ccache"
    mount --bind "$(ccache -k cache_dir)" "$target/root/.ccache"
else
    rm -rf "$target/root/.ccache" "$target/root/.cache/ccache"
fi

in_root() {
    chroot "$target" /usr/bin/env -i HOME=/root TERM=dumb \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin bash -c "cd /lumetra && $1"
}
failed=()
# bash's time counts the processor time of every process the command waited for.
timed() {
    echo "==== $1"
    if ! in_root "TIMEFORMAT='$1: %R s wall, %U s user + %S s system'; time $1"; then
        failed+=("$1")
    fi
}
timed 'bash scripts/test.sh'
timed 'bash .ci/run'

# The run command on a virtual display: started in the background, photographed once its window shows,
# then ended.
echo "==== bash scripts/run.sh --virtual-display"
rm -f "$target/lumetra/fresh-run.log" "$target/lumetra/fresh-shot.png"
in_root "TIMEFORMAT='build and start: %R s wall, %U s user + %S s system'; time bash scripts/run.sh \
    --virtual-display > fresh-run.log 2>&1" &
runner=$!
shot=""
for _ in $(seq 900); do
    display=$(grep -o 'virtual display :[0-9]*' "$target/lumetra/fresh-run.log" 2>/dev/null | grep -o ':[0-9]*' || true)
    if [ -n "$display" ] && in_root "DISPLAY=$display import -window root fresh-shot.png 2>/dev/null &&
            [ \$(identify -format %k fresh-shot.png) -gt 16 ]"; then
        shot="$target/lumetra/fresh-shot.png"
        break
    fi
    kill -0 $runner 2>/dev/null || break
    sleep 1
done
pkill -f '^/lumetra/build-release/bin/lumetra' || true # the root's own program, seen from here
wait $runner || true
cat "$target/lumetra/fresh-run.log"
if [ -n "$shot" ]; then
    echo "The program's window on the virtual display: $shot"
else
    echo "scripts/run.sh --virtual-display showed no window" >&2
    failed+=("bash scripts/run.sh --virtual-display")
fi

if [ ${#failed[@]} -gt 0 ]; then
    printf 'fresh-machine-check failed: %s\n' "${failed[@]}" >&2
    exit 1
fi
echo "fresh-machine-check passed"
