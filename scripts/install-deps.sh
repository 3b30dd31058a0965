#!/usr/bin/env bash
# Installs from Debian's packages what this machine lacks: without options
# what building and running Linkwart 3 need (./run.sh), with --tests also
# what the tests need (./test.sh). Uses sudo when not run as root.
set -euo pipefail

# Building linkwart3 and linkwart-monitor, and running them.
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  # real-time priority through rtkit over D-Bus (sd-bus)
  libsystemd-dev rtkit
  # the icon's sizes
  librsvg2-bin
  # the window's fonts, and pictures of received control bytes (Liberation
  # Sans has none)
  fonts-liberation fonts-freefont-ttf
  # Qt's own dialogs in German
  qt6-translations-l10n
)

# The tests, the benchmarks and the packages a user downloads.
test_packages=(
  libgtest-dev libgmock-dev libboost-dev
  xvfb xauth libxcb1-dev
  # the validators of what a desktop installs (the menu entries of both
  # programs, metainfo, manual page)
  desktop-file-utils appstream man-db groff-base
  # the .deb package's library dependencies (dpkg-shlibdeps)
  dpkg-dev
  # the benchmark's plot
  gnuplot-nox
  # tools that read the line monitor's recordings, for its tests and its users
  sigrok-cli gtkwave
  # the sigrok decoder's test, and the picture of it in PulseView
  # (scripts/pulseview-bild.sh)
  python3 pulseview x11-apps netpbm
  # the serial backend on a real UART driver, in an emulated machine
  qemu-system-x86 linux-image-amd64 busybox-static cpio
  # rtkit's test: a system bus of the test's own with a real rtkit-daemon
  dbus-daemon
  # the Windows build: a static cross compiler (posix threads for
  # std::thread), GoogleTest's sources to cross-build, Wine to run the tests,
  # the zip and the installer (NSIS) a Windows user downloads, and xdotool
  # to type into and click the Windows window under Xvfb (its screenshot is
  # taken with xwd and read with netpbm, both above)
  g++-mingw-w64-x86-64-posix googletest wine64 zip xdotool nsis
)

case "${1:-}" in
  --tests) packages+=("${test_packages[@]}") ;;
  "") ;;
  *)
    echo "Aufruf: $0 [--tests]" >&2
    exit 2
    ;;
esac

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed"; then
    missing+=("$package")
  fi
done

if [ "${#missing[@]}" -eq 0 ] && [ "${LINKWART_FORCE_APT_UPDATE:-0}" != 1 ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "Es fehlen Pakete: ${missing[*]}" >&2
    echo "Bitte als root installieren: apt-get update && apt-get install ${missing[*]}" >&2
    exit 1
  fi
  sudo="sudo"
fi
$sudo apt-get update
if [ "${#missing[@]}" -gt 0 ]; then
  echo "Installiere: ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
