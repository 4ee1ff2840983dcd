#!/usr/bin/env bash
# Opens a song in the editor under a virtual X server, maximizes the staff frame and
# saves a screenshot, so that a change to a view can be looked at as a user sees it.
# Needs the packages of `scripts/install-deps.sh --bench` and a built tree.
# Usage: scripts/screenshot-editor.sh SONG.(mid|rwm) OUT.png [XDOTOOL-KEY...]
#        (keys are pressed in the staff view before the picture is taken)
set -euo pipefail
cd "$(dirname "$0")/.."
song=$(realpath "$1")
out=$(realpath "$2")
shift 2

display=:$((90 + RANDOM % 100))
work=$(mktemp -d)
Xvfb "$display" -screen 0 1920x1080x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $editor $xvfb 2>/dev/null; rm -rf "$work"' EXIT
export DISPLAY=$display
sleep 1
ORLIM_CONFIG_DIR=$work ORLIM_WAVE_OUT=null TMPDIR=$work build/bin/orlim >/dev/null 2>&1 &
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
# A double click on the staff frame's title bar maximizes it.
xdotool mousemove 240 60 click --repeat 2 1
sleep 1
for key in "$@"; do
    xdotool key "$key"
    sleep 0.3
done
import -window root "$out"
