#!/bin/sh
# Plays one scenario headless (evac-sim) and in the real window (evac --screenshot --scenario)
# and expects the very same probe lines and result: the window runs the scenario's frames at
# the same fixed step, so nothing a player sees in the picture may have drifted from the
# headless run. Runs at 540 x 960 and at 1080 x 1920.
# Usage: window_scenario_test.sh EVAC EVAC_SIM SCENARIO OUT_DIR. Exit 77 (skipped) without a virtual display.
set -u
evac=$1
sim=$2
scenario=$3
out=$4

. "$(dirname "$0")/virtual_display.sh"
export SDL_AUDIODRIVER=dummy
frames=$(sed -n 's/^ *"frames": *\([0-9]*\).*/\1/p' "$scenario" | head -n 1)
"$sim" "$scenario" >"$out/window_scenario_sim.txt" 2>&1 || { cat "$out/window_scenario_sim.txt"; exit 1; }
status=0
for size in "540 960" "1080 1920"; do
  set -- $size
  LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1080x1920x24" "$evac" --width "$1" --height "$2" \
    --screenshot "$out/window_scenario_$1.png" --frames "$frames" --scenario "$scenario" 2>&1 |
    grep -v '^evac: ' >"$out/window_scenario_$1.txt"
  if diff "$out/window_scenario_sim.txt" "$out/window_scenario_$1.txt"; then
    echo "window $1 x $2: same frames as evac-sim"
  else
    echo "window $1 x $2: drifted from evac-sim (see the lines above)"
    status=1
  fi
done
exit $status
