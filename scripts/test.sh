#!/usr/bin/env bash
# Sets up, builds and runs every test: the unit and window tests on Qt's offscreen platform
# and the end-to-end test of the real program in Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
ctest --test-dir build --output-on-failure --timeout 300
