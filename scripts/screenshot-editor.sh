#!/usr/bin/env bash
# Opens a song in the editor under a virtual X server, maximizes a child frame (the
# staff frame unless --frame names another) and saves a screenshot, so that a change
# to a view can be looked at as a user sees it.
# Needs the packages of `scripts/install-deps.sh --bench` and a built tree.
# Usage: scripts/screenshot-editor.sh [--frame staff|sound|studio] SONG.(mid|rwm) OUT.png [STEP...]
#        Steps run in order before the picture is taken: "click:X,Y" clicks the left
#        button at screen position X,Y, "dclick:X,Y" double-clicks there, "move:X,Y"
#        only moves the pointer there, anything else is an xdotool key pressed in the
#        maximized view.
set -euo pipefail
cd "$(dirname "$0")/.."
frame=staff
if [[ "${1:-}" == "--frame" ]]; then
    frame=$2
    shift 2
fi
song=$(realpath "$1")
out=$(realpath "$2")
shift 2
build=${ORLIM_BUILD_DIR:-build}

display=:$((90 + RANDOM % 100))
work=$(mktemp -d)
Xvfb "$display" -screen 0 1920x1080x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $editor $xvfb 2>/dev/null; rm -rf "$work"' EXIT
export DISPLAY=$display
sleep 1
ORLIM_CONFIG_DIR=$work ORLIM_WAVE_OUT=null TMPDIR=$work "$build"/bin/orlim >/dev/null 2>&1 &
editor=$!
for _ in $(seq 50); do
    window=$(xdotool search --name '^Orlim' 2>/dev/null | head -1 || true)
    [[ -n "$window" ]] && break
    sleep 0.2
done
xdotool windowsize "$window" 1920 1080 windowmove "$window" 0 0
xdotool windowfocus --sync "$window" 2>/dev/null || true
# File -> Open, the path typed into the file dialog.
xdotool key alt+f
sleep 0.5
xdotool key o
sleep 1
xdotool type --delay 2 "$song"
xdotool key Return
sleep 2
# The child frames are cascaded 28 pixels apart; the staff frame's title bar is at
# 240, 60. Clicking a title brings the frame to the top, a double click maximizes it.
case "$frame" in
staff) title_offset=0 ;;
sound) title_offset=28 ;;
studio) title_offset=56 ;;
*) echo "unknown frame: $frame" >&2; exit 2 ;;
esac
xdotool mousemove $((240 + title_offset)) $((60 + title_offset)) click 1
sleep 0.5
xdotool mousemove $((240 + title_offset)) $((60 + title_offset)) click --repeat 2 1
sleep 1
for step in "$@"; do
    case "$step" in
    click:*) xy=${step#click:}; xdotool mousemove "${xy%,*}" "${xy#*,}" click 1 ;;
    dclick:*) xy=${step#dclick:}; xdotool mousemove "${xy%,*}" "${xy#*,}" click --repeat 2 1 ;;
    move:*) xy=${step#move:}; xdotool mousemove "${xy%,*}" "${xy#*,}" ;;
    *) xdotool key "$step" ;;
    esac
    sleep 0.3
done
import -window root "$out"
