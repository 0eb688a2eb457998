"""The animals' and the shooter's skeletons: the bones the clips move, with the hit zones and
the infrared markers hanging from the bones they belong to.

Model space: feet on y = 0, facing +Z, metres. Every bone stands unturned at rest, so a bone's
rest position is its joint minus its parent's. The measures below are those the renderer
builds the models from (src/app/render/AnimalModel.cpp); the renderer draws each model part
at the bone of the same role, so the two must agree (tests/app/animal_model_test.cpp checks).

Bones that parts of the model follow (the same names in every animal):

  Hips          the body; the root of the moving bones, at the middle of the body
  Neck, Head    the neck from the withers, the head on its tip
  Jaw           the lower jaw, on the head
  Tail
  LegFrontLeft, LegFrontRight, LegBackLeft, LegBackRight    from the hips and shoulders down
  (the shooter:) Head, ArmLeft, ArmRight, LegLeft, LegRight, Rifle; Hips is the torso

Spine, Chest, Skull, Throat, Belly, Ribs, Crown, BrainCase and Stem never move of their own:
they carry what hangs from them (zones, markers, other bones) where it belongs. The child
indices on the way to the markers are fixed by the infrared tables (src/targets/InfraredTables):

  tree A (deer, bears, wolves)  heart at 1/0/0/2/0, brain at 1/0/0/2/1/1/0/1
      Armature / Hips / [Spine / [Tail, Belly, Chest / [HeartMarker, Neck / [Throat,
      Head / [Skull / [Jaw, BrainMarker], HeadZone], NeckZone], LegFrontLeft, LegFrontRight,
      HeartZone], BodyZone], LegBackLeft, LegBackRight]
  tree B (lions)                heart at 1/0/0,     brain at 1/0/1/2/0/0/1/0/0/1
      Armature / Hips / [HeartMarker, Spine / [Belly, Ribs, Chest / [Neck / [Head / [Jaw,
      Skull / Crown / BrainCase / [Stem, BrainMarker], HeadZone], NeckZone], LegFrontLeft,
      LegFrontRight, HeartZone], Tail, BodyZone], LegBackLeft, LegBackRight]
  the shooter
      Armature / Hips / [Head / HeadZone, ArmLeft, ArmRight, LegLeft, LegRight, Rifle,
      BodyZone, LegsZone]
"""

import math

from common import obj, comp

# The model measures (as the renderer's shapes): body length, height and width; leg length and
# radius; neck length and tilt (degrees forward of upright); head length and size; tail length;
# seconds of a walking and a running stride; how far the neck rolls toward the grass in death.
QUADRUPEDS = {
    "deer": dict(length=1.2, height=0.5, width=0.38, leg=0.75, leg_radius=0.055, neck=0.55, tilt=30.0,
                 head_length=0.34, head_size=0.16, tail=0.12, walk=1.0, run=0.5, death_neck_roll=-4.0),
    "lion": dict(length=1.6, height=0.6, width=0.45, leg=0.62, leg_radius=0.075, neck=0.35, tilt=55.0,
                 head_length=0.36, head_size=0.26, tail=0.8, walk=1.1, run=0.5, death_neck_roll=-45.0),
    "bear": dict(length=1.6, height=0.8, width=0.7, leg=0.5, leg_radius=0.11, neck=0.3, tilt=70.0,
                 head_length=0.36, head_size=0.3, tail=0.1, walk=1.3, run=0.6, death_neck_roll=40.0),
    "wolf": dict(length=1.1, height=0.4, width=0.3, leg=0.55, leg_radius=0.058, neck=0.3, tilt=55.0,
                 head_length=0.3, head_size=0.17, tail=0.45, walk=0.9, run=0.45, death_neck_roll=16.0),
}
PERSON = dict(rest_height=0.95, walk=1.0, run=0.6)

# Where the zones and markers sit at rest, in model space: body centre and size, heart, neck
# centre and size, head centre and size.
ZONES = {
    "deer": dict(body=(0, 0.9, -0.05), body_size=(0.4, 0.5, 1.15), heart=(0, 0.82, 0.36),
                 neck=(0, 1.24, 0.62), neck_size=(0.17, 0.46, 0.2), head=(0, 1.48, 0.84),
                 head_size=(0.2, 0.22, 0.32)),
    "lion": dict(body=(0, 0.8, 0), body_size=(0.48, 0.6, 1.55), heart=(0, 0.72, 0.45),
                 neck=(0, 1.02, 0.78), neck_size=(0.3, 0.36, 0.26), head=(0, 1.12, 1.0),
                 head_size=(0.34, 0.34, 0.36)),
    "bear": dict(body=(0, 0.74, 0), body_size=(0.72, 0.8, 1.55), heart=(0, 0.7, 0.45),
                 neck=(0, 0.95, 0.78), neck_size=(0.36, 0.36, 0.26), head=(0, 1.0, 0.99),
                 head_size=(0.36, 0.34, 0.36)),
    "wolf": dict(body=(0, 0.67, 0), body_size=(0.32, 0.4, 1.05), heart=(0, 0.6, 0.3),
                 neck=(0, 0.84, 0.56), neck_size=(0.18, 0.26, 0.2), head=(0, 0.92, 0.75),
                 head_size=(0.2, 0.2, 0.3)),
}

