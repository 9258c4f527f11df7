#!/bin/sh
# Runs one golden design through the user's path, `tamsil compile` then
# `tamsil run`, and compares the printed table with the expected one byte for
# byte.
#
#   run_design.sh TAMSIL MAP DESIGN_DIR WORK_DIR [--update]
#
# DESIGN_DIR holds design.vo, stimulus.csv, expected.csv, optionally run_args
# (more options for `tamsil run`, one line) and hex/ (initialisation files,
# passed as --hex-dir). The netlist is compiled in WORK_DIR so the source tree
# stays clean. --update rewrites expected.csv instead of comparing.
set -eu

tamsil=$1
map=$2
design=$3
work=$4
update=${5:-}

mkdir -p "$work"
cp "$design/design.vo" "$work/design.vo"
"$tamsil" compile "$work/design.vo" "$map" >/dev/null

set --
[ -f "$design/run_args" ] && set -- $(cat "$design/run_args")
[ -d "$design/hex" ] && set -- "$@" --hex-dir "$design/hex"
"$tamsil" run "$work/design.vo" --stimulus "$design/stimulus.csv" "$@" >"$work/actual.csv"

if [ "$update" = "--update" ]; then
  cp "$work/actual.csv" "$design/expected.csv"
  exit 0
fi
diff -u "$design/expected.csv" "$work/actual.csv"
