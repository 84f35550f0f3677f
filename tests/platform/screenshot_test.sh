#!/bin/sh
# Renders the platform showcase scene under a virtual X display with Mesa's software GL and
# checks the colours the renderer must produce at known pixels: the lit cube (top face lit,
# front face shaded), the billboard sprite, a plain UI image, a text label and a filled image
# at half fill. Usage: screenshot_test.sh EVAC PIXEL_CHECK SOURCE_DIR [OUT_DIR]
# Exit 77 (skipped) when no virtual display can be had.
set -u
evac=$1
check=$2
src=$3
out=${4:-${TMPDIR:-/tmp}}
png="$out/evac_platform_showcase.png"

. "$(dirname "$0")/virtual_display.sh"
cd "$src" || exit 2
rm -f "$png"
LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1080x1920x24" \
  "$evac" --screenshot "$png" --frames 3 --scenario tests/assets/platform/showcase_scenario.json || exit 1

# Pixels are from the top-left of the 540 x 960 window. Colours are 0..255 with a tolerance
# wide enough for antialiasing and driver rounding, narrow enough to tell the objects apart.
exec "$check" "$png" \
  at 160 420 200 44 33 30 \
  at 120 470 131 29 22 30 \
  darker 160 420 120 470 \
  at 370 510 255 217 26 30 \
  at 80 880 255 140 26 12 \
  at 150 150 76 217 89 12 \
  at 400 150 44 49 46 20 \
  at 20 50 34 45 67 12 \
  count 180 25 360 85 255 255 255 40 600 \
  count 420 200 525 240 255 229 77 60 80 \
  at 270 700 122 151 100 25
