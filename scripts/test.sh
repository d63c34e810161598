#!/usr/bin/env bash
# Sets up, builds and runs every test:
#  1. the unit, window and soak tests on Qt's offscreen platform and the end-to-end test of
#     the real program in Xvfb;
#  2. the same suite again on a build with AddressSanitizer, UndefinedBehaviorSanitizer (no
#     recovery) and leak detection;
#  3. 60 seconds of fuzzing the palette reader and codec;
#  4. a check that the run left the working tree as it found it: a test that writes into the
#     checkout fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
tree_before=$(git status --porcelain 2>/dev/null || true)
# Warnings fail the build here; the benchmark is built so that its smoke run is a test.
options=(-DTINVAR_WARNINGS_AS_ERRORS=ON -DTINVAR_BENCHMARK=ON)
./scripts/build.sh "${options[@]}"
ctest --test-dir build --output-on-failure --timeout 600

echo "== the suite on the sanitizer build"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug "${options[@]}" \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer" \
  >/dev/null
cmake --build build-asan
# intercept_tls_get_addr=0: GCC 12's sanitizer runtime takes a heap block that happens to sit
# 16 bytes into a page for an old glibc's dynamic TLS header, and the leak checker's tracer
# then dies at exit reading a bogus range (a test passes, then "Tracer caught signal 11").
# Leak checking itself stays on.
ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure --timeout 1200

echo "== fuzzing"
./scripts/fuzz.sh 60

echo "== the working tree"
tree_after=$(git status --porcelain 2>/dev/null || true)
if [ "$tree_after" != "$tree_before" ]; then
  echo "the run changed the working tree:" >&2
  diff <(echo "$tree_before") <(echo "$tree_after") >&2 || true
  exit 1
fi
echo "unchanged"
