#!/usr/bin/env bash
# Starts tillcast on a virtual display with the accessibility bus on, and drives it from outside
# with drive_static_listen.py. Needs: xvfb at-spi2-core python3-pyatspi dbus-x11 (Debian).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
program="${1:-$here/../../build/bin/tillcast}"
exec dbus-run-session -- bash -c '
  set -euo pipefail
  Xvfb :97 -screen 0 1366x768x24 >/dev/null 2>&1 & xvfb=$!
  export DISPLAY=:97 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 & bus=$!
  sleep 1
  "$0" >/tmp/tillcast-a11y.log 2>&1 & app=$!
  trap "kill $app $bus $xvfb 2>/dev/null || true" EXIT
  /usr/bin/python3 "$1/drive_static_listen.py"
' "$program" "$here"
