#!/usr/bin/env bash
# Checks a shipped program without running it (these machines run no 32-bit code): a 32-bit PE
# file for its subsystem (GUI for Korvane.exe, console for korvane-cli.exe), with its version
# resource, importing only system DLLs, so that it runs on a bare Windows with nothing beside it.
# check-windows-exe.sh [EXE]
set -euo pipefail
cd "$(dirname "$0")/.."
exe="${1:-build/windows-i686/ui/win32/Korvane.exe}"
name=$(basename "$exe")
headers=$(i686-w64-mingw32-objdump -p "$exe")
fail() {
  echo "check-windows-exe: $exe: $*" >&2
  exit 1
}
if [ "$name" = korvane-cli.exe ]; then
  subsystem="00000003[[:space:]]+\(Windows CUI\)" kind=console
else
  subsystem="00000002[[:space:]]+\(Windows GUI\)" kind=GUI
fi

grep -q "file format pei-i386" <<< "$headers" || fail "not a 32-bit PE file (pei-i386)"
grep -Eq "^Subsystem[[:space:]]+$subsystem" <<< "$headers" ||
  fail "not for the Windows $kind subsystem"
grep -q "Resource Directory \[.rsrc\]" <<< "$headers" || fail "no resources"
# No link time in the header, so that two builds of one commit give the same bytes.
link_time=$(TZ=UTC i686-w64-mingw32-objdump -p "$exe" | sed -n 's/^Time\/Date[[:space:]]*//p')
[ "$link_time" = "Thu Jan  1 00:00:00 1970" ] || fail "a link time in the header: $link_time"
# The version record's strings are UTF-16 in the resources.
wide=$(strings -el "$exe")
for text in VS_VERSION_INFO OriginalFilename "$name" 1.0.0.1; do
  grep -qx "$text" <<< "$wide" || fail "no version resource ($text not found)"
done

system_dlls='^(kernel32|user32|gdi32|shell32|ole32|oleaut32|comctl32|comdlg32|advapi32|msvcrt|ucrtbase|ws2_32|shlwapi|uxtheme|api-ms-win-[a-z0-9-]+)\.dll$'
dlls=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<< "$headers")
[ -n "$dlls" ] || fail "imports no DLL at all"
while read -r dll; do
  lower=$(tr '[:upper:]' '[:lower:]' <<< "$dll")
  [[ "$lower" =~ $system_dlls ]] || fail "imports $dll, which is not a system DLL"
done <<< "$dlls"
echo "check-windows-exe: $exe is a 32-bit $kind program with its version record, importing only" \
  $(tr '\n' ' ' <<< "$dlls")
