#!/usr/bin/env bash
# Installs what is missing, builds with the sanitizers and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-packages.sh

build=build/test-sanitize
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DZEMP_SANITIZE=ON -DZEMP_TESTS=ON -DZEMP_WERROR=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
