#!/usr/bin/env bash
# Compiles the same netlists with two builds of the host and compares what they
# leave: the model files byte for byte, the printed messages and the exit status.
# Speed work on the compiler must leave all of them unchanged.
#
#   scripts/compile_identity.sh OLD_TAMSIL NEW_TAMSIL [CELLS]
#
# The netlists: the bundled example, the netlist fuzzer's seeds (with the test
# mapping file), and generated designs of CELLS cells (default 20000).
set -u
old=$1
new=$2
cells=${3:-20000}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cellmap=$root/share/tamsil_cells.xml
testmap=$work/test_map.xml
sed -n '/R"(/,/)";/p' "$root/tests/frontend/test_map.h" | sed '1s/.*R"(//; $d' >"$testmap"

pairs=()
cp "$root/examples/example.vo" "$work/example.vo"
pairs+=("$work/example.vo $cellmap")
for seed in "$root"/tests/frontend/fuzz/seeds/*.vo; do
  cp "$seed" "$work/"
  pairs+=("$work/$(basename "$seed") $testmap")
done
python3 "$root/scripts/gen_netlist.py" chain "$cells" "$work/chain.vo"
python3 "$root/scripts/gen_netlist.py" mixed "$cells" "$work/mixed.vo"
pairs+=("$work/chain.vo $cellmap" "$work/mixed.vo $cellmap")

failed=0
for pair in "${pairs[@]}"; do
  read -r netlist map <<<"$pair"
  for side in old new; do
    bin=${!side}
    rm -f "$netlist.simdb"
    "$bin" compile "$netlist" "$map" >"$work/out.$side" 2>"$work/err.$side"
    echo $? >"$work/rc.$side"
    if [ -f "$netlist.simdb" ]; then mv "$netlist.simdb" "$work/db.$side"; else : >"$work/db.$side"; fi
  done
  name=$(basename "$netlist")
  for part in db out err rc; do
    if ! cmp -s "$work/$part.old" "$work/$part.new"; then
      echo "DIFFERENT $part: $name"
      failed=1
    fi
  done
  echo "compared $name ($(stat -c %s "$work/db.new") bytes of model file, exit $(cat "$work/rc.new"))"
done
[ $failed -eq 0 ] && echo "identical" || echo "the builds differ"
exit $failed
