#!/bin/sh
# Runs the benchmark designs in Tamsil and in Icarus Verilog with the
# same stimulus, checks that both print the same checksum, and compares their
# speed on the cycles alone (each simulator's set-up is timed apart).
#
#   bench/design/icarus_compare.sh [BUILD_DIR] [SIZE:CYCLES ...]
#
# SIZE is N for the gate-level design of about N cells, wN for the word-level
# one, mN for the memory-heavy one of N lanes. BUILD_DIR defaults to build; the
# designs default to 5000:10000 120000:200 w3000:10000 m64:10000.
# Needs iverilog and vvp (Debian package iverilog).
set -eu

build=${1:-build}
[ $# -gt 0 ] && shift
designs=${*:-"5000:10000 120000:200 w3000:10000 m64:10000"}
bench="$build/bench/bench_design"
[ -x "$bench" ] || { echo "icarus_compare: $bench not found; build first" >&2; exit 2; }
command -v iverilog >/dev/null && command -v vvp >/dev/null ||
  { echo "icarus_compare: iverilog and vvp are needed (apt-get install iverilog)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/icarus_compare.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM

now() { date +%s.%N; }
elapsed() { echo "$2 - $1" | bc -l; }

for design in $designs; do
  cells=${design%%:*}
  cycles=${design##*:}
  case $cells in
    w*) name="words${cells#w}" ;;
    m*) name="mems${cells#m}" ;;
    *) name="gates$cells" ;;
  esac
  "$bench" write "$work" "$cells" >/dev/null

  t0=$(now)
  iverilog -o "$work/$name.vvp" "$work/$name.v" "$work/${name}_tb.v"
  t1=$(now)
  # vvp's own start-up (loading and elaborating the netlist) is timed with zero cycles.
  vvp -n "$work/$name.vvp" +cycles=0 >/dev/null
  t2=$(now)
  icarus=$(vvp -n "$work/$name.vvp" +cycles="$cycles" | sed -n 's/^checksum //p')
  t3=$(now)

  ours=$("$bench" run "$work/$name.simdb" "$cycles")
  checksum=$(echo "$ours" | sed -n 's/.*checksum=\([0-9a-f]*\).*/\1/p')
  run=$(echo "$ours" | sed -n 's/.* run=\([0-9.]*\).*/\1/p')
  setup=$(echo "$ours" | sed -n 's/.* setup=\([0-9.]*\).*/\1/p')

  icarusStart=$(elapsed "$t1" "$t2")
  icarusRun=$(elapsed "$t2" "$t3")
  icarusCycles=$(echo "$icarusRun - $icarusStart" | bc -l)
  [ "$(echo "$icarusCycles > 0" | bc -l)" = 1 ] || icarusCycles=$icarusRun
  printf '%s: %s cycles\n' "$name" "$cycles"
  printf '  icarus  compile %.2f s, start-up %.2f s, cycles %.3f s, checksum %s\n' \
    "$(elapsed "$t0" "$t1")" "$icarusStart" "$icarusCycles" "$icarus"
  printf '  tamsil  set-up %.3f s, cycles %.3f s, checksum %s\n' "$setup" "$run" "$checksum"
  printf '  speed ratio (icarus time / tamsil time, cycles only): %.2f\n' "$(echo "$icarusCycles / $run" | bc -l)"
  if [ "$icarus" != "$checksum" ]; then
    echo "  CHECKSUMS DIFFER" >&2
    exit 1
  fi
done
