#!/bin/bash
# Runs a program inside a headless Wayland compositor of its own, in a D-Bus
# session of its own, and gives back the program's exit code.
#
#   wayland-run.sh --mode NAME [--] PROGRAM [ARGS...]   NAME runs the session
#   wayland-run.sh --list                               the names, one a line
#
# NAME is one of kModes below. Compositors refuse to run as root, or run
# badly: run as root (as CI does), the script makes an unprivileged user of
# its own, kUser, once, and runs everything below as that user, with the
# right to read whatever root may (the tree may lie in a folder closed to
# others). Each run has its own $XDG_RUNTIME_DIR and $HOME in a temporary directory, its own session bus
# (dbus-run-session), and a compositor started there with a configuration
# of its own. The program starts once the compositor answers (each mode
# says how it knows), and sees in its environment:
#
#   VELMORA_WAYLAND_MODE   the mode's name
#   WAYLAND_DISPLAY        the compositor's socket, in XDG_RUNTIME_DIR
#   DISPLAY                its Xwayland, where the mode has one
#   XAUTHORITY             the Xwayland's cookie, where it asks for one (gnome)
#   XDG_CURRENT_DESKTOP    as the compositor's own session sets it
#   SWAYSOCK               sway's IPC socket (sway)
#   QT_LOGGING_RULES       the KWin script's print() and errors into KWin's log (kwin)
#
# VELMORA_KWIN_TRUSTED, when set, names programs (absolute paths, separated
# by spaces) that KWin is to let type keys (org_kde_kwin_fake_input) and take
# pictures of the screen (org.kde.KWin.ScreenShot2): the kwin mode gives each
# the .desktop file KWin looks for, before KWin starts.
#
# gnome: GNOME Shell 43, headless, on a virtual monitor of 1280x800, with
# the Xwayland mutter starts (DISPLAY, and XAUTHORITY its cookie). Set
# VELMORA_GNOME_DATA_DIR to a folder with gnome-shell/extensions/ in it (a
# build tree): the Shell finds the extensions there as system-wide
# ones, and starts with them enabled unless VELMORA_GNOME_ENABLE=0 (the
# extension list is read only as the Shell starts).
#
# The program's output is streamed as it runs; the compositor writes to a
# log file, printed when it or the program fails. The compositor is stopped
# by its process id at the end (SIGTERM, and SIGKILL if it has not ended by a
# deadline: cmake/run-common.sh), and the temporary directory removed.
set -u

readonly kModes=(sway kwin gnome)
readonly kUser=velmora-test
readonly kStartSeconds=30   # a compositor starts in a few seconds on a busy 2-core machine

usage() {
    local IFS='|'
    echo "usage: $0 --mode [${kModes[*]}] [--] PROGRAM [ARGS...] | --list" >&2
    exit 2
}

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
script=$here/$(basename "${BASH_SOURCE[0]}")

# As root: the user, made once (runs side by side make it one at a time),
# then the same again as that user.
become_user() {
    (
        flock 9
        id -u "$kUser" >/dev/null 2>&1 ||
            useradd --system --user-group --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$kUser" ||
            { echo "wayland-run: could not make the user $kUser" >&2; exit 1; }
        # Xwayland's sockets' folder, as a booted system has it: the user
        # could not make it with root's owner and the sticky bit.
        mkdir -p -m 1777 /tmp/.X11-unix
    ) 9>/tmp/velmora-wayland-run-user.lock || exit 1
    # A clone in root's home or in mktemp -d's folder sits under a folder
    # closed to others: the user reads and searches every folder by the one
    # capability for it, kept through its programs' execs (ambient), and the
    # tree's permissions are left as they are. Writing stays the user's own
    # (its temporary directory). access(2), and so test -r, checks without
    # the capability: the program is opened instead.
    local caps=(--inh-caps=+dac_read_search --ambient-caps=+dac_read_search)
    local program=$4   # --mode NAME -- PROGRAM ...
    [ "${program#/}" = "$program" ] && program=$(type -P "$program" || echo "$PWD/$program")
    if ! setpriv --reuid="$kUser" --regid="$kUser" --init-groups "${caps[@]}" -- head -c 1 "$program" >/dev/null; then
        echo "wayland-run: $kUser cannot run $program" >&2
        exit 1
    fi
    # Its output goes to the caller's: the files are opened by the caller.
    # Its login shell is nologin: terminals (foot, xterm) run $SHELL.
    exec setpriv --reuid="$kUser" --regid="$kUser" --init-groups "${caps[@]}" --reset-env -- \
        env PATH="$PATH" LANG="${LANG:-C.UTF-8}" SHELL=/bin/sh VELMORA_GNOME_DATA_DIR="${VELMORA_GNOME_DATA_DIR:-}" \
        VELMORA_GNOME_ENABLE="${VELMORA_GNOME_ENABLE:-1}" ${VELMORA_KWIN_TRUSTED:+VELMORA_KWIN_TRUSTED="$VELMORA_KWIN_TRUSTED"} \
        "$script" "$@"
}

