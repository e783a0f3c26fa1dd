#!/usr/bin/env bash
# What keeping the terminal current during work costs: ZEMPPACK compresses a 40 MB packet on a
# pseudo-terminal (a tmux pane of 80x25), with the live redraw on, or off (ZEMP_LIVE_REDRAW=0: the
# screen is drawn only when a key is read or a wait runs).
#   bench/redraw.sh on|off       one run; prints the seconds from Enter in the path dialog to the
#                                end, and ZEMPPACK's own processor seconds (user + system)
#   bench/redraw.sh compare [N]  N runs of each (default 5), alternating; the medians and their ratios
# Uses the release build (BUILD_DIR, default build/release: ZEMPPACK and bench/make_packet).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build/release}
zemppack=$build/src/compressor/ZEMPPACK
make_packet=$build/bench/make_packet
for f in "$zemppack" "$make_packet"; do
  [[ -x $f ]] || { echo "redraw.sh: $f is missing; build the release build first" >&2; exit 2; }
done
command -v tmux >/dev/null || { echo "redraw.sh: needs tmux" >&2; exit 2; }

cache=${TMPDIR:-/tmp}/zemp-redraw-bench
mkdir -p "$cache"
[[ -s $cache/BIG.ZMP ]] || "$make_packet" "$cache/BIG.ZMP" 40 BIG

# One run; prints its seconds.
run_once() {
  local redraw=$1
  local work socket
  work=$(mktemp -d)
  socket=zemp_redraw_$$_$RANDOM
  mkdir "$work/ZEMP"
  cp "$cache/BIG.ZMP" "$work/ZEMP/BIG.ZMP"
  local tmux=(tmux -L "$socket" -f /dev/null)
  "${tmux[@]}" new-session -d -s b -x 80 -y 25 \
    "cd '$work' && export ZEMP='$work/ZEMP' ZEMP_LIVE_REDRAW=$redraw TERM=xterm-256color && bash -c 'TIMEFORMAT=\"%3U %3S\"; time \"\$0\" 2>/dev/null' '$zemppack' 2> '$work/cpu'; echo \$? > '$work/status'; sleep 600"
  until "${tmux[@]}" capture-pane -p -t b 2>/dev/null | grep -q 'ZEMP Files Path'; do sleep 0.05; done
  local start end
  start=$(date +%s.%N)
  "${tmux[@]}" send-keys -t b Enter
  until [[ -s $work/status ]]; do sleep 0.05; done
  end=$(date +%s.%N)
  "${tmux[@]}" kill-server 2>/dev/null || true
  local status cpu
  status=$(cat "$work/status")
  cpu=$(awk '{ printf "%.3f", $1 + $2 }' "$work/cpu")
  rm -rf "$work"
  [[ $status == 0 ]] || { echo "redraw.sh: ZEMPPACK ended with $status" >&2; exit 1; }
  awk -v a="$start" -v b="$end" -v c="$cpu" 'BEGIN { printf "%.3f %s\n", b - a, c }' 
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

case ${1:-} in
  on) run_once 1 | awk '{ print "wall " $1 " s, ZEMPPACK cpu " $2 " s" }' ;;
  off) run_once 0 | awk '{ print "wall " $1 " s, ZEMPPACK cpu " $2 " s" }' ;;
  compare)
    n=${2:-5}
    on_wall=() off_wall=() on_cpu=() off_cpu=()
    for ((i = 0; i < n; ++i)); do
      read -r w c < <(run_once 1)
      on_wall+=("$w") on_cpu+=("$c")
      read -r w c < <(run_once 0)
      off_wall+=("$w") off_cpu+=("$c")
      echo "run $((i + 1)): redraw on ${on_wall[-1]} s (cpu ${on_cpu[-1]} s), off ${off_wall[-1]} s (cpu ${off_cpu[-1]} s)"
    done
    ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
    mw_on=$(printf '%s\n' "${on_wall[@]}" | median) mw_off=$(printf '%s\n' "${off_wall[@]}" | median)
    mc_on=$(printf '%s\n' "${on_cpu[@]}" | median) mc_off=$(printf '%s\n' "${off_cpu[@]}" | median)
    echo "median wall: redraw on $mw_on s, off $mw_off s, on/off $(ratio "$mw_on" "$mw_off")"
    echo "median ZEMPPACK cpu: redraw on $mc_on s, off $mc_off s, on/off $(ratio "$mc_on" "$mc_off")"
    ;;
  *)
    echo "usage: bench/redraw.sh on|off|compare [N]" >&2
    exit 2
    ;;
esac
