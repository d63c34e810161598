#!/usr/bin/env bash
# Sets up, builds and runs the benchmark of every command, then prints each command's time
# beside its floor measured in the same run, and their ratio; then the picture benchmark:
# palettes from photographs scored beside pngquant's and ImageMagick's (bench/picture_bench.sh); then palettes made by tiles and banks (bench/bank_bench.sh). The whole-process start-up
# figure needs an X display: without one, the benchmark runs in a private Xvfb. Extra
# arguments go to Google Benchmark (e.g. --benchmark_filter=Channel).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh -DTINVAR_BENCHMARK=ON >/dev/null
# Inside a session bus, as on a desktop: without one, Qt's D-Bus start-up launches a bus
# inside every timed start, which no desktop user pays.
run=(dbus-run-session -- ./build/tinvar_bench --benchmark_repetitions=5
  --benchmark_report_aggregates_only=true "$@")
status=0
if [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" env QT_QPA_PLATFORM=offscreen "${run[@]}" ||
    status=$?
else
  QT_QPA_PLATFORM=offscreen "${run[@]}" || status=$?
fi
echo
./bench/picture_bench.sh build || status=$?
echo
./bench/bank_bench.sh build || status=$?
exit "$status"

