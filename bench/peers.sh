#!/usr/bin/env bash
# The archiver against its peers on the same files, in one run: coding time against `gzip -6`
# and the plain C coder of bench/ (lzhuf_reference), decoding time against `lhasa x`, each as
# whole processes on a tmpfs, with the ratios. Every figure is the median of RUNS runs (default 5)
# of CPU time (user + system) and of wall time.
#
#   bench/peers.sh [BUILD_DIR]      (default build/release, built with -DZEMP_BENCH=ON;
#                                    needs tools/zemptool and bench/lzhuf_reference there)
#
# Inputs: 8 MiB of C headers from /usr/include (sorted paths, concatenated), 1 MiB of random
# bytes and 8 MiB of one byte. The coded streams of zemptool and the plain C coder are compared
# first: they must be identical.
set -euo pipefail

build=${1:-build/release}
runs=${RUNS:-5}
zemptool=$(realpath "$build/tools/zemptool")
reference=$(realpath "$build/bench/lzhuf_reference")
for tool in gzip lhasa; do
  command -v "$tool" >/dev/null || { echo "peers.sh: $tool is not installed" >&2; exit 1; }
done

base=/dev/shm
[[ -d $base && -w $base ]] || base=${TMPDIR:-/tmp}
work=$(mktemp -d "$base/zemp-peers.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

find /usr/include -type f -name '*.h' -print0 | LC_ALL=C sort -z | xargs -0 cat 2>/dev/null |
  head -c 8388608 >TEXT.BIN || true
if [[ $(stat -c %s TEXT.BIN) -lt 8388608 ]]; then
  echo "peers.sh: not 8 MiB of headers under /usr/include" >&2
  exit 1
fi
head -c 1048576 /dev/urandom >RANDOM.BIN
yes a | tr -d '\n' | head -c 8388608 >RUN.BIN || true

# The coded stream of a one-member archive must equal the plain C coder's.
for f in TEXT RANDOM RUN; do
  "$zemptool" lzh a "$f.LZH" "$f.BIN" >/dev/null
  "$reference" e "$f.BIN" "$f.REF" >/dev/null
  header=$((2 + $(od -An -tu1 -N1 "$f.LZH")))
  method=$(dd if="$f.LZH" bs=1 skip=2 count=5 status=none)
  if [[ $method == -lh1- ]] && ! cmp -s -i "$header:0" -n "$(stat -c %s "$f.REF")" "$f.LZH" "$f.REF"; then
    echo "peers.sh: zemptool and the plain C coder wrote different streams for $f.BIN" >&2
    exit 1
  fi
done
mkdir -p z l

# median "cpu wall" of running the command RUNS times; PREPARE (a shell command) runs before each
# run, outside the timing.
measure() {
  local prepare=$1
  shift
  local i cpu=() wall=() t
  for ((i = 0; i < runs; i++)); do
    eval "$prepare"
    t=$( { TIMEFORMAT='%U %S %R'; time "$@" >/dev/null 2>&1; } 2>&1 )
    cpu+=("$(awk '{printf "%.3f", $1 + $2}' <<<"$t")")
    wall+=("$(awk '{printf "%.3f", $3}' <<<"$t")")
  done
  local m=$((runs / 2))
  echo "$(printf '%s\n' "${cpu[@]}" | sort -n | sed -n "$((m + 1))p") $(printf '%s\n' "${wall[@]}" | sort -n | sed -n "$((m + 1))p")"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }

row() {  # name, our "cpu wall", peer name, peer "cpu wall"
  local -a a=($2) b=($4)
  printf '%-32s %7s s %7s s | %-16s %7s s %7s s | ratio cpu %5s  wall %5s\n' \
    "$1" "${a[0]}" "${a[1]}" "$3" "${b[0]}" "${b[1]}" "$(ratio "${a[0]}" "${b[0]}")" \
    "$(ratio "${a[1]}" "${b[1]}")"
}

echo "whole processes in $work, median of $runs runs: cpu (user+sys) and wall seconds"
for f in TEXT RANDOM RUN; do
  ours=$(measure 'rm -f OUT.LZH' "$zemptool" lzh a OUT.LZH "$f.BIN")
  ref=$(measure 'rm -f OUT.REF' "$reference" e "$f.BIN" OUT.REF)
  gz=$(measure 'rm -f OUT.GZ' sh -c "exec gzip -6 -c $f.BIN >OUT.GZ")
  row "zemptool lzh a $f.BIN" "$ours" "lzhuf_reference" "$ref"
  row "zemptool lzh a $f.BIN" "$ours" "gzip -6" "$gz"
done
for f in TEXT RANDOM; do
  ours=$(measure 'rm -f z/*' sh -c "cd z && exec '$zemptool' lzh x ../$f.LZH")
  peer=$(measure 'rm -f l/*' sh -c "cd l && exec lhasa xq ../$f.LZH")
  row "zemptool lzh x $f.LZH" "$ours" "lhasa x" "$peer"
done
