#!/usr/bin/env bash
# Runs the real program on a demo pair of installations under a virtual X display with a window
# manager, plays a short session with the keyboard and saves a picture of each window it meets
# to docs/screenshots/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ensure-packages.sh
source scripts/demo.sh
ensure_packages "${BUILD_PACKAGES[@]}" xvfb xauth openbox xdotool x11-apps x11-utils netpbm

build="${KORVANE_BUILD_DIR:-build/default}"  # another build folder may be given
[ "$build" = build/default ] && cmake --preset default
cmake --build "$build" -j "$(nproc)" --target Korvane

work=$(mktemp -d "${TMPDIR:-/tmp}/korvane-shots-XXXXXX")
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo > /dev/null 2>&1 && break; sleep 0.1; done
openbox > "$work/openbox.log" 2>&1 &
pids+=($!)
sleep 1

make_demo "$work"
seed_settings "$work/config" "$work/torvel-1.8" "$work/torvel-1.9"
XDG_CONFIG_HOME="$work/config" "$build/ui/qt/Korvane" > "$work/korvane.log" 2>&1 &
korvane=$!
pids+=($korvane)

# wait_for_window NAME: sets `window` to the id of the active window once it is named NAME and is
# none met before (listed in `seen`), after it has had time to paint.
seen=()
window=
wait_for_window() {
  local id name old fresh
  for _ in $(seq 100); do
    id=$(xdotool getactivewindow 2> /dev/null || true)
    name=$(xdotool getwindowname "$id" 2> /dev/null || true)
    fresh=yes
    for old in "${seen[@]}"; do [ "$old" = "$id" ] && fresh=no; done
    if [ -n "$id" ] && [ "$name" = "$1" ] && [ $fresh = yes ]; then
      sleep 0.5
      seen+=("$id")
      window=$id
      return 0
    fi
    sleep 0.1
  done
  echo "No window named \"$1\" appeared; see $work/korvane.log" >&2
  return 1
}

# geometry WINDOW: its position on the screen and its size, "X Y WIDTH HEIGHT".
geometry() {
  xwininfo -id "$1" | awk -F: '/Absolute upper-left X/ {x = $2} /Absolute upper-left Y/ {y = $2}
    /^ *Width/ {w = $2} /^ *Height/ {h = $2} END {print x + 0, y + 0, w + 0, h + 0}'
}

# shot WINDOW FILE: a picture of the window inside the frame the window manager gave it. The frame
# is cut from the screen; the window's own content is read from the window, since the virtual
# display does not always show a dialog's content on the screen itself.
mkdir -p docs/screenshots
shot() {
  local frame=$1 parent fx fy fw fh cx cy cw ch
  while parent=$(xwininfo -children -id "$frame" | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p') &&
    ! xwininfo -children -id "$parent" | grep -q "^ *Root window id: $parent"; do
    frame=$parent
  done
  read -r fx fy fw fh <<< "$(geometry "$frame")"
  read -r cx cy cw ch <<< "$(geometry "$1")"
  xwd -silent -root | xwdtopnm 2> /dev/null | pnmdepth 255 |
    pnmcut -left "$fx" -top "$fy" -width "$fw" -height "$fh" > "$work/frame.ppm"
  xwd -silent -id "$1" | xwdtopnm 2> /dev/null | pnmdepth 255 > "$work/content.ppm"
  pnmpaste "$work/content.ppm" $((cx - fx)) $((cy - fy)) "$work/frame.ppm" | pnmtopng > "docs/screenshots/$2"
  echo "Saved docs/screenshots/$2"
}

wait_for_window "Set Torvels Paths"
shot "$window" folder-dialog.png
xdotool key Return

wait_for_window Korvane
main=$window
xdotool key Return
wait_for_window Korvane
shot "$window" confirm-box.png
xdotool key Return
wait_for_window Korvane
shot "$window" summary-box.png
xdotool key Return

seen=("${seen[@]/$main/}")  # the main window again
wait_for_window Korvane
shot "$window" main-window.png
xdotool key Menu
sleep 0.5
xdotool key Down Return
wait_for_window "About Korvane"
shot "$window" about-box.png
xdotool key Escape

seen=("${seen[@]/$main/}")
wait_for_window Korvane
xdotool key Escape
wait "$korvane"
