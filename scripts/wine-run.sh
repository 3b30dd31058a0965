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
  exit 0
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
(
  flock 9
  if [ ! -f "$prefix/.linkwart-ports" ]; then
    "$wine" wineboot --init >/dev/null 2>&1
    for n in 1 2 3 4 5 6 7 8 9; do
      "$wine" reg add 'HKLM\Software\Wine\Ports' /v "COM$n" /t REG_SZ /d '' /f >/dev/null 2>&1
    done
    "$wineserver" -w
    rm -f "$prefix"/dosdevices/com*
    touch "$prefix/.linkwart-ports"
  fi
  # A server that stays saves every later test the seconds of starting one;
  # it ends half a minute after its last program.
  "$wineserver" -p30 9>&- 2>/dev/null || true
) 9>"$prefix.lock"

exec "$wine" "$@"
