#!/bin/sh
# Pushes real SDL mouse and touch events into the windowed game under a virtual X display
# (Mesa's software GL) and checks what they do: the start tap starts the level, a touch on
# the playfield shows the joystick where it landed and runs the character, a click on a
# button moves no one. Runs at 540 x 960 and at 1080 x 1920.
# Usage: input_events_test.sh CHECK SOURCE_DIR. Exit 77 (skipped) when no virtual display can be had.
set -u
check=$1
src=$2

. "$(dirname "$0")/virtual_display.sh"
# No sound device is needed to check input.
export SDL_AUDIODRIVER=dummy
status=0
for size in "540 960" "1080 1920"; do
  echo "window $size"
  # shellcheck disable=SC2086
  LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1080x1920x24" "$check" "$src" $size || status=1
done
exit $status