mode=
inside=
case "${1:-}" in
    --mode)
        for known in "${kModes[@]}"; do
            [ "${2:-}" = "$known" ] && mode=$2
        done
        [ -n "$mode" ] || usage
        shift 2
        ;;
    --inside) mode=$2; inside=1; shift 2 ;;   # as the user, inside the session bus
    --list) printf '%s\n' "${kModes[@]}"; exit 0 ;;
    *) usage ;;
esac
[ "${1:-}" = -- ] && shift
[ $# -gt 0 ] || usage

if [ "$(id -u)" -eq 0 ]; then
    become_user --mode "$mode" -- "$@"
fi

source "$here/xvfb.sh"   # wait_until

if [ -z "$inside" ]; then
    # A session bus of the run's own, ended with it; the rest runs inside.
    command -v dbus-run-session >/dev/null || { echo "wayland-run: dbus-run-session is not installed" >&2; exit 1; }
    exec dbus-run-session -- "$script" --inside "$mode" -- "$@"
fi

tmp=$(mktemp -d "${TMPDIR:-/tmp}/wayland-run.XXXXXX")
chmod 700 "$tmp"
mkdir -m 700 "$tmp/runtime" "$tmp/home"
export XDG_RUNTIME_DIR=$tmp/runtime HOME=$tmp/home VELMORA_WAYLAND_MODE=$mode
export XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache XDG_DATA_HOME=$HOME/.local/share
unset WAYLAND_DISPLAY DISPLAY SWAYSOCK XDG_CURRENT_DESKTOP XDG_SESSION_TYPE
compositor_pid=
program_pid=
system_bus_pid=
readonly run_name=wayland-run run_stops=(program_pid compositor_pid system_bus_pid)
source "$here/run-common.sh"

# The environment the compositor gives its clients, which it writes to
# $tmp/session.env once it runs them (a line NAME=VALUE each).
session_started() {
    [ -s "$tmp/session.env" ] && grep -q '^END$' "$tmp/session.env"
}

# Starts the compositor named in $mode in the background, setting
# compositor_pid; it writes its clients' environment to $tmp/session.env.
start_compositor() {
    case "$mode" in
        sway)
            # Headless, no input devices (the tests bring a virtual
            # keyboard), software rendering; one output of a fixed size,
            # Xwayland started with it, no bar, the focus where programs and
            # velmora put it rather than under the pointer.
            export SWAYSOCK=$XDG_RUNTIME_DIR/sway-ipc.sock
            cat >"$tmp/sway.config" <<EOF
output HEADLESS-1 mode 1280x800 position 0 0
xwayland force
focus_follows_mouse no
default_border normal
exec sh -c 'env | grep -E "^(WAYLAND_DISPLAY|DISPLAY|SWAYSOCK)=" >"$tmp/session.env.part"; echo XDG_CURRENT_DESKTOP=sway >>"$tmp/session.env.part"; echo END >>"$tmp/session.env.part"; mv "$tmp/session.env.part" "$tmp/session.env"'
EOF
            WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman WLR_HEADLESS_OUTPUTS=1 \
                sway -c "$tmp/sway.config" </dev/null >"$tmp/sway.log" 2>&1 &
            ;;
        kwin)
            # Headless on a virtual output of a fixed size, no lock screen,
            # Xwayland started with it. The packaged kwin_wayland carries a
            # file capability (cap_sys_resource) that a sandbox without it
            # refuses to run ("Operation not permitted"); a plain copy, still
            # named kwin_wayland, runs. KWin starts the program given after
            # its options once Wayland and Xwayland are up, with their
            # displays in its environment.
            mkdir "$tmp/bin"
            cp /usr/bin/kwin_wayland "$tmp/bin/kwin_wayland" || fail "no kwin_wayland"
            printf '%s\n' '#!/bin/sh' \
                "env | grep -E '^(WAYLAND_DISPLAY|DISPLAY)=' >'$tmp/session.env.part'" \
                "echo XDG_CURRENT_DESKTOP=KDE >>'$tmp/session.env.part'" \
                "echo END >>'$tmp/session.env.part'" \
                "mv '$tmp/session.env.part' '$tmp/session.env'" >"$tmp/session.sh"
            chmod 755 "$tmp/session.sh"
            mkdir -p "$HOME/.local/share/applications"
            for trusted in ${VELMORA_KWIN_TRUSTED:-}; do
                printf '%s\n' '[Desktop Entry]' 'Type=Application' "Name=$(basename "$trusted")" "Exec=$trusted" 'NoDisplay=true' \
                    'X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input' 'X-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2' \
                    >"$HOME/.local/share/applications/velmora-trusted-$(basename "$trusted").desktop"
            done
            export QT_LOGGING_RULES="js=true;kwin_scripting=true"
            "$tmp/bin/kwin_wayland" --virtual --no-lockscreen --socket wayland-velmora --width 1280 --height 800 --xwayland \
                "$tmp/session.sh" </dev/null >"$tmp/kwin.log" 2>&1 &
            ;;
        gnome)
            # The Shell exits at its start without a system bus to ask
            # logind and its other services on: a bus of the run's own,
            # with none of them on it, stands in for it.
            dbus-daemon --nofork --config-file=/usr/share/dbus-1/session.conf \
                --address="unix:path=$XDG_RUNTIME_DIR/system-bus" >"$tmp/system-bus.log" 2>&1 &
            system_bus_pid=$!
            wait_until "$kStartSeconds" "$system_bus_pid" test -S "$XDG_RUNTIME_DIR/system-bus" ||
                fail "the stand-in system bus did not start within ${kStartSeconds}s"
            export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$XDG_RUNTIME_DIR/system-bus
            local uuids=
            if [ -n "${VELMORA_GNOME_DATA_DIR:-}" ]; then
                export XDG_DATA_DIRS=$VELMORA_GNOME_DATA_DIR:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}
                uuids=$(cd "$VELMORA_GNOME_DATA_DIR/gnome-shell/extensions" && printf "'%s'," */ | sed 's|/||g; s|,$||')
            fi
            # The services the bus starts (dconf's, which keeps the
            # settings) live in the run's home, not the user's.
            dbus-update-activation-environment HOME XDG_CONFIG_HOME XDG_RUNTIME_DIR XDG_DATA_DIRS DBUS_SYSTEM_BUS_ADDRESS ||
                fail "could not hand the run's environment to the session bus"
            if [ "${VELMORA_GNOME_ENABLE:-1}" = 1 ] && [ -n "$uuids" ]; then
                gnome_enabling=1
                gsettings set org.gnome.shell enabled-extensions "[$uuids]" ||
                    fail "could not enable the extensions $uuids"
            fi
            # No welcome tour over the windows.
            gsettings set org.gnome.shell welcome-dialog-last-shown-version '999'
            {
                echo WAYLAND_DISPLAY=wayland-gnome
                echo XDG_CURRENT_DESKTOP=GNOME
                echo XDG_SESSION_TYPE=wayland
                echo END
            } >"$tmp/session.env"
            gnome-shell --headless --wayland --virtual-monitor 1280x800 --wayland-display=wayland-gnome \
                </dev/null >"$tmp/gnome-shell.log" 2>&1 &
            ;;
    esac
    compositor_pid=$!
}

