#!/usr/bin/env bash
# Installs a build into a fresh temporary prefix and checks that every program and manual page is
# there, that each program answers -h like --help, and that each page renders without a warning.
# Usage: check_install.sh BUILD-DIR [CMAKE]. Exit 77 (skipped) when man is not installed.
set -euo pipefail
build=$1
cmake=${2:-cmake}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

"$cmake" --install "$build" --prefix "$prefix" >/dev/null

status=0
for program in ZEMPUPD ZEMPUPD-BARE ZEMPPACK zemptool; do
  if [[ ! -x $prefix/bin/$program ]]; then
    echo "missing program: bin/$program" >&2
    status=1
    continue
  fi
  help=$("$prefix/bin/$program" --help </dev/null)
  if [[ $("$prefix/bin/$program" -h </dev/null) != "$help" ]]; then
    echo "$program: -h differs from --help" >&2
    status=1
  fi
  if [[ $help != *"Exit status:"* ]]; then
    echo "$program: --help lists no exit codes" >&2
    status=1
  fi
  if ! awk 'length > 80 { bad = 1 } END { exit bad }' <<<"$help"; then
    echo "$program: --help has lines over 80 columns" >&2
    status=1
  fi
done
for page in ZEMPUPD ZEMPPACK zemptool; do
  [[ -f $prefix/share/man/man1/$page.1 ]] || { echo "missing page: share/man/man1/$page.1" >&2; status=1; }
done
((status == 0)) || exit "$status"

if ! command -v man >/dev/null; then
  echo "man is not installed: pages not rendered" >&2
  exit 77
fi
for page in "$prefix"/share/man/man1/*.1; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || {
    echo "$page does not render" >&2
    status=1
  }
  if [[ -n $warnings ]]; then
    echo "$page: $warnings" >&2
    status=1
  fi
  # The page names its program, and tells the exit status and the environment.
  text=$(MANWIDTH=80 man -l "$page" 2>/dev/null)
  for section in NAME SYNOPSIS DESCRIPTION ENVIRONMENT FILES "EXIT STATUS" EXAMPLE; do
    grep -q "^$section" <<<"$text" || { echo "$page: no $section section" >&2; status=1; }
  done
done
exit "$status"
