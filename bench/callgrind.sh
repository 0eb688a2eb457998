#!/bin/sh
# Instructions per iteration of one game benchmark, counted by callgrind: stable on a busy
# machine where wall times are not. Only the measured work is counted (bench::measure).
#
#   bench/callgrind.sh BUILD_DIR FILTER [ITERATIONS]
#   bench/callgrind.sh build BM_StressFrame 240
set -eu
build=$1
filter=$2
iterations=${3:-60}
out=$(mktemp /tmp/tallgrass-callgrind.XXXXXX)
TALLGRASS_BENCH_ITERATIONS=$iterations valgrind --tool=callgrind --callgrind-out-file="$out" \
    --toggle-collect='void tg::bench::measure<*' \
    "$build/bench/tallgrass_bench" --benchmark_filter="$filter" >/dev/null 2>"$out.log" || { cat "$out.log"; exit 1; }
total=$(sed -n 's/^==[0-9]*== Collected : //p' "$out.log")
echo "$filter: $total instructions in $iterations iterations, $((total / iterations)) per iteration"
echo "profile: callgrind_annotate --inclusive=yes $out"
rm -f "$out.log"
