#!/usr/bin/env bash
# Runs a Windows program under Wine where it cannot reach this machine's
# serial ports. Wine links every /dev/ttyS*, ttyUSB* and ttyACM* it finds to a
# COM port and probes it as it starts, and /dev/ttyS0 may be the machine's
# console. So Wine runs only in a mount namespace of its own in which each of
# those devices is /dev/null, and its prefix names COM1 to COM9 as no device.
#
# Usage: wine-run.sh PREFIX PROGRAM [ARGUMENTS...]   or   wine-run.sh PREFIX --stop
# PREFIX is the Wine prefix, made on first use. Exits with 77 when Wine
# cannot be started safely here (no Wine, no mount namespace).
#
# A test that made a pseudo-terminal of its own may give one COM number to it:
# LINKWART_WINE_PTY=N:/dev/pts/M (N from 1 to 9). The COM number leads to the
# link PREFIX/pty, which leads to the terminal only during runs that name it:
# a run without it, and --stop, remove the link. A new COM number restarts
# the prefix's Wine session, so such a test has a prefix of its own.
set -euo pipefail

prefix=$(realpath -m "$1")
shift

find_tool() {
  command -v "$1" 2>/dev/null || echo "/usr/lib/wine/$2"
}
wine=$(find_tool wine64 wine64)
wineserver=$(find_tool wineserver wineserver64)
if [ ! -x "$wine" ] || [ ! -x "$wineserver" ]; then
  echo "wine-run: Wine fehlt (Paket wine64)." >&2
  exit 77
fi

# wine-run.sh PREFIX --stop ends the prefix's Wine session, its server and
# every program in it; it starts nothing.
if [ "${1:-}" = --stop ]; then
  WINEPREFIX=$prefix "$wineserver" -k 2>/dev/null || true
  rm -f "$prefix/pty"
  exit 0
fi

pty_port=${LINKWART_WINE_PTY:-}
if [ -n "$pty_port" ]; then
  if [[ ! $pty_port =~ ^([1-9]):(/dev/pts/[0-9]+)$ ]] || [ ! -c "${BASH_REMATCH[2]}" ]; then
    echo "wine-run: LINKWART_WINE_PTY=$pty_port nennt keinen COM-Port 1 bis 9 mit einem Pseudo-Terminal." >&2
    exit 2
  fi
fi

if [ "${LINKWART_WINE_NAMESPACE:-}" != "$prefix" ]; then
  # Root makes the namespace directly, anyone else inside a user namespace.
  ns=(unshare -m)
  [ "$(id -u)" -eq 0 ] || ns=(unshare -r -m)
  if ! "${ns[@]}" true 2>/dev/null; then
    echo "wine-run: Kein eigener Mount-Namensraum möglich; Wine bleibt aus, es könnte /dev/ttyS0 öffnen." >&2
    exit 77
  fi
  exec "${ns[@]}" env LINKWART_WINE_NAMESPACE="$prefix" "$0" "$prefix" "$@"
fi

# Inside the namespace: cover every serial device, or do not start at all.
for device in /dev/ttyS* /dev/ttyUSB* /dev/ttyACM*; do
  [ -e "$device" ] || continue
  if ! mount --bind /dev/null "$device"; then
    echo "wine-run: $device lässt sich nicht abdecken; Wine bleibt aus." >&2
    exit 77
  fi
done

export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$prefix"

# COM1 to COM9 name no device, but for the test's pseudo-terminal. Wine links
# them as its session starts, so they change in a session of their own.
pty_number=${pty_port%%:*}
name_ports() {
  local n device
  for n in 1 2 3 4 5 6 7 8 9; do
    device=''
    [ "$n" != "$pty_number" ] || device=$prefix/pty
    "$wine" reg add 'HKLM\Software\Wine\Ports' /v "COM$n" /t REG_SZ /d "$device" /f >/dev/null 2>&1
  done
  "$wineserver" -w
  rm -f "$prefix"/dosdevices/com*
  echo "$pty_number" >"$prefix/.linkwart-pty"
}

(
  flock 9
  if [ ! -f "$prefix/.linkwart-ports" ]; then
    "$wine" wineboot --init >/dev/null 2>&1
    name_ports
    touch "$prefix/.linkwart-ports"
  elif [ -n "$pty_number" ] && [ "$(cat "$prefix/.linkwart-pty" 2>/dev/null)" != "$pty_number" ]; then
    "$wineserver" -k 2>/dev/null || true
    name_ports
  fi
  if [ -n "$pty_port" ]; then
    ln -sfn "${pty_port#*:}" "$prefix/pty"
  else
    rm -f "$prefix/pty"
  fi
  # A server that stays saves every later test the seconds of starting one;
  # it ends half a minute after its last program.
  # Its output goes nowhere: a caller reading ours would wait for it to end.
  "$wineserver" -p30 9>&- >/dev/null 2>&1 || true
) 9>"$prefix.lock"

exec "$wine" "$@"
