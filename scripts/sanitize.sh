#!/usr/bin/env bash
# Builds the libraries without widgets, their tests and the fuzz targets with clang,
# AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/, and runs those tests on both
# engines (a throw-away PostgreSQL as in scripts/test.sh). Extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMEMBERCARD_FUZZ=ON >/dev/null
cmake --build build-asan -j"$(nproc)" --target sanitizer_tests fuzzers

pgdir=$(mktemp -d /tmp/membercard-pg.XXXXXX)
trap 'bash scripts/pg-test-cluster.sh stop "$pgdir"' EXIT
export "$(bash scripts/pg-test-cluster.sh start "$pgdir")"
export QT_QPA_PLATFORM=offscreen
source scripts/sanitizer-env.sh

ctest --test-dir build-asan -L nogui -j"$(nproc)" --output-on-failure --no-tests=error "$@"
