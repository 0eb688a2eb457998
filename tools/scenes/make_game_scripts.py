#!/usr/bin/env python3
"""Writes the headless scripts that check the infrared view of every mission with markers,
one per mission, into tests/game_scripts/ (ir_missionN.txt).

Each script starts the mission as the menu would, dismisses the briefing, switches infrared
on with the on-screen button and expects every heart and brain marker of the mission's
animals to be active (and the hunted deer in their infrared skin), then switches it off again
and expects the markers hidden and the normal skin back. The markers are named by their
object paths, which the level manager never uses: it reaches them by child indices, so a
tree built in the wrong shape fails here.

    python3 tools/scenes/make_game_scripts.py [--out DIR]
"""

import argparse
import os
import sys

sys.dont_write_bytecode = True

import missions

OUT_DEFAULT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests",
                                            "game_scripts"))

# The marker objects by name inside each animal tree (see animals.py).
MARKERS = {
    "A": ["Armature/Hips/Spine/Chest/HeartMarker", "Armature/Hips/Spine/Chest/Neck/Head/Skull/BrainMarker"],
    "B": ["Armature/Hips/HeartMarker", "Armature/Hips/Spine/Chest/Neck/Head/Skull/Crown/BrainCase/BrainMarker"],
}

# Which children of each mission's level object carry markers, and in which tree.
MARKED = {
    2: [(0, "A"), (1, "A")], 3: [(i, "A") for i in range(4)], 4: [(i, "B") for i in range(3)],
    5: [(i, "B") for i in range(3)], 7: [(i, "A") for i in range(3)], 8: [(i, "B") for i in range(3)],
    9: [(i, "A") for i in range(3)], 11: [(i, "B") for i in range(4)], 12: [(i, "A") for i in range(3)],
    13: [(0, "B"), (1, "B"), (2, "B"), (3, "A"), (4, "A")], 14: [(i, "A") for i in range(6)],
    15: [(0, "B"), (1, "B"), (2, "B"), (3, "A"), (4, "A"), (5, "A")],
    16: [(0, "B"), (1, "B"), (2, "B"), (3, "A"), (4, "A")], 17: [(i, "A") for i in range(6)],
    18: [(0, "B"), (1, "B"), (2, "B"), (3, "A"), (4, "A"), (5, "A")], 19: [(i, "A") for i in range(6)],
    20: [(0, "B"), (1, "B"), (2, "B"), (3, "A"), (4, "A"), (5, "A")],
}
SKINNED = {2: range(2), 3: range(4), 7: range(3), 9: range(3), 14: range(6), 17: range(6), 19: range(6)}


def children_names(m):
    """The names of the direct children of mission m's level object, in order."""
    scene = missions.SCENE_OF[m]
    _, clearings = missions.grassland() if scene == "2" else missions.upland()
    return [n["name"] for n in missions.mission_content(m, clearings[m])]


def script(m):
    names = children_names(m)
    base = "/Level/Mission%d" % m
    lines = [
        "# Mission %d: infrared on shows every heart and brain marker of its animals%s; off hides" % (
            m, " and gives the deer their infrared skin" if m in SKINNED else ""),
        "# them again%s." % (" and brings the normal skin back" if m in SKINNED else ""),
        "pref-set-int StartDeerlevel %d" % m,
        "load %s" % missions.SCENE_OF[m],
        "seconds 7",
        "press /Briefing/Instructions/PlayButton",
        "frames 2",
        "print-static LevelManager levelsActivated == true",
    ]
    for k, layout in MARKED[m]:
        for p in MARKERS[layout]:
            lines.append("print-active %s/%s/%s == false" % (base, names[k], p))
    for k in SKINNED.get(m, ()):
        lines.append('print %s/%s/Skin SkinnedMesh material == "deer_normal"' % (base, names[k]))
    lines += ["press /Controls/InfraredButton", "frames 1", "print @LevelManager LevelManager infraCheck == false"]
    for k, layout in MARKED[m]:
        for p in MARKERS[layout]:
            lines.append("print-active %s/%s/%s == true" % (base, names[k], p))
    for k in SKINNED.get(m, ()):
        lines.append('print %s/%s/Skin SkinnedMesh material == "deer_infrared"' % (base, names[k]))
    lines += ["press /Controls/InfraredButton", "frames 1", "print @LevelManager LevelManager infraCheck == true"]
    for k, layout in MARKED[m]:
        for p in MARKERS[layout]:
            lines.append("print-active %s/%s/%s == false" % (base, names[k], p))
    for k in SKINNED.get(m, ()):
        lines.append('print %s/%s/Skin SkinnedMesh material == "deer_normal"' % (base, names[k]))
    return "\n".join(lines) + "\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", default=OUT_DEFAULT)
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for m in sorted(MARKED):
        with open(os.path.join(args.out, "ir_mission%d.txt" % m), "w", newline="\n") as f:
            f.write(script(m))
    print("wrote %d scripts into %s" % (len(MARKED), args.out))


if __name__ == "__main__":
    main()
