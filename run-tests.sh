#!/usr/bin/env bash
# Installs what is missing, builds with the sanitizers and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")"

packages=(cmake g++ libgtest-dev libgmock-dev libbenchmark-dev libncurses-dev lhasa tmux)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  if [[ $(id -u) -eq 0 ]]; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
  else
    echo "Missing packages. Install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
fi

build=build/test-sanitize
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DZEMP_SANITIZE=ON -DZEMP_TESTS=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