TREE = {"deer": "A", "bear": "A", "wolf": "A", "lion": "B"}

# The model part each bone stands for, as the renderer names the parts.
PART_OF_BONE = {
    "Hips": "body", "Neck": "neck", "Head": "head", "Jaw": "jaw", "Tail": "tail",
    "LegFrontLeft": "leg.front.left", "LegFrontRight": "leg.front.right",
    "LegBackLeft": "leg.back.left", "LegBackRight": "leg.back.right",
    "ArmLeft": "arm.left", "ArmRight": "arm.right", "LegLeft": "leg.left", "LegRight": "leg.right",
    "Rifle": "rifle",
}


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def rounded(p):
    return tuple(round(v, 4) for v in p)


# ---- joints ----------------------------------------------------------------------------------

def quadruped_joints(kind):
    """Model-space joint of every moving bone at rest, and its parent part."""
    s = QUADRUPEDS[kind]
    rest = s["leg"] + 0.3 * s["height"]
    tilt = math.radians(s["tilt"])
    body = (0, rest, 0)
    neck = add(body, (0, 0.2 * s["height"], 0.4 * s["length"]))
    head = add(neck, (0, math.cos(tilt) * s["neck"], math.sin(tilt) * s["neck"]))
    jaw = add(head, (0, -0.35 * s["head_size"], 0.15 * s["head_length"]))
    hx, hy, hz = 0.3 * s["width"], -0.3 * s["height"], 0.36 * s["length"]
    return {
        "body": body, "neck": neck, "head": head, "jaw": jaw,
        "leg.front.left": add(body, (-hx, hy, hz)), "leg.front.right": add(body, (hx, hy, hz)),
        "leg.back.left": add(body, (-hx, hy, -hz)), "leg.back.right": add(body, (hx, hy, -hz)),
        "tail": add(body, (0, 0.15 * s["height"], -0.48 * s["length"])),
    }


def person_joints():
    body = (0, PERSON["rest_height"], 0)
    return {
        "body": body, "head": add(body, (0, 0.62, 0)), "arm.left": add(body, (-0.25, 0.55, 0)),
        "arm.right": add(body, (0.25, 0.55, 0)), "leg.left": add(body, (-0.1, 0, 0)),
        "leg.right": add(body, (0.1, 0, 0)), "rifle": add(body, (0.05, 0.4, 0.25)),
    }


# ---- markers and zones -----------------------------------------------------------------------

def marker(name, color, at, size):
    """A heart or brain marker: a small glowing ball, hidden until infrared goes on."""
    return obj(name, [comp("Model", kind="ball", color=list(color), size=[size, size, size], marker=True),
                      comp("DeerHeart")], active=False, pos=rounded(at))


def heart_marker(at):
    return marker("HeartMarker", (1, 0.15, 0.1, 1), at, 0.14)


def brain_marker(at):
    return marker("BrainMarker", (1, 0.9, 0.2, 1), at, 0.11)


# Dead-body indices: 0 a body shot, 1 a heart or neck shot, 2 a head shot (scored five times).
BODY, VITAL, HEAD = 0, 1, 2

# How much of the bullet's damage each zone passes on.
ZONE_MULT = {"head": 4.0, "heart": 3.0, "neck": 2.0, "body": 1.0}

ZONE_LAYER = 8


def zone(name, at, size, root, suffix, mult, cls="Hit_Body_Beer", hit="BloodHit"):
    """A hit zone: a trigger box whose hits damage the animal at `root`."""
    return obj(name, [
        comp("BoxCollider", isTrigger=True, size=list(size)),
        comp(cls, Suffix=suffix, DamageMult=mult, damageManage=root, RootObject=root,
             ParticleHit=hit, Sounds=["impact_flesh"]),
    ], layer=ZONE_LAYER, pos=rounded(at))


class Zones:
    """The four zones of a four-legged animal, placed relative to the bone each hangs from."""

    def __init__(self, kind, root, cls):
        self.s, self.root, self.cls = ZONES[kind], root, cls

    def head(self, bone):
        s = self.s
        return zone("HeadZone", sub(s["head"], bone), s["head_size"], self.root, HEAD, ZONE_MULT["head"], self.cls)

    def neck(self, bone):
        s = self.s
        return zone("NeckZone", sub(s["neck"], bone), s["neck_size"], self.root, VITAL, ZONE_MULT["neck"], self.cls)

    def heart(self, bone):
        s = self.s
        return zone("HeartZone", sub(s["heart"], bone), (s["body_size"][0] * 0.8, 0.3, 0.3), self.root, VITAL,
                    ZONE_MULT["heart"], self.cls)

    def body(self, bone):
        s = self.s
        return zone("BodyZone", sub(s["body"], bone), s["body_size"], self.root, BODY, ZONE_MULT["body"], self.cls)