gnome_shell_property() {
    gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
        --method org.freedesktop.DBus.Properties."$1" org.gnome.Shell "${@:2}" 2>/dev/null
}

gnome_overview_shown=
gnome_answers() {
    local extensions overview
    [ -S "$XDG_RUNTIME_DIR/wayland-gnome" ] || return 1
    extensions=$(gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
        --method org.gnome.Shell.Extensions.ListExtensions 2>/dev/null) || return 1
    [ -z "${gnome_enabling:-}" ] || ! grep -qE "'state': <(6|8)\.0>" <<<"$extensions" || return 1
    overview=$(gnome_shell_property Get OverviewActive) || return 1
    if [ "$overview" = "(<true>,)" ]; then
        gnome_overview_shown=1
        gnome_shell_property Set OverviewActive '<false>' >/dev/null
        return 1
    fi
    [ -n "$gnome_overview_shown" ]
}

# Whether the compositor's own clients see it answer.
compositor_answers() {
    case "$mode" in
        sway) swaymsg -t get_version >/dev/null 2>&1 ;;
        kwin) gdbus introspect --session --dest org.kde.KWin --object-path /Scripting >/dev/null 2>&1 ;;
        # The Shell's own interface is there early in its start; the
        # extensions enabled at the start are through once none is still
        # only loaded (6, INITIALIZED) or being enabled (8, ENABLING). The
        # Shell's start ends with the overview shown, as at a login: it
        # holds every key and no window has the focus. The program starts
        # once the overview has come and been put away (it reads as gone
        # once its animation out is over and it has let go of the keys; one
        # not shown yet would come over the program's first windows).
        gnome) gnome_answers ;;
    esac
}

