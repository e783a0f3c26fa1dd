#!/usr/bin/env bash
# Shows the update installer at work: installs what is missing, builds the programs (ZEMPUPD,
# ZEMPPACK and zemptool in build/release), makes a demo collection under build/demo/ and runs
# ZEMPUPD (carrying the sample update from samples/update) on it in this terminal. Run it again to
# see that nothing is added twice; `./demo.sh --fresh` starts from a new demo collection.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-packages.sh

build=build/release
echo "Building the programs in $build (a few minutes the first time)..."
log=$(mktemp)
if ! { cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DZEMP_TESTS=OFF &&
       cmake --build "$build" -j"$(nproc)" --target zempupd zemppack zemptool; } >"$log" 2>&1; then
  cat "$log" >&2
  rm -f "$log"
  echo "The build failed." >&2
  exit 1
fi
rm -f "$log"

demo=build/demo
if [[ ${1:-} == --fresh || ! -d $demo ]]; then
  rm -rf "$demo"
  "$build/tools/zemptool" demo-collection samples/demo "$demo"
  echo "Demo collection made in $demo:"
  (cd "$demo" && ls -l)
  echo "DOS.ZMP (compressed) holds:"
  "$build/tools/zemptool" list "$demo/DOS.ZMP"
fi

cols=$(tput cols 2>/dev/null || echo 0)
lines=$(tput lines 2>/dev/null || echo 0)
if ((cols < 80 || lines < 25)); then
  echo "ZEMPUPD needs a terminal of at least 80x25 (this one is ${cols}x${lines})." >&2
  exit 2
fi
echo
echo "Starting ZEMPUPD with ZEMP=$demo."
echo "Enter accepts the proposed path; at the end Esc leaves the closing note."
read -r -p "Press Enter to start... " _
cd "$demo"
ZEMP="$PWD" exec ../release/src/installer/ZEMPUPD
