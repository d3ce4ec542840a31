#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a Python IBus client against a private ibus-daemon (no panel, no
# XIM, no config service) on a private D-Bus session, with Kolmira's engine
# registered from the build tree. Usage:
#   run-ibus-tests.sh COMPONENT_DIR SCRIPT.py [ARGS...]
# The script finds the daemon through IBUS_ADDRESS_FILE and its log in
# KOLMIRA_DAEMON_LOG. Sanitizer reports of the engine fail the run.
set -u
[ -z "${KOLMIRA_IN_DBUS:-}" ] && exec env KOLMIRA_IN_DBUS=1 dbus-run-session -- "$0" "$@"
components=$1 script=$2
shift 2
T=$(mktemp -d)
export XDG_CONFIG_HOME=$T/config XDG_CACHE_HOME=$T/cache XDG_RUNTIME_DIR=$T/run XDG_DATA_HOME=$T/data
export HOME=$T/home IBUS_ADDRESS_FILE=$T/ibus-address KOLMIRA_DAEMON_LOG=$T/daemon.log
# The stock keyboard engines too: switching engines is one of the cases.
export IBUS_COMPONENT_PATH=$components:/usr/share/ibus/component
export ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}log_path=$T/sanitizer"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-}${UBSAN_OPTIONS:+:}log_path=$T/sanitizer"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY IBUS_ADDRESS
ibus-daemon --panel=disable --emoji-extension=disable --config=disable --cache=none --verbose \
  >"$KOLMIRA_DAEMON_LOG" 2>&1 &
daemon=$!   # a child of this shell: it ends when the shell does
export KOLMIRA_DAEMON_PID=$daemon
for _ in $(seq 200); do [ -s "$IBUS_ADDRESS_FILE" ] && break; sleep 0.05; done
/usr/bin/python3 "$script" "$@"
rc=$?
ibus exit >/dev/null 2>&1 || kill "$daemon"
wait "$daemon" 2>/dev/null
sleep 0.2   # the engine's own exit (and its sanitizer report) follows the daemon's
if compgen -G "$T/sanitizer*" >/dev/null; then
  cat "$T"/sanitizer*
  rc=1
fi
[ $rc -ne 0 ] && { echo "--- daemon log"; cat "$KOLMIRA_DAEMON_LOG"; }
rm -rf "$T"
exit $rc