# mutter starts Xwayland as the Shell's child, on the first free display,
# with a cookie in XDG_RUNTIME_DIR that it gives only to its own children:
# both read from the Xwayland's command line.
gnome_xwayland_started() {
    local child args
    for child in $(pgrep -P "$compositor_pid" -x Xwayland); do
        mapfile -d '' -t args <"/proc/$child/cmdline" || continue
        for i in "${!args[@]}"; do
            case "${args[$i]}" in
                :*) export DISPLAY=${args[$i]} ;;
                -auth) export XAUTHORITY=${args[$((i + 1))]} ;;
            esac
        done
        [ -n "${DISPLAY:-}" ] && [ -n "${XAUTHORITY:-}" ] && return 0
    done
    return 1
}

# sway starts Xwayland with "xwayland force"; its display takes
# connections shortly after sway runs its exec lines.
xwayland_answers() {
    [ -z "${DISPLAY:-}" ] || xdpyinfo >/dev/null 2>&1
}

start_compositor
wait_until "$kStartSeconds" "$compositor_pid" session_started ||
    fail "$mode did not start its clients within ${kStartSeconds}s, or exited"
while IFS= read -r line; do
    [ "$line" = END ] || export "${line?}"
done <"$tmp/session.env"
wait_until "$kStartSeconds" "$compositor_pid" compositor_answers ||
    fail "$mode did not answer within ${kStartSeconds}s, or exited"
if [ "$mode" = gnome ]; then
    wait_until "$kStartSeconds" "$compositor_pid" gnome_xwayland_started ||
        fail "gnome started no Xwayland within ${kStartSeconds}s, or exited"
fi
wait_until "$kStartSeconds" "$compositor_pid" xwayland_answers ||
    fail "$mode's Xwayland ($DISPLAY) did not take connections within ${kStartSeconds}s"

run_program "$@"
