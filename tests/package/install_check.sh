#!/usr/bin/env bash
# Installs the build into DESTDIR as a package would (prefix /usr) and checks
# what lands there: exactly the expected files, each PNG icon as large as its
# folder says, and the same version in the program, metainfo and manual page.
#
# Usage: install_check.sh BUILD_DIR DESTDIR EXPECTED_LIST VERSION
set -euo pipefail
build=$1 dest=$2 expected=$3 version=$4
failed=0
fail() { echo "FEHLER: $*" >&2; failed=1; }

rm -rf "$dest"
DESTDIR="$dest" cmake --install "$build" --prefix /usr >/dev/null

if ! diff -u "$expected" <(cd "$dest" && find . -type f -printf '%P\n' | LC_ALL=C sort); then
  fail "installierte Dateien weichen von $expected ab"
fi

# Width and height stand big-endian in the PNG header's IHDR chunk.
for png in "$dest"/usr/share/icons/hicolor/*x*/apps/*.png; do
  size=$(basename "$(dirname "$(dirname "$png")")")
  read -r width height < <(od -An -tu4 --endian=big -j16 -N8 "$png")
  [ "${width}x${height}" = "$size" ] || fail "$png ist ${width}x${height}"
done

# Both ports name virtual lines of their own, never a real port; --version
# must answer without opening either of them.
line="install-check-$$"
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM LINKWART_COM1="sim:$line-1" LINKWART_COM2="sim:$line-2" \
  "$dest/usr/bin/linkwart3" --version)" = "linkwart3 $version" ] ||
  fail "linkwart3 --version nennt nicht $version"
[ ! -e "/dev/shm/linkwart-$line-1" ] && [ ! -e "/dev/shm/linkwart-$line-2" ] ||
  fail "linkwart3 --version hat eine Leitung geöffnet"
for metainfo in "$dest"/usr/share/metainfo/*.metainfo.xml; do
  grep -q "<release version=\"$version\"" "$metainfo" || fail "$metainfo nennt nicht Version $version"
done
for page in "$dest"/usr/share/man/man1/*.1.gz; do
  zcat "$page" | grep -q "^\.TH [A-Z0-9-]* 1 .*\"Linkwart 3 $version\"" || fail "$page nennt nicht Version $version"
done
exit "$failed"
