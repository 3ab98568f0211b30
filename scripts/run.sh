#!/usr/bin/env bash
# Installs what is missing, builds Korvane and starts it on a demo pair of installations in a
# temporary folder, with settings of its own (never the user's), so the folder dialog opens filled.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Korvane is a desktop program and no display was found (DISPLAY and WAYLAND_DISPLAY are empty)." >&2
  exit 1
fi

source scripts/ensure-packages.sh
source scripts/demo.sh
packages=("${BUILD_PACKAGES[@]}")
[ -n "${WAYLAND_DISPLAY:-}" ] && packages+=(qt6-wayland)
ensure_packages "${packages[@]}"

build="${KORVANE_BUILD_DIR:-build/default}"  # another build folder may be given
[ "$build" = build/default ] && cmake --preset default
cmake --build "$build" -j "$(nproc)" --target Korvane

demo=$(mktemp -d "${TMPDIR:-/tmp}/korvane-demo-XXXXXX")
trap 'rm -rf "$demo"' EXIT
make_demo "$demo"
seed_settings "$demo/config" "$demo/torvel-1.8" "$demo/torvel-1.9"
echo "Demo installations: $demo/torvel-1.8 (old) and $demo/torvel-1.9 (new); removed when Korvane ends."
XDG_CONFIG_HOME="$demo/config" "$build/ui/qt/Korvane"
