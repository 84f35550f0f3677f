# Sourced by the windowed tests: makes sure xvfb-run is there (on a fresh CI machine, as root,
# fetches the virtual display and Mesa's software GL) or exits 77 so CTest marks the test
# skipped; then lets SDL pick the X display.
if ! command -v xvfb-run >/dev/null 2>&1; then
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q xvfb xauth libgl1-mesa-dri >/dev/null || exit 77
  else
    echo "xvfb-run is not installed; skipping"
    exit 77
  fi
fi
unset SDL_VIDEODRIVER
