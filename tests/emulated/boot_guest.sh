#!/bin/sh
# Boots a throwaway Linux guest under qemu whose init runs the given static
# program against a looped-back 16550A, and passes only on the guest's own
# word that all checks passed.
# Usage: boot_guest.sh <static program> <init script> <work directory>
set -eu
program=$1
init=$2
work=$3

# Where the packages are known to be there (CI), something missing is a failure.
skip() {
    echo "skipped: $1"
    [ "${LINKWART_REQUIRE_EMULATED:-0}" = 1 ] && exit 1
    exit 77
}

command -v qemu-system-x86_64 >/dev/null || skip "qemu-system-x86_64 not found (package qemu-system-x86)"
command -v cpio >/dev/null || skip "cpio not found"
# The newest installed kernel, whatever its version.
kernel=$(ls -v /boot/vmlinuz-* 2>/dev/null | tail -n 1)
[ -n "$kernel" ] && [ -r "$kernel" ] || skip "no readable /boot/vmlinuz-* (package linux-image-amd64)"
[ -x /bin/busybox ] || skip "no /bin/busybox (package busybox-static)"

rm -rf "$work"
mkdir -p "$work/root/bin" "$work/root/proc" "$work/root/sys" "$work/root/dev"
cp /bin/busybox "$work/root/bin/busybox"
cp "$init" "$work/root/init"
cp "$program" "$work/root/uart_loopback_check"
(cd "$work/root" && find . | cpio -o -H newc --quiet) > "$work/initramfs.cpio"

# icount makes guest time follow the instructions run, so the bit timing in
# the guest does not depend on how busy this machine is; sleep=off lets an
# idle guest skip ahead instead of waiting in real time.
start=$(date +%s)
status=0
timeout --kill-after=10 240 qemu-system-x86_64 \
    -nodefaults -no-user-config -display none -no-reboot \
    -accel tcg -icount shift=1,sleep=off -m 256 \
    -kernel "$kernel" -initrd "$work/initramfs.cpio" \
    -append "console=ttyS0 quiet panic=-1" \
    -serial stdio -serial null </dev/null >"$work/console.log" 2>&1 || status=$?
tr -d '\r' <"$work/console.log"
echo "guest ran $(( $(date +%s) - start )) s, qemu status $status"

if ! grep -q '^LINKWART-GUEST-RESULT: all checks passed' "$work/console.log"; then
    # 124 from timeout: the guest hung or the machine was far too slow.
    echo "the guest did not report that all checks passed"
    exit 1
fi
