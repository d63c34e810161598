#!/usr/bin/env bash
# Installs what is missing, then configures and builds Tinvar in build/. Arguments go to
# CMake's configure step (e.g. -DTINVAR_BENCHMARK=ON); settings given once are kept.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build build
