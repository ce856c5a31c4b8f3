#!/bin/bash
# The window measured from outside, under Xvfb: processor time of the game's process over 10 s
# (after 3 s to settle), its peak resident memory and threads, and the time from the launch to
# the log line "Window: first frame shown".
#
#   bench/window.sh PLAYHOUSE idle|drag [SCENE]
#
# `idle` leaves the room alone; `drag` holds the mouse button down on the living room's apple
# (window fitted to 1728 x 972 on a 1920 x 1080 screen) and moves it back and forth for 10 s with
# xdotool. Without DISPLAY an Xvfb is started on :99 (Xvfb :99 -screen 0 1920x1080x24) and
# stopped at the end. Needs Xvfb and xdotool (Debian's xvfb and xdotool packages).
set -u
bin=${1:?usage: bench/window.sh PLAYHOUSE idle|drag [SCENE]}
mode=${2:?usage: bench/window.sh PLAYHOUSE idle|drag [SCENE]}
scene=${3:-living_room}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

xvfb=
if [ -z "${DISPLAY:-}" ]; then
  Xvfb :99 -screen 0 1920x1080x24 >/dev/null 2>&1 &
  xvfb=$!
  export DISPLAY=:99
  sleep 1
fi

sceneArgs=()
[ "$scene" != first ] && sceneArgs=(--scene "$scene")  # `first`: the shell's first screen (scene 0)
start=$(date +%s%N)
"$bin" play "${sceneArgs[@]}" --prefs "$work/prefs.db" >"$work/log" 2>&1 &
pid=$!
first=
for _ in $(seq 1 2000); do
  if grep -q "Window: first frame shown" "$work/log"; then
    first=$((($(date +%s%N) - start) / 1000000))
    break
  fi
  sleep 0.002
done
sleep 3
ticks=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
before=$(cpu)
if [ "$mode" = drag ]; then
  x=1290
  xdotool mousemove $x 860 mousedown 1
  end=$(($(date +%s) + 10))
  while [ "$(date +%s)" -lt $end ]; do
    for _ in $(seq 1 20); do x=$((x + 10)); xdotool mousemove $x 860; sleep 0.02; done
    for _ in $(seq 1 20); do x=$((x - 10)); xdotool mousemove $x 860; sleep 0.02; done
  done
  xdotool mouseup 1
else
  sleep 10
fi
after=$(cpu)
peak=$(awk '/VmHWM/ {print int($2 / 1024)}' "/proc/$pid/status")
threads=$(awk '/Threads/ {print $2}' "/proc/$pid/status")
kill $pid
wait $pid 2>/dev/null
[ -n "$xvfb" ] && kill $xvfb
echo "$mode: processor $(((after - before) * 100 / ticks / 10)) % of a core, peak ${peak} MB, threads $threads, first frame shown after ${first:-?} ms"
grep "Window: drawing with" "$work/log"
