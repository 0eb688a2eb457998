#!/usr/bin/env bash
# Builds the game and starts it; any arguments go to the game (try --help).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/tools/setup.sh"
# Build from the repository root, where the presets live, but start the game from the
# caller's folder so relative paths in the arguments mean what the caller meant.
(
  cd "$root"
  cmake --preset default >/dev/null
  cmake --build --preset default --target tallgrass --parallel "$(nproc)"
)
exec "$root/build/tallgrass" "$@"
