#!/usr/bin/env bash
# Builds the Windows programs with mingw-w64 in Release and packs them with
# the German README into build-windows/linkwart3-windows-VERSION.zip, and the
# program alone into the installer linkwart3-setup-VERSION.exe (NSIS). Every
# .exe is static: it may name only DLLs that come with Windows itself.
# The zip holds the program (linkwart3.exe, its window made of Windows' own
# controls), the stations without a window and the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-windows
cmake -S . -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release \
  -DLINKWART_WERROR="${LINKWART_WERROR:-OFF}"
cmake --build "$dir" -j "$(nproc)"

version=$(grep -o 'project(Linkwart3 VERSION [0-9.]*' CMakeLists.txt | awk '{print $3}')
stage="$dir/linkwart3-windows-$version"
rm -rf "$stage" "$stage.zip"
mkdir -p "$stage"
programs=(linkwart_station linkwart_listener protocol_test platform_win_test)
cp "$dir/ui_win/linkwart3.exe" "$stage/"
for program in "${programs[@]}"; do
  cp "$dir/tests/windows/$program.exe" "$stage/"
done
x86_64-w64-mingw32-strip "$stage"/*.exe

system_dlls='^(KERNEL32|USER32|GDI32|WINMM|ADVAPI32|msvcrt|ntdll|COMCTL32|SHELL32)\.dll$'
for exe in "$stage"/*.exe; do
  foreign=$(x86_64-w64-mingw32-objdump -p "$exe" | awk '/DLL Name/ {print $3}' | grep -Eiv "$system_dlls" || true)
  if [ -n "$foreign" ]; then
    echo "$(basename "$exe") braucht DLLs, die Windows nicht mitbringt: $foreign" >&2
    exit 1
  fi
done

# Windows' editor wants CRLF line ends.
sed 's/$/\r/' docs/README-windows.md >"$stage/LIESMICH.txt"
name=$(basename "$stage")
(cd "$dir" && zip -q -r "$name.zip" "$name")
echo "$stage.zip"
installer="$dir/linkwart3-setup-$version.exe"
makensis -V2 -DVERSION="$version" -DSTAGE="$PWD/$stage" -DOUTFILE="$PWD/$installer" ui_win/linkwart3.nsi
echo "$installer"