# ---- the trees -------------------------------------------------------------------------------

def bone(name, at, parent_at, children=None):
    return obj(name, None, [c for c in (children or []) if c is not None], pos=rounded(sub(at, parent_at)))


def quadruped(kind, root=None, zone_class="Hit_Body_Beer", markers=True):
    """The skeleton of a four-legged animal, with markers and zones unless they are left out
    (a dead body has neither)."""
    j = quadruped_joints(kind)
    s, z = QUADRUPEDS[kind], ZONES[kind]
    zones = Zones(kind, root, zone_class) if root else None
    body = j["body"]
    spine = body
    chest = add(body, (0, 0, 0.3 * s["length"]))
    skull = add(j["head"], (0, 0, 0.2 * s["head_length"]))

    def legs(names, at):
        return [bone(n, j[p], at) for n, p in names]

    front = legs([("LegFrontLeft", "leg.front.left"), ("LegFrontRight", "leg.front.right")], chest)
    back = legs([("LegBackLeft", "leg.back.left"), ("LegBackRight", "leg.back.right")], body)
    heart = heart_marker(sub(z["heart"], chest if TREE[kind] == "A" else body)) if markers else None
    tail = bone("Tail", j["tail"], spine)
    if TREE[kind] == "A":
        brain = (0, z["head"][1] + 0.03, z["head"][2] - 0.03)
        skull_node = bone("Skull", skull, j["head"], [
            bone("Jaw", j["jaw"], skull),
            brain_marker(sub(brain, skull)) if markers else None])
        head = bone("Head", j["head"], j["neck"], [skull_node, zones.head(j["head"]) if zones else None])
        neck = bone("Neck", j["neck"], chest, [obj("Throat", pos=(0, 0.1, 0.05)), head,
                                               zones.neck(j["neck"]) if zones else None])
        chest_node = bone("Chest", chest, spine, [heart, neck] + front + [zones.heart(chest) if zones else None])
        spine_node = bone("Spine", spine, body, [tail, obj("Belly", pos=(0, -0.15, 0)), chest_node,
                                                 zones.body(spine) if zones else None])
        hips = bone("Hips", body, (0, 0, 0), [spine_node] + back)
    else:
        crown = (0, z["head"][1] + 0.05, z["head"][2] - 0.03)
        case = bone("BrainCase", crown, crown, [obj("Stem", pos=(0, -0.05, -0.04)),
                                                brain_marker((0, 0, 0)) if markers else None])
        skull_node = bone("Skull", skull, j["head"], [bone("Crown", crown, skull, [case])])
        head = bone("Head", j["head"], j["neck"], [bone("Jaw", j["jaw"], j["head"]), skull_node,
                                                   zones.head(j["head"]) if zones else None])
        neck = bone("Neck", j["neck"], chest, [head, zones.neck(j["neck"]) if zones else None])
        chest_node = bone("Chest", chest, spine, [neck] + front + [zones.heart(chest) if zones else None])
        spine_node = bone("Spine", spine, body, [obj("Belly", pos=(0, -0.15, 0)), obj("Ribs", pos=(0, 0, 0.2)),
                                                 chest_node, tail, zones.body(spine) if zones else None])
        hips = bone("Hips", body, (0, 0, 0), [heart, spine_node] + back)
    return obj("Armature", None, [hips])


def person(root=None):
    """The shooter's skeleton, with its zones unless left out."""
    j = person_joints()
    hips = j["body"]
    head_zone = zone("HeadZone", sub((0, 1.68, 0), j["head"]), (0.24, 0.28, 0.26), root, HEAD, 4.0) if root else None
    kids = [
        bone("Head", j["head"], hips, [head_zone]),
        bone("ArmLeft", j["arm.left"], hips), bone("ArmRight", j["arm.right"], hips),
        bone("LegLeft", j["leg.left"], hips), bone("LegRight", j["leg.right"], hips),
        bone("Rifle", j["rifle"], hips),
    ]
    if root:
        kids += [zone("BodyZone", sub((0, 1.22, 0), hips), (0.44, 0.66, 0.3), root, BODY, 1.5),
                 zone("LegsZone", sub((0, 0.5, 0), hips), (0.36, 0.9, 0.22), root, BODY, 1.0)]
    return obj("Armature", None, [bone("Hips", hips, (0, 0, 0), kids)])


def bone_paths(tree):
    """Path from the animal (the tree's parent) to every bone a model part follows, by part."""
    out = {}

    def walk(node, prefix):
        path = prefix + node["name"]
        part = PART_OF_BONE.get(node["name"])
        if part and "components" not in node:
            out[part] = path
        for c in node.get("children", []):
            walk(c, path + "/")

    walk(tree, "")
    return out
