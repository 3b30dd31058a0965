#!/usr/bin/env bash
# Runs the rtkit test program (its path is the first argument) against a
# real rtkit-daemon: on a system bus of the test's own (dbus-daemon with its
# own configuration and socket, named by DBUS_SYSTEM_BUS_ADDRESS), with
# polkitd beside it, since rtkit asks polkit before it grants anything. The
# program runs without CAP_SYS_NICE and without an rtprio limit, so that its
# direct request for SCHED_FIFO is refused as for an ordinary user.
#
# Exits 77 (the test is skipped) with the reason where that cannot start.
set -euo pipefail

program=${1:?the test program}
rtkit=/usr/libexec/rtkit-daemon
polkitd=/usr/lib/polkit-1/polkitd

skip() {
    echo "skipped: $*"
    exit 77
}

[[ $(id -u) -eq 0 ]] || skip "needs root: the test's own rtkit-daemon and polkitd set other processes' priority"
for tool in dbus-daemon dbus-send setpriv "$rtkit" "$polkitd"; do
    command -v "$tool" >/dev/null || skip "$tool is missing (scripts/install-deps.sh --tests installs it)"
done

dir=$(mktemp -d /tmp/linkwart-rtkit-XXXXXX)
chmod 755 "$dir"  # polkitd changes to a user of its own before it connects
pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$dir"
}
trap cleanup EXIT

cat >"$dir/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$dir/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
CONF

dbus-daemon --config-file="$dir/bus.conf" --nofork --nopidfile >"$dir/bus.log" 2>&1 &
pids+=($!)
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$dir/bus

# Waits up to 10 s for `name` to appear on the bus.
wait_for_name() {
    for _ in $(seq 100); do
        if dbus-send --system --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
            "string:$1" 2>/dev/null | grep -q "boolean true"; then
            return 0
        fi
        sleep 0.1
    done
    return 1
}

wait_for_name org.freedesktop.DBus || skip "the test's own dbus-daemon did not start: $(cat "$dir/bus.log")"
"$polkitd" --no-debug >"$dir/polkit.log" 2>&1 &
pids+=($!)
wait_for_name org.freedesktop.PolicyKit1 || skip "polkitd did not start on the test's bus: $(cat "$dir/polkit.log")"
# its own file size limit of 0 would end it at its first line of log
"$rtkit" --no-canary --no-drop-privileges --no-chroot --no-limit-resources --stderr >"$dir/rtkit.log" 2>&1 &
pids+=($!)
wait_for_name org.freedesktop.RealtimeKit1 || skip "rtkit-daemon did not start on the test's bus: $(cat "$dir/rtkit.log")"

ulimit -r 0
status=0
LINKWART_RTKIT_BUS=1 setpriv --bounding-set=-sys_nice "$program" || status=$?
if ((status != 0)); then
    echo "--- rtkit-daemon:"
    cat "$dir/rtkit.log"
fi
exit "$status"
