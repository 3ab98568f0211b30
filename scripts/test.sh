#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: natively in an optimised build and
# under AddressSanitizer and UndefinedBehaviorSanitizer; runs each fuzz target briefly; compiles
# the plain Release build a packager makes; then builds the shipped 32-bit Korvane.exe and
# korvane-cli.exe and checks them and their zip, and runs the Windows build's tests (x86_64) under
# wine64.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ensure-packages.sh

# stage NAME COMMAND...: runs the command and says how long it took.
stage() {
  local name="$1" start=$SECONDS
  shift
  "$@"
  echo "--- $name: $((SECONDS - start)) s"
}

stage "packages" ensure_packages "${BUILD_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}" \
  "${VOLUME_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}" "${PACKAGE_CHECK_PACKAGES[@]}"

jobs=$(nproc)
for preset in default sanitize; do
  echo "=== $preset build ==="
  cmake --preset "$preset"
  stage "$preset build" cmake --build --preset "$preset" -j "$jobs"
  stage "$preset tests" ctest --preset "$preset" -j "$jobs"
done
echo "=== fuzz targets (clang's libFuzzer), a few seconds each over their seed inputs ==="
cmake --preset fuzz
stage "fuzz build" cmake --build --preset fuzz -j "$jobs"
stage "fuzz targets" bash scripts/fuzz.sh 5
echo "=== release build (compile only) ==="
cmake --preset release
stage "release build" cmake --build --preset release -j "$jobs"

echo "=== windows-i686 build (Korvane.exe, korvane-cli.exe) ==="
cmake --preset windows-i686
stage "windows-i686 build" cmake --build --preset windows-i686 -j "$jobs" --target all korvane_zip
bash scripts/check-windows-exe.sh build/windows-i686/ui/win32/Korvane.exe
bash scripts/check-windows-exe.sh build/windows-i686/cli/korvane-cli.exe
zip_files=$(cmake -E tar tf build/windows-i686/Korvane-*-windows.zip | LC_ALL=C sort | tr '\n' ' ')
[ "$zip_files" = "Korvane.exe LICENSE.txt ReadMe.txt korvane-cli.exe winpthreads-LICENSE.txt " ] ||
  { echo "the Windows zip holds: $zip_files" >&2; exit 1; }

echo "=== windows-x86_64-tests build, tests under wine64 ==="
cmake --preset windows-x86_64-tests
stage "windows-x86_64-tests build" cmake --build --preset windows-x86_64-tests -j "$jobs"
# The dialogs need a display: a virtual one of their own.
stage "windows tests under wine64" xvfb-run --auto-servernum \
  --server-args="-screen 0 1024x768x24 -nolisten tcp" ctest --preset windows-x86_64-tests -j "$jobs"

# The .deb and the Windows zip as a distribution checks them, and a second build of the same
# sources in another folder, compared byte for byte.
echo "=== packages: lintian, AppStream, desktop entry; a second build gives the same bytes ==="
stage "package checks" bash scripts/check-packages.sh build/default build/windows-i686
echo "All tests passed in $SECONDS s."
