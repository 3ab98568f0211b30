#!/usr/bin/env bash
# Checks the packages as a distribution would, and that they are reproducible. The .deb packed
# from the Linux build passes lintian with no error and no warning, and the AppStream metadata and
# the desktop entry it installs pass appstreamcli and desktop-file-validate. Then the same sources
# are built again in another folder, later and in another time zone (Korvane and korvane-cli, and
# the Windows build), and the second .deb and the second Windows zip must be the same bytes as the
# first; every Windows program in the zip has no link time in its header.
# check-packages.sh [LINUX_BUILD [WINDOWS_BUILD]], after both builds (scripts/test.sh makes them).
set -euo pipefail
cd "$(dirname "$0")/.."
linux_build="$(realpath "${1:-build/default}")"
windows_build="$(realpath "${2:-build/windows-i686}")"
fail() {
  echo "check-packages: $*" >&2
  exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Every packing gets the last commit's time; the second build's folder has no Git history.
epoch="${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}"
# The members of a .deb take the packer's umask: 022, as dpkg-buildpackage sets it.
umask 022

# run LOG COMMAND...: runs the command with its output in LOG, shown only if it fails.
run() {
  local log="$1"
  shift
  "$@" > "$log" 2>&1 || { cat "$log" >&2; fail "failed: $*"; }
}

# pack_deb BUILD OUT: the .deb of BUILD, in the folder OUT.
pack_deb() {
  run "$2.log" env SOURCE_DATE_EPOCH="$epoch" cpack --config "$1/CPackConfig.cmake" -G DEB -B "$2"
  ls "$2"/korvane_*.deb
}

deb=$(pack_deb "$linux_build" "$work/first")
run "$work/zip.log" env SOURCE_DATE_EPOCH="$epoch" cmake --build "$windows_build" --target korvane_zip
zip=$(ls "$windows_build"/Korvane-*-windows.zip)
zip_name=$(basename "$zip")

# The distribution's checks, on what the package installs.
lintian_options=(--fail-on "error,warning")
[ "$(id -u)" -ne 0 ] || lintian_options+=(--allow-root)
lintian "${lintian_options[@]}" "$deb" || fail "lintian found errors or warnings in $deb"
echo "check-packages: lintian has nothing to say about $(basename "$deb")"
dpkg-deb -x "$deb" "$work/root"
metainfo=("$work"/root/usr/share/metainfo/*.metainfo.xml)
desktop=("$work"/root/usr/share/applications/*.desktop)
[ -f "${metainfo[0]}" ] || fail "no AppStream metadata in $deb"
[ -f "${desktop[0]}" ] || fail "no desktop entry in $deb"
appstreamcli validate --no-net "${metainfo[@]}"
appstreamcli validate-tree --no-net "$work/root"
# desktop-file-validate passes with hints too: any message fails here.
hints=$(desktop-file-validate "${desktop[@]}" 2>&1) || true
[ -z "$hints" ] || fail "desktop-file-validate: $hints"

# Every Windows program in the zip carries no link time.
mkdir "$work/unzipped"
(cd "$work/unzipped" && cmake -E tar xf "$zip")
for exe in "$work"/unzipped/*.exe; do
  headers=$(TZ=UTC i686-w64-mingw32-objdump -p "$exe")
  grep -Eq "^Time/Date[[:space:]]+Thu Jan  1 00:00:00 1970$" <<< "$headers" ||
    fail "$(basename "$exe") in $zip_name carries a link time"
done

# The second build: the working tree copied into another folder with new file times, as a new
# checkout has them, and built later in another time zone.
copy="$work/second-build/korvane"
mkdir -p "$copy"
git ls-files --cached --others --exclude-standard -z | tar --null -T - -cf - | tar -xmf - -C "$copy"
(
  cd "$copy"
  export TZ=Pacific/Chatham
  # cpack packs what is built: Korvane and korvane-cli, not every target.
  run "$work/configure.log" cmake --preset default -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON
  run "$work/build.log" cmake --build --preset default -j "$(nproc)" --target Korvane korvane-cli
  run "$work/windows-configure.log" cmake --preset windows-i686
  run "$work/windows-build.log" cmake --build --preset windows-i686 -j "$(nproc)"
  run "$work/windows-zip.log" env SOURCE_DATE_EPOCH="$epoch" \
    cmake --build --preset windows-i686 --target korvane_zip
)
second_deb=$(pack_deb "$copy/build/default" "$work/second")
second_zip="$copy/build/windows-i686/$zip_name"

sha256sum "$deb" "$second_deb" "$zip" "$second_zip"
cmp "$deb" "$second_deb" || fail "two builds gave two different .deb files"
cmp "$zip" "$second_zip" || fail "two builds gave two different Windows zips"
echo "check-packages: lintian, appstreamcli and desktop-file-validate pass; two builds in two" \
  "folders give the same $(basename "$deb") and $zip_name"
