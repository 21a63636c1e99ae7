#!/usr/bin/env bash
# Runs a program as it runs on a Linux desktop where an assistive tool (a screen reader) listens:
# on a virtual X display (Xvfb), on Qt's xcb platform, inside a session bus of its own
# (dbus-run-session) with the accessibility bus started (at-spi-bus-launcher) and Qt told to use
# it (QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1). Offscreen, Qt never turns its accessibility on.
#
#   scripts/with-accessibility-bus.sh PROGRAM [ARGUMENTS...]
#
# Every step has a time limit and everything the script starts is stopped when the program ends:
# a missing tool, a display or bus that does not come up, or a program that runs past its limit
# fails with the reason instead of hanging. The program's own exit status is the script's.
# VELK_A11Y_SECONDS sets the program's limit (240 s by default; CTest gives the tests run through
# it a limit above its own time-out, so that CTest's is the one that fires).
#
# A SIGTERM, SIGINT (Ctrl+C) or SIGHUP to the script (a cancelled CI job) stops everything it
# started at once, the program too, and the script ends with 128 + the signal's number. What it
# started sits in several process groups and sessions (timeout makes a group of its own, the bus
# launcher a session), so each process of a run is known by a mark in its environment,
# VELK_A11Y_RUN, which every process it starts inherits; runs side by side have marks of their own.
set -uo pipefail

LAUNCHER=/usr/libexec/at-spi-bus-launcher
LIMIT=${VELK_A11Y_SECONDS:-240}

fail() {
  echo "with-accessibility-bus: $*" >&2
  exit 2
}

# ---- Inside the private session bus: the accessibility bus, then the program. ------------------
if [ "${1:-}" = --inside ]; then
  shift
  # The launcher and the bus daemons it starts share a process group of their own: stopping the
  # group stops them all.
  setsid "$LAUNCHER" --launch-immediately </dev/null >/dev/null 2>&1 &
  launcher=$!
  stop_bus() { kill -TERM -- "-$launcher" 2>/dev/null; wait "$launcher" 2>/dev/null; }
  trap stop_bus EXIT
  # Asked without activating it (a second launcher would escape the group above).
  up=""
  for _ in $(seq 1 100); do
    if ! kill -0 "$launcher" 2>/dev/null; then
      fail "the accessibility bus launcher ($LAUNCHER) ended at once"
    fi
    if timeout 2 dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q "boolean true"; then
      up=1
      break
    fi
    sleep 0.1
  done
  [ -n "$up" ] || fail "the accessibility bus did not come up within 10 s"
  QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 timeout -k 5 "$LIMIT" "$@"
  status=$?
  [ "$status" -eq 124 ] && echo "with-accessibility-bus: $1 ran past its limit of $LIMIT s" >&2
  exit "$status"
fi

# ---- Outside: the tools, the display, the session bus. -------------------------------------------
[ $# -ge 1 ] || fail "usage: $0 PROGRAM [ARGUMENTS...]"
for tool in Xvfb dbus-run-session dbus-send setsid timeout; do
  command -v "$tool" >/dev/null || fail "$tool is missing (bash scripts/install-deps.sh installs it)"
done
[ -x "$LAUNCHER" ] || fail "$LAUNCHER is missing (package at-spi2-core; bash scripts/install-deps.sh)"

VELK_A11Y_RUN="$$.$(date +%s%N)"
export VELK_A11Y_RUN

# This run's processes but the script itself, in `run_pids`: found by a grep that does not carry
# the mark itself, so that nothing of the search is found.
marked() {
  local files file
  files=$(env -u VELK_A11Y_RUN grep -lsxzF "VELK_A11Y_RUN=$VELK_A11Y_RUN" /proc/[0-9]*/environ)
  run_pids=()
  for file in $files; do
    file=${file#/proc/}
    file=${file%/environ}
    [ "$file" != "$$" ] && run_pids+=("$file")
  done
}
# Stops every process of this run: asked to end, then, after 3 s, killed.
stop_run() {
  local _
  for _ in $(seq 1 30); do
    marked
    [ ${#run_pids[@]} -eq 0 ] && return
    kill -TERM "${run_pids[@]}" 2>/dev/null
    sleep 0.1
  done
  marked
  [ ${#run_pids[@]} -eq 0 ] || kill -KILL "${run_pids[@]}" 2>/dev/null
}

work=$(mktemp -d) || fail "no temporary folder"
cleanup() {
  stop_run
  rm -rf "$work"
}
trap cleanup EXIT
for sig in HUP INT TERM; do
  # shellcheck disable=SC2064
  trap "trap '' HUP INT TERM; echo 'with-accessibility-bus: stopped by SIG$sig' >&2; exit \$((128 + $(kill -l "$sig")))" "$sig"
done

# Xvfb picks a free display itself and writes its number once it takes connections: any number
# of runs side by side.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 1 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.1
done
display=$(head -n 1 "$work/display" 2>/dev/null)
if [ -z "$display" ]; then
  cat "$work/xvfb.log" >&2
  fail "the virtual X display did not start within 10 s"
fi

mkdir -m 700 "$work/runtime"
# Waited for in the background, so that a signal to the script is acted on at once; the program
# keeps the script's input.
DISPLAY=":$display" XDG_RUNTIME_DIR="$work/runtime" \
  timeout -k 5 $((LIMIT + 30)) dbus-run-session -- bash "$0" --inside "$@" <&0 &
wait $!
exit $?
