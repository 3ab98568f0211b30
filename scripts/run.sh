#!/usr/bin/env bash
# Installs what is missing, builds Korvane and starts it on a demo pair of installations in a
# temporary folder, with settings of its own (never the user's), so the folder dialog opens filled.
# Without a display, runs the same demo through korvane-cli instead.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/ensure-packages.sh
source scripts/demo.sh
display=yes
[ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && display=no
packages=("${BUILD_PACKAGES[@]}")
[ -n "${WAYLAND_DISPLAY:-}" ] && packages+=(qt6-wayland)
ensure_packages "${packages[@]}"

build="${KORVANE_BUILD_DIR:-build/default}"  # another build folder may be given
[ "$build" = build/default ] && cmake --preset default
target=Korvane
[ "$display" = no ] && target=korvane-cli
cmake --build "$build" -j "$(nproc)" --target "$target"

demo=$(mktemp -d "${TMPDIR:-/tmp}/korvane-demo-XXXXXX")
trap 'rm -rf "$demo"' EXIT
make_demo "$demo"
seed_settings "$demo/config" "$demo/torvel-1.8" "$demo/torvel-1.9"
echo "Demo installations: $demo/torvel-1.8 (old) and $demo/torvel-1.9 (new); removed at the end."

if [ "$display" = yes ]; then
  XDG_CONFIG_HOME="$demo/config" XDG_STATE_HOME="$demo/state" "$build/ui/qt/Korvane"
  exit 0
fi

# The demo's settings hold the pair, so korvane-cli finds it as the window would; the journals of
# its runs stay in the demo folder too.
cli() {
  echo
  echo "=== korvane-cli $* ==="
  XDG_CONFIG_HOME="$demo/config" XDG_STATE_HOME="$demo/state" "$build/cli/korvane-cli" "$@" ||
    echo "(exit status $?)"
}
echo "No display found (DISPLAY and WAYLAND_DISPLAY are empty): running the demo through korvane-cli."
cli check
cli convert --dry-run
cli convert --yes
cli history
cli undo --yes
echo
echo "The old installation again:"
ls -l "$demo/torvel-1.8/ghosts" "$demo/torvel-1.8/ghosts_sib"
echo
echo "To see the window, run this script again where there is a display."
