#!/usr/bin/env bash
# The gallery run: the shipped scenes and templates beside the gallery scene, which is
# test data and never shipped, in one folder the program reads its scenes from. Further
# arguments go to the program (--gles: the same gallery on an OpenGL ES 3 context).
#   gallery.sh TALLGRASS CHECKER SCRIPT OUT-FOLDER SCENES-FOLDER GALLERY-SCENE [OPTION...]
set -u
exe="$1" check="$2" script="$3" out="$4" scenes="$5" gallery="$6"
shift 6
here="$(cd "$(dirname "$0")" && pwd)"
mix="$out-scenes"
rm -rf "$mix"
mkdir -p "$mix"
for f in "$scenes"/*; do ln -s "$f" "$mix/"; done
ln -s "$gallery" "$mix/"
exec "$here/run_e2e.sh" "$exe" "$check" "$script" "$out" "timeScale = 1" --scenes "$mix" "$@"
