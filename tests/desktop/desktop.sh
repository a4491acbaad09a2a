# Sourced by the scripts that run the program or its tests on a desktop: a virtual screen (Xvfb,
# 1920x1080x24) with a window manager on it, as a lab user has one: openbox, or the one LUMETRA_WM names
# (metacity or xfwm4, which scripts/install-deps.sh installs too; xfwm4 gets a session bus of its own; or
# twm).

# Skips (code 77) when Xvfb or the window manager is missing, except under LUMETRA_CI=1, where that fails.
require_desktop() {
    local tool
    local tools=(Xvfb "${LUMETRA_WM:-openbox}")
    [ "${LUMETRA_WM:-}" != xfwm4 ] || tools+=(dbus-daemon)
    for tool in "${tools[@]}"; do
        if ! command -v "$tool" >/dev/null; then
            [ "${LUMETRA_CI:-}" = 1 ] && { echo "$tool is missing" >&2; exit 1; }
            echo "$tool is missing: skipped"
            exit 77
        fi
    done
}

# Whether a window manager runs on $DISPLAY: it keeps a check window whose property names itself.
window_manager_runs() {
    local check self
    check=$(xprop -root -notype _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -o '0x[0-9a-f]*') || return 1
    self=$(xprop -id "$check" -notype _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -o '0x[0-9a-f]*') || return 1
    [ "$check" = "$self" ]
}

# Whether the window manager started on $DISPLAY has taken the screen. twm names itself nowhere (it keeps
# none of the _NET_* properties); it has once it made its own windows on the root.
window_manager_ready() {
    if [ "${LUMETRA_WM:-}" = twm ]; then
        xwininfo -root -children 2>/dev/null | grep -q '^ *[1-9][0-9]* child'
    else
        window_manager_runs
    fi
}

# The name the running window manager gives itself, in small letters ("openbox", "metacity", "xfwm4").
window_manager_name() {
    local check
    check=$(xprop -root -notype _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -o '0x[0-9a-f]*') || return 1
    xprop -id "$check" -notype _NET_WM_NAME 2>/dev/null | sed -n 's/.*= "\(.*\)"/\1/p' | tr '[:upper:]' '[:lower:]'
}

# start_desktop: starts Xvfb on a free display and the window manager on it, points DISPLAY there and
# waits (up to 30 s: a busy machine starts it slowly) until the window manager has taken the screen.
# Sets desktop_pids; stop_desktop ends them.
start_desktop() {
    local fifo number="" candidate
    # Each display number is taken under the server's lock file (/tmp/.X<n>-lock): a server left to pick
    # a free number itself (-displayfd alone) takes no lock, and two desktops starting at once (or
    # xvfb-run beside them) could both be given the same number, one of them then unreachable. A server
    # that finds the number taken ends at once without writing it, and the next number is tried.
    # -noreset: until the window manager holds its connection, the only clients are the short checks
    # below; without it the server resets as each of them leaves.
    for candidate in $(seq 10 99); do
        [ ! -e "/tmp/.X$candidate-lock" ] || continue
        fifo=$(mktemp -u)
        mkfifo "$fifo"
        # A key the tests press is released by the next command they run: on a busy machine that can come
        # later than the server's auto-repeat delay, which would type the key again. No test holds a key down.
        Xvfb ":$candidate" -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset -ardelay 60000 \
            3>"$fifo" >/dev/null 2>&1 &
        desktop_pids=($!)
        read -r -t 10 number <"$fifo" || true
        rm -f "$fifo"
        [ -z "$number" ] || break
        stop_desktop
    done
    [ -n "$number" ] || { echo "Xvfb did not start" >&2; stop_desktop; return 1; }
    export DISPLAY=":$number"
    # The number is written once the server listens; the window manager starts only once it answers.
    local answered=0
    for _ in $(seq 1 100); do
        xprop -root -notype _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1 && { answered=1; break; }
        sleep 0.1
    done
    [ "$answered" = 1 ] || { echo "Xvfb on $DISPLAY does not answer" >&2; stop_desktop; return 1; }
    local wm_log
    wm_log=$(mktemp)
    if [ "${LUMETRA_WM:-}" = xfwm4 ]; then
        # xfwm4 reads its settings over a session bus and waits long for one that is not there.
        local started
        started=$(dbus-daemon --session --fork --print-address=1 --print-pid=1) || {
            echo "no session bus for xfwm4" >&2
            stop_desktop
            return 1
        }
        desktop_pids+=("$(sed -n 2p <<<"$started")")
        # Exported: a test that starts another xfwm4 in its place needs the bus as well.
        export DBUS_SESSION_BUS_ADDRESS
        DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$started")
    fi
    local options=()
    [ "${LUMETRA_WM:-}" != twm ] || options=(-f "$(dirname "${BASH_SOURCE[0]}")/twmrc")
    "${LUMETRA_WM:-openbox}" "${options[@]}" >"$wm_log" 2>&1 &
    local wm_pid=$!
    desktop_pids+=("$wm_pid")
    for _ in $(seq 1 300); do
        if window_manager_ready; then
            rm -f "$wm_log"
            return 0
        fi
        # A window manager that has ended will not come: say so now rather than after the whole wait.
        kill -0 "$wm_pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "${LUMETRA_WM:-openbox} did not take the screen; it said:" >&2
    cat "$wm_log" >&2
    rm -f "$wm_log"
    stop_desktop
    return 1
}

stop_desktop() {
    local pid
    for pid in "${desktop_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${desktop_pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    desktop_pids=()
}
