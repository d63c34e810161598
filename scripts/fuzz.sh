#!/usr/bin/env bash
# Fuzzes every palette reader of the core, and the decoder and encoder, with libFuzzer for a
# bounded time (seconds, 60 by default). Any crash or sanitizer report fails the run and leaves the input that
# caused it in build-fuzz/; add such an input to fuzz/corpus/ with the fix.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
mkdir -p build-fuzz/corpus
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  -Isrc fuzz/palette_fuzz_target.cpp src/core/*.cpp src/core/formats/*.cpp src/core/images/*.cpp src/core/picture/*.cpp \
  -o build-fuzz/palette_fuzzer
cd build-fuzz
status=0
./palette_fuzzer -max_total_time="$seconds" -max_len=2048 -print_final_stats=1 corpus ../fuzz/corpus \
  >fuzz.log 2>&1 || status=$?
grep -E "^(stat::number_of_executed_units|==[0-9]+==|SUMMARY)" fuzz.log || true
[ "$status" -eq 0 ] || { echo "the fuzzer found a fault: see build-fuzz/fuzz.log" >&2; exit 1; }
