#!/usr/bin/env bash
# The archiver against its peers on the same files, in one run: coding time against `gzip -6`
# and the plain C coder of bench/ (lzhuf_reference), decoding time against `lhasa x`, each as
# whole processes on a tmpfs, with the ratios. The programs run in turn, RUNS times (default 5);
# every figure is a median, of CPU time (user + system) and of wall time, and each ratio the
# median of the run-by-run ratios.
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

# "cpu wall" seconds of one run of the command; PREPARE (a shell command) runs first, untimed.
time_one() {
  local prepare=$1 t
  shift
  eval "$prepare"
  t=$( { TIMEFORMAT='%U %S %R'; time "$@" >/dev/null 2>&1; } 2>&1 )
  awk '{ printf "%.3f %.3f\n", $1 + $2, $3 }' <<<"$t"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Runs ours and each peer in turn, RUNS times, so a drift of the machine's speed hits all alike;
# prints per peer the medians of the times and of the run-by-run ratios ours / peer.
# compare LABEL OUR_PREPARE OUR_COMMAND -- PEER_LABEL PEER_PREPARE PEER_COMMAND [-- ...]
compare() {
  local label=$1 our_prepare=$2 our_command=$3
  shift 3
  local -a names=() prepares=() commands=()
  while (($#)); do
    [[ $1 == -- ]] && shift
    names+=("$1") prepares+=("$2") commands+=("$3")
    shift 3
  done
  local r k ours peer
  local -a our_cpu=() our_wall=()
  declare -A cpu wall rcpu rwall
  for ((r = 0; r < runs; r++)); do
    ours=$(time_one "$our_prepare" sh -c "$our_command")
    our_cpu+=("${ours% *}") our_wall+=("${ours#* }")
    for k in "${!names[@]}"; do
      peer=$(time_one "${prepares[k]}" sh -c "${commands[k]}")
      cpu[$k]+="${peer% *} " wall[$k]+="${peer#* } "
      rcpu[$k]+="$(awk -v a="${ours% *}" -v b="${peer% *}" 'BEGIN { print (b > 0 ? a / b : 0) }') "
      rwall[$k]+="$(awk -v a="${ours#* }" -v b="${peer#* }" 'BEGIN { print (b > 0 ? a / b : 0) }') "
    done
  done
  local oc ow
  oc=$(printf '%s\n' "${our_cpu[@]}" | median)
  ow=$(printf '%s\n' "${our_wall[@]}" | median)
  for k in "${!names[@]}"; do
    printf '%-26s cpu %6s s wall %6s s | %-16s cpu %6s s wall %6s s | ratio cpu %5.2f wall %5.2f\n' \
      "$label" "$oc" "$ow" "${names[k]}" \
      "$(tr ' ' '\n' <<<"${cpu[$k]}" | grep . | median)" "$(tr ' ' '\n' <<<"${wall[$k]}" | grep . | median)" \
      "$(tr ' ' '\n' <<<"${rcpu[$k]}" | grep . | median)" "$(tr ' ' '\n' <<<"${rwall[$k]}" | grep . | median)"
  done
}

echo "whole processes in $work; medians of $runs runs taken in turn; ratios: ours / peer, run by run"
for f in TEXT RANDOM RUN; do
  compare "zemptool lzh a $f.BIN" 'rm -f OUT.LZH' "exec '$zemptool' lzh a OUT.LZH $f.BIN" \
    -- "lzhuf_reference" 'rm -f OUT.REF' "exec '$reference' e $f.BIN OUT.REF" \
    -- "gzip -6" 'rm -f OUT.GZ' "exec gzip -6 -c $f.BIN >OUT.GZ"
done
for f in TEXT RANDOM; do
  compare "zemptool lzh x $f.LZH" 'rm -f z/*' "cd z && exec '$zemptool' lzh x ../$f.LZH" \
    -- "lhasa x" 'rm -f l/*' "cd l && exec lhasa xq ../$f.LZH"
done
