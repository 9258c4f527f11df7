#!/bin/sh
# Rewrites a golden design's expected.csv from the current build, on purpose,
# when its behaviour is meant to change; review the diff before committing.
#
#   tests/designs/regenerate.sh NAME [BUILD_DIR]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
name=$1
build=${2:-$here/../../build}
root=$build/root
sh "$here/run_design.sh" "$root/trellion/bin/tamsil" "$root/trellion/share/tamsil_cells.xml" \
  "$here/$name" "$build/tests/designs/$name" --update
git -C "$here" diff --stat -- "$name/expected.csv"
