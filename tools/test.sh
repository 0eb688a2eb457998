#!/usr/bin/env bash
# Builds everything and runs every test twice: once in the normal build, once under
# AddressSanitizer and UndefinedBehaviorSanitizer; then runs the fuzz targets for a minute
# (tools/fuzz.sh). Exits non-zero when anything fails.
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
"$root/tools/setup.sh" || exit 1

jobs="$(nproc)"
failed=()

run_preset() {
  local preset="$1"
  echo "== $preset: configure"
  if ! cmake --preset "$preset"; then failed+=("$preset configure"); return; fi
  echo "== $preset: build"
  if ! cmake --build --preset "$preset" --parallel "$jobs"; then failed+=("$preset build"); return; fi
  echo "== $preset: test"
  if ! ctest --preset "$preset"; then failed+=("$preset tests"); fi
}

run_preset default
run_preset asan

# Third stage: each fuzz target for a while (TALLGRASS_FUZZ_SECONDS, default 60), all at once.
echo "== fuzz"
if ! "$root/tools/fuzz.sh" "${TALLGRASS_FUZZ_SECONDS:-60}"; then failed+=("fuzz"); fi

if [ ${#failed[@]} -ne 0 ]; then
  printf 'test: FAILED: %s\n' "${failed[@]}" >&2
  exit 1
fi
echo "test: all passed"
