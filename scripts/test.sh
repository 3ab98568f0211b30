#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: in an optimised build and
# under AddressSanitizer and UndefinedBehaviorSanitizer. Last, the plain Release build a packager
# makes is compiled, so that it keeps working.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ensure-packages.sh
ensure_packages "${BUILD_PACKAGES[@]}"

jobs=$(nproc)
for preset in default sanitize; do
  echo "=== $preset build ==="
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
echo "=== release build (compile only) ==="
cmake --preset release
cmake --build --preset release -j "$jobs"
echo "All tests passed."
