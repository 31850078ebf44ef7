#!/usr/bin/env bash
# Builds the libraries without widgets, their tests and the fuzz targets with clang,
# AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/, and runs those tests on both
# engines (a throw-away PostgreSQL as in scripts/test.sh). Extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# -O1 and line tables only: the sanitizers' own advice, and a good deal less to compile than -O2 -g
# while every report still names file and line.
flags="-O1 -gline-tables-only -DNDEBUG"
CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="$flags" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$flags" \
  -DMEMBERCARD_FUZZ=ON >/dev/null
cmake --build build-asan -j"$(nproc)" --target sanitizer_tests fuzzers

pgdir=$(mktemp -d /tmp/membercard-pg.XXXXXX)
trap 'bash scripts/pg-test-cluster.sh stop "$pgdir"' EXIT
export "$(bash scripts/pg-test-cluster.sh start "$pgdir")"
export QT_QPA_PLATFORM=offscreen
source scripts/sanitizer-env.sh

ctest --test-dir build-asan -L nogui -j"$(nproc)" --output-on-failure --no-tests=error "$@"
