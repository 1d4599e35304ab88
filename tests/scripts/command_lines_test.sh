#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The DOS scripts' command lines: a bad one gets the script's usage on
# standard error and exit status 2, before anything is built or run.
#   command_lines_test.sh ROOT
set -uo pipefail
root=$1
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# script | arguments | what standard error must hold
while IFS='|' read -r script arguments expected; do
  read -r -a words <<<"$arguments"
  (cd "$work" && "$root/scripts/$script" "${words[@]}") >"$work/out" 2>"$work/err" </dev/null
  status=$?
  if [[ $status -ne 2 ]] || ! grep -qF -- "$expected" "$work/err" || ! grep -qF "usage: $script" "$work/err" ||
     [[ $(grep -c "usage:" "$work/err") -ne 1 ]]; then
    echo "FAIL $script $arguments: status $status, standard error:"
    sed 's/^/  /' "$work/err"
    failures=$((failures + 1))
  else
    echo "ok   $script $arguments"
  fi
done <<'CASES'
run-dos|--cycles|--cycles needs a value
run-dos|--cycles fast|--cycles takes max or a number
run-dos|--cycles=|--cycles takes max or a number
run-dos|--cycles 100 extra|unexpected argument 'extra'
run-dos|--window|usage: run-dos
dos-record|--frames|--frames needs a value
dos-record|--frames 0|--frames takes a whole number
dos-record|--cycles 5|--cycles takes max or a number
dos-record|--bogus|unknown option --bogus
CASES
exit $((failures != 0))
