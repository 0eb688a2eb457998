# Sourced by the end-to-end scripts: sets `wrap` to the command that gives the program a
# display (Xvfb when there is none), or skips the test (status 77) when it cannot.
wrap=()
if [ -z "${DISPLAY:-}" ]; then
  if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "e2e: skipped: there is no display and xvfb-run is not installed (apt-get install xvfb)"
    exit 77
  fi
  wrap=(xvfb-run -a -s "-screen 0 1280x720x24")
fi
