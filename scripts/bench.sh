#!/usr/bin/env bash
# Sets up, builds and runs the benchmark of every command, then prints each command's time
# beside its floor measured in the same run, and their ratio. Extra arguments go to Google
# Benchmark (e.g. --benchmark_filter=Channel).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh >/dev/null
QT_QPA_PLATFORM=offscreen ./build/tinvar_bench --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true "$@"
