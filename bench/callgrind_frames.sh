#!/bin/sh
# Instructions of every frame of one take of a whole-mission benchmark, counted by callgrind,
# and the worst frame against the median: the figure wall times on a busy machine cannot give.
#
#   bench/callgrind_frames.sh BUILD_DIR FILTER [TAKES]
#   bench/callgrind_frames.sh build BM_WholeMission/20
#
# Prints the median, the worst frame (its index from the first frame after the load) and the
# ratio, then the five worst frames; the counts of every frame are left in a file it names.
set -eu
build=$1
filter=$2
takes=${3:-1}
dir=$(mktemp -d /tmp/tallgrass-frames.XXXXXX)
TALLGRASS_BENCH_ITERATIONS=$takes valgrind --tool=callgrind --callgrind-out-file="$dir/cg" \
    --toggle-collect='void tg::bench::measure<*' --dump-after=tg_bench_part_done \
    "$build/bench/tallgrass_bench" --benchmark_filter="$filter" >/dev/null 2>"$dir/log" || { cat "$dir/log"; exit 1; }
# One dump per frame (cg.1, cg.2, ...); the last file is what ran after the last frame.
n=$(ls "$dir" | grep -c '^cg\.[0-9]*$')
i=1
: > "$dir/frames"
while [ "$i" -le "$n" ]; do
    sed -n 's/^summary: //p' "$dir/cg.$i" >> "$dir/frames"
    rm -f "$dir/cg.$i"
    i=$((i + 1))
done
rm -f "$dir/cg" "$dir/log"
median=$(sort -n "$dir/frames" | awk '{ s[NR] = $1 } END { print s[int((NR + 1) / 2)] }')
awk -v filter="$filter" -v file="$dir/frames" -v median="$median" '
    $1 > worst { worst = $1; at = NR - 1 }
    END {
        printf "%s: %d frames, median %d instructions, worst %d (frame %d), %.2fx the median\n", filter, NR, median, worst, at, worst / median
        print "every frame: " file
    }' "$dir/frames"
# The five worst, to see whether the worst is alone or one of a kind.
printf 'worst five (frame: instructions):'
awk '{ print NR - 1, $1 }' "$dir/frames" | sort -k2 -n -r | head -5 | awk '{ printf " %d: %d", $1, $2 } END { print "" }'

