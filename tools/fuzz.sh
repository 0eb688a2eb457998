#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each one for SECONDS (default 60), all at once.
# Exits non-zero when a target crashes, hangs or breaks one of its promises; the input that
# did it is kept in build-fuzz/crashes/TARGET/.
#
#   tools/fuzz.sh [SECONDS]
#
# Inputs the fuzzer finds interesting pile up in build-fuzz/corpus/TARGET/, so each run
# starts where the last one stopped. A crash, once fixed, goes into
# tests/fuzz/regressions/TARGET/, which the normal build replays as a test.
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

seconds="${1:-60}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
  echo "fuzz: SECONDS must be a whole number of seconds, 1 or more; got '$seconds'" >&2
  exit 2
fi
if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ not found; tools/setup.sh installs it" >&2
  exit 1
fi

build="$root/build-fuzz"
targets=(scene settings script record)

mkdir -p "$build"
echo "== fuzz: configure"
cmake -S tests/fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DTALLGRASS_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >"$build/configure.log" 2>&1 || {
  cat "$build/configure.log" >&2
  echo "fuzz: configure failed" >&2
  exit 1
}
echo "== fuzz: build"
cmake --build "$build" --parallel "$(nproc)" || { echo "fuzz: build failed" >&2; exit 1; }

echo "== fuzz: run each target for ${seconds}s"
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t" "$build/crashes/$t"
  inputs=("$build/corpus/$t" "tests/fuzz/corpus/$t")
  [ -d "tests/fuzz/regressions/$t" ] && inputs+=("tests/fuzz/regressions/$t")
  "$build/fuzz_$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
    -dict="tests/fuzz/$t.dict" -artifact_prefix="$build/crashes/$t/" "${inputs[@]}" \
    >"$build/$t.log" 2>&1 &
  pids+=($!)
done

failed=()
for i in "${!targets[@]}"; do
  t="${targets[$i]}"
  if wait "${pids[$i]}"; then status=0; else status=$?; fi
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/$t.log" | tail -n 1)"
  persec="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$build/$t.log" | tail -n 1)"
  if [ "$status" -eq 0 ]; then
    echo "fuzz: $t: ${runs:-?} inputs in ${seconds}s (${persec:-?}/s), no crash"
  else
    echo "fuzz: $t: FAILED (status $status) after ${runs:-?} inputs; the end of $build/$t.log:" >&2
    tail -n 40 "$build/$t.log" >&2
    ls -1 "$build/crashes/$t/" >&2
    failed+=("$t")
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: FAILED: ${failed[*]} (inputs kept in $build/crashes/)" >&2
  exit 1
fi
echo "fuzz: all passed"
