#!/usr/bin/env bash
# Sets up and builds as ./run does, then runs every benchmark program of the
# build, one after the other, and prints each program's ratios beside their
# goals at the end. It reports; it does not fail on a ratio above its goal.
#   scripts/bench.sh            every benchmark
#   scripts/bench.sh count road only the programs whose names contain a word
# Each program's whole output is kept in <build>/bench-output/<program>.log.
# Run it on an idle machine: the ratios compare medians of five repetitions
# of the measurement and its baseline in the same run.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${TORVEX_BUILD_DIR:-$top/build}
"$top/scripts/setup.sh" "$build" || exit 1
export QT_QPA_PLATFORM=offscreen
out="$build/bench-output"
mkdir -p "$out"
summary=""
for bin in "$build"/bin/bench_*; do
  [ -x "$bin" ] || continue
  name=${bin##*/}
  if (($#)); then
    wanted=0
    for word in "$@"; do [[ "$name" == *"$word"* ]] && wanted=1; done
    ((wanted)) || continue
  fi
  echo "running $name ..." >&2
  log="$out/$name.log"
  if ! "$bin" >"$log" 2>&1; then
    summary+=$'\n'"$name: failed (exit $?), see $log"
    continue
  fi
  ratios=$(sed -n '/^Ratios/,$p' "$log" | tail -n +2)
  [ -n "$ratios" ] && summary+=$'\n'"$name"$'\n'"$ratios"
done
printf '\nRatios of every benchmark (median of the repetitions; goal in brackets):%s\n' "$summary"
