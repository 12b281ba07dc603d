#!/usr/bin/env bash
# Installs, builds and runs every test; extra arguments go to ctest (for example -L runtime).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
cd build
ctest --output-on-failure -j2 "$@"
