#!/usr/bin/env bash
# The whole installer against one read of the collection, in one run: a collection of 50 topic
# packets of 1,000 messages each and an installer carrying an update of 5,000 messages (every
# other one already in the collection) are made with zemptool; then `cat` reads the collection
# once, and ZEMPUPD runs in a real terminal (a tmux session of 80x25) on a fresh copy of it: the
# time from the Enter in the path dialog to the end of the merge is compared with the read. Each
# figure is the median of RUNS runs (default 5).
#
#   bench/installer_merge.sh [BUILD_DIR] [WORK_DIR]
#       BUILD_DIR: default build/release (needs tools/zemptool and src/installer/ZEMPUPD-BARE)
#       WORK_DIR:  where the collection lies, default a new directory under /tmp (a disk, so the
#                  syncs that make each commit durable count; give /dev/shm/... for a tmpfs)
#
# With no compressed packet touched the installer pauses 3 seconds after the merge (its closing
# pause); the time to its end minus that pause is the merge.
set -euo pipefail

build=$(realpath "${1:-build/release}")
runs=${RUNS:-5}
zemptool=$build/tools/zemptool
bare=$build/src/installer/ZEMPUPD-BARE
command -v tmux >/dev/null || { echo "installer_merge.sh: tmux is not installed" >&2; exit 1; }
work=${2:-$(mktemp -d /tmp/zemp-merge.XXXXXX)}
mkdir -p "$work"
work=$(realpath "$work")
socket=zemp-merge-$$
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
cd "$work"
mkdir -p COLL

# Snippet folders: 1,000 per topic for the collection, 5,000 for the update (one awk writes all).
for ((t = 0; t < 50; t++)); do
  mkdir -p "topics/$t/$(printf 'T%02d.ZMP' "$t")" "update/$(printf 'T%02d.ZMP' "$t")"
done
awk 'function text(seed,   n, i, w, k, s, out) {
       srand(seed); n = 3 + int(rand() * 13); out = ""
       for (i = 0; i < n; i++) { w = 20 + int(rand() * 60); s = ""
         for (k = 0; k < w; k++) s = s sprintf("%c", 97 + int(rand() * 26)); out = out s "\n" }
       return out }
     function put(file, subject, body) {
       printf "From: Generated\nTo: All\nSubject: %s\nDate: 08-24-94\nTime: 12:00\n\n%s", subject, body > file
       close(file) }
     BEGIN {
       for (t = 0; t < 50; t++)
         for (m = 0; m < 1000; m++) {
           body[t, m] = text(t * 1000 + m + 1)
           put(sprintf("topics/%d/T%02d.ZMP/%04d.txt", t, t, m), "Snippet " m, body[t, m]) }
       for (i = 0; i < 5000; i++) {  # every other one a copy of a stored snippet
         t = i % 50
         file = sprintf("update/T%02d.ZMP/%04d.txt", t, i)
         if (i % 2 == 0) put(file, "Copy " i, body[t, (i * 7) % 1000])
         else put(file, "Update " i, text(100000 + i)) } }'
for ((t = 0; t < 50; t++)); do
  "$zemptool" pack "topics/$t" "COLL/$(printf 'T%02d.ZMP' "$t")" "Topic $t" >/dev/null
done
"$zemptool" pack update UPDATE.ZMP "ZEMP FILES AFTER : 08/24/94" >/dev/null
"$zemptool" append-payload "$bare" UPDATE.ZMP ZEMPUPD >/dev/null
rm -rf topics update

median() {  # of column $1
  sort -n -k"$1" | awk -v k="$1" '{ v[NR] = $k } END { print v[int((NR + 1) / 2)] }'
}

# The installer in the terminal, its exit code and CPU time (user + system) kept in RUN/.
cat >run-installer.sh <<EOF
cd '$work/RUN' || exit 1
exec 3>&2
TIMEFORMAT='%U %S'
{ time ZEMP='$work/RUN/COLL' '$work/ZEMPUPD' 2>&3; } 2>'$work/RUN/cpu'
echo \$? >'$work/RUN/exit'
EOF

read_once() {  # wall and cpu seconds
  local t
  t=$( { TIMEFORMAT='%R %U %S'; time cat COLL/* >/dev/null; } 2>&1 )
  awk '{ printf "%.3f %.3f\n", $1, $2 + $3 }' <<<"$t"
}

merge_once() {
  rm -rf RUN && mkdir RUN && cp -r COLL RUN/COLL && sync
  rm -f RUN/exit
  tmux -L "$socket" new-session -d -s m -x 80 -y 25 "bash '$work/run-installer.sh'; sleep 60"
  local i
  for ((i = 0; i < 1000; i++)); do
    tmux -L "$socket" capture-pane -p -t m | grep -q 'ZEMP Files Path' && break
    sleep 0.02
  done
  local start end
  start=$(date +%s.%N)
  tmux -L "$socket" send-keys -t m Enter
  while [[ ! -e RUN/exit ]]; do sleep 0.005; done
  end=$(date +%s.%N)
  tmux -L "$socket" kill-server
  [[ $(cat RUN/exit) == 0 ]] || { echo "installer_merge.sh: the installer ended with $(cat RUN/exit)" >&2; exit 1; }
  awk -v a="$start" -v b="$end" -v cpu="$(cat RUN/cpu)" \
    'BEGIN { split(cpu, c, " "); printf "%.3f %.3f\n", b - a - 3, c[1] + c[2] }'
}

cat COLL/* >/dev/null  # warm
for ((r = 0; r < runs; r++)); do read_once; done >reads
for ((r = 0; r < runs; r++)); do merge_once; done >merges
read_wall=$(median 1 <reads) read_cpu=$(median 2 <reads)
merge_wall=$(median 1 <merges) merge_cpu=$(median 2 <merges)
echo "collection: $(du -sh COLL | cut -f1) in $work (median of $runs runs; wall and cpu seconds)"
echo "one read (cat COLL/*):  wall $read_wall  cpu $read_cpu"
echo "whole installer merge:  wall $merge_wall  cpu $merge_cpu (the cpu of the whole process)"
awk -v m="$merge_wall" -v r="$read_wall" -v mc="$merge_cpu" -v rc="$read_cpu" \
  'BEGIN { printf "ratio merge / read:     wall %.1f  cpu %.1f\n", m / r, mc / rc }'
