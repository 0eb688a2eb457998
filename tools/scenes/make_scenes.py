#!/usr/bin/env python3
"""Writes the game's scenes and templates into scenes/.

    python3 tools/scenes/make_scenes.py            # writes into the repository's scenes/
    python3 tools/scenes/make_scenes.py --out DIR  # writes somewhere else

The output is deterministic (fixed seeds, fixed order, fixed number formatting), and the
JSON it writes is committed, so the game itself never needs Python. Edit this script, run
it, and commit both.

What is here:
  splash, MainMenu          the launch screen and the menu with the weapon shop
  2, 3                      the two game scenes, ten missions each
  templates                 animals, dead bodies, hostile shooters, bullets, hit effects
  clips/                    the clips of the animals' and the shooter's skeletons

and, beside the tests, tests/e2e/gallery/gallery.json: every animal at 10 m and 100 m for the
end-to-end pictures (it uses the templates above, so the run reads both folders).
"""

import argparse
import os
import sys

sys.dont_write_bytecode = True

import common
from common import OUT_DEFAULT, write_file
import menus
import world
import animals
import clips
import missions
import gallery

GALLERY_OUT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e", "gallery"))


def clip_file(out, name, data):
    return clips.write_clip_file(out, name, data, "The clips of the %s skeleton (tools/scenes/clips.py writes this "
                                                  "file)." % name.lower())


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", default=OUT_DEFAULT, help="folder to write into (default: the repository's scenes/)")
    ap.add_argument("--gallery-out", default=GALLERY_OUT, help="folder for the gallery test scene")
    ap.add_argument("--omit", default="", help="comma-separated component classes to leave out (for trying scenes "
                                                "on a build that lacks them); never for the shipped files")
    args = ap.parse_args()
    common.OMIT.update(t for t in args.omit.split(",") if t)
    os.makedirs(args.out, exist_ok=True)
    written = []
    for name, data in animals.templates().items():
        written.append(write_file(args.out, name, data))
    for name, clips in animals.clip_files().items():
        written.append(clip_file(args.out, name, clips))
    written.append(write_file(args.out, "splash", menus.splash_scene()))
    written.append(write_file(args.out, "MainMenu", menus.main_menu_scene()))
    for scene in ("2", "3"):
        written.append(write_file(args.out, scene, missions.game_scene(scene)))
    # Files this script no longer makes would linger and be validated: say so.
    known = set(written)
    for f in sorted(os.listdir(args.out)):
        if f.endswith(".json") and os.path.join(args.out, f) not in known:
            print("note: %s is not written by this script" % f)
    os.makedirs(args.gallery_out, exist_ok=True)
    write_file(args.gallery_out, "gallery", gallery.gallery_scene())
    write_file(args.gallery_out, "herd", gallery.herd_scene())
    print("wrote %d files into %s, and the gallery into %s" % (len(written), args.out, args.gallery_out))


if __name__ == "__main__":
    main()
