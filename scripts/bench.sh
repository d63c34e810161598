#!/usr/bin/env bash
# Sets up, builds and runs the benchmark of every command, then prints each command's time
# beside its floor measured in the same run, and their ratio. The whole-process start-up
# figure needs an X display: without one, the benchmark runs in a private Xvfb. Extra
# arguments go to Google Benchmark (e.g. --benchmark_filter=Channel).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh -DTINVAR_BENCHMARK=ON >/dev/null
run=(./build/tinvar_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@")
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" env QT_QPA_PLATFORM=offscreen "${run[@]}"
fi
QT_QPA_PLATFORM=offscreen exec "${run[@]}"
