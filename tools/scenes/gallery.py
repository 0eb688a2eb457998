"""The gallery: a test scene for looking at the hunt's pictures, not a mission.

The hunter stands in the middle of a flat meadow with the first rifle. Each kind of animal
stands broadside twice: once 10 m away and once 100 m away a little to the side of it, so the
near one is out of the scope's picture when it looks at the far one. Their movement is off, so
they stay where they are and play their standing clip. Dead bodies lie 12 m off; a rock, a tree
and a bare patch of ground stand 200 m away for the hit effects through the scope, with a deer
beside them for the blood.

The end-to-end run looks at everything here by name: /Gallery/Deer10, /Gallery/Deer100,
/Gallery/DeerDead12, /Gallery/Rock200 and so on.

The herd: the same meadow with twenty animals in view ahead, four of each kind between 25 m
and 120 m, walking and standing, for measuring what drawing them costs (the frame-time report,
looking at /Ahead and then at /Behind, the same meadow without them).
"""

import math

from common import obj, comp
import animals
import looks
import shell
import world
from weapons import WEAPONS

KINDS = [
    # template, movement class to switch off, the name in the gallery
    ("Deer", "DeerMovement", "Deer"),
    ("Lion", "LoinMovement", "Lion"),
    ("Bear", "BearMovement", "Bear"),
    ("Wolf", "WolfMovement", "Wolf"),
    ("Shooter", "Enemy", "Shooter"),
]
NEAR, FAR, TARGET_RANGE = 10.0, 100.0, 200.0
# The near animals stand 72 degrees apart, out of each other's picture; the far one of a kind
# stands 15 degrees to the side of the near one, outside the scope's picture at its top step.
SPREAD, FAR_OFFSET = 72.0, 15.0


def ground():
    g = world.Ground((-500.0, 0.0, -500.0), (1000.0, 6.0, 1000.0), 129, 11, 0.5, 4, 140.0)
    g.add_flat(0.0, 0.0, 260.0, 2.0)
    return g


def at(g, bearing, distance):
    b = math.radians(bearing)
    x, z = distance * math.sin(b), distance * math.cos(b)
    return (x, g.height(x, z), z)


def still(template, cls, name, pos, yaw, clip=None):
    """A template copy that stays where it is put, broadside to the hunter."""
    comps = [comp(cls, enabled=False)]
    if clip:
        comps.append(comp("ClipAnimation", defaultClip=clip))
    node = obj(name, template=template, pos=pos, rot=(0, yaw, 0))
    node["components"] = comps
    return node


def animals_on_show(g):
    kids = []
    for i, (template, cls, name) in enumerate(KINDS):
        near = SPREAD * i
        kids.append(still(template, cls, name + "10", at(g, near, NEAR), near + 90.0))
        far = near + FAR_OFFSET
        kids.append(still(template, cls, name + "100", at(g, far, FAR), far + 90.0))
    # Dead bodies between the kinds, 12 m out.
    for i, kind in enumerate(("Deer", "Lion", "Bear")):
        bearing = SPREAD * i + SPREAD / 2.0
        kids.append(obj(kind + "Dead12", template=kind + "Dead", pos=at(g, bearing, 12.0), rot=(0, bearing + 90.0, 0)))
    return kids


def targets(g):
    """What the hit effects are tried on, 200 m straight behind the hunter's back."""
    rock_at = at(g, 180.0, TARGET_RANGE)
    tree_at = at(g, 186.0, TARGET_RANGE)
    return [
        obj("Rock200", [
            comp("Model", kind="rock", color=[0.47, 0.45, 0.42, 1], size=[3.2, 2.0, 2.6], variant=1),
            comp("BoxCollider", size=[3.0, 1.9, 2.4], center=[0, 0.75, 0]),
        ], tag="Enivorment", pos=rock_at),
        obj("Tree200", [
            comp("Model", kind="tree", color=[0.36, 0.45, 0.2, 1], size=[4.8, 8.0, 4.8], variant=2),
            comp("CapsuleCollider", radius=0.5, height=5.6, center=[0, 2.8, 0]),
        ], tag="Enivorment", pos=tree_at),
        obj("Ground200", None, pos=at(g, 174.0, TARGET_RANGE)),
        still("Deer", "DeerMovement", "Deer200", at(g, 192.0, TARGET_RANGE), 192.0 + 90.0),
    ]


def hunter():
    """The first rifle's rig, switched on, without the health bar of a mission's HUD."""
    r = shell.rig(WEAPONS[0])
    r["active"] = True
    r["components"] = [c for c in r["components"] if c["type"] not in ("SelfDamage",)]
    eyes = r["children"][0]
    for c in eyes["components"]:
        if c["type"] == "Camera":
            c["enabled"] = True
    return obj("Hunter", None, [r])


def gallery_scene():
    g = ground()
    cam = shell.action_camera()
    cam["active"] = True
    hunt = hunter()
    hunt["position"] = [0, round(g.height(0.0, 0.0), 4), 0]
    meadow = g.node()
    # Green all over, without earth, dry grass or flowers, so an animal stands out of it whole.
    green = [0.36, 0.47, 0.2]
    meadow["components"].append(comp("GroundLook", grass=green, dryGrass=green, earth=green, dryness=0.0, bareness=0.0,
                                     flowers=0.0))
    return {"objects": [
        meadow,
        looks.gallery_sun(),
        obj("Environment", [comp("Brenn_Environment", WindSpeed=[2.5, 0, 1.0])]),
        obj("Kit", [comp("ShootingKitManager")]),
        cam,
        hunt,
        obj("Gallery", None, animals_on_show(g) + targets(g)),
    ]}


def herd_scene():
    g = ground()
    hunt = hunter()
    hunt["position"] = [0, round(g.height(0.0, 0.0), 4), 0]
    kids = []
    for i in range(20):
        template, cls, name = KINDS[i % len(KINDS)]
        bearing = -24.0 + 48.0 * ((i * 7) % 20) / 19.0
        distance = 25.0 + 95.0 * (i % 4) / 3.0 + 3.0 * (i // 5)
        clip = "Walk" if template != "Shooter" and i % 2 == 0 else None
        kids.append(still(template, cls, "%s%d" % (name, i), at(g, bearing, distance), bearing + 90.0 + 20.0 * i, clip))
    return {"objects": [
        g.node(),
        obj("Directional Light", None, rot=(50, -30, 0)),
        obj("Environment", [comp("Brenn_Environment", WindSpeed=[2.5, 0, 1.0])]),
        obj("Kit", [comp("ShootingKitManager")]),
        hunt,
        obj("Herd", None, kids),
        # Where to look: at the middle of the herd, and away from it over the same meadow.
        obj("Ahead", None, pos=at(g, 0.0, 70.0)),
        obj("Behind", None, pos=at(g, 180.0, 70.0)),
    ]}
