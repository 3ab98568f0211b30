#!/usr/bin/env bash
# Renders the icon's drawing, res/korvane.svg, to the PNG sizes the program and the desktop use.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ensure-packages.sh
ensure_packages librsvg2-bin

for size in 16 32 48; do
  rsvg-convert --width "$size" --height "$size" --output "res/icons/korvane-$size.png" res/korvane.svg
done
echo "Rendered res/icons/korvane-{16,32,48}.png"
