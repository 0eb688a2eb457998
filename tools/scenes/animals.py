"""Templates: the animals, the protected deer, the hostile shooter, their dead bodies, the bullets
and the hit effects.

Animal trees. Child 0 of every animal is its skin (the model and the skinned mesh whose
material the infrared view changes); child 1 is its skeleton, a chain of empty joints that
leads to the heart and the brain, where the infrared markers sit. Two skeleton shapes exist:

  tree A (deer, bears, wolves)  heart at 1/0/0/2/0, brain at 1/0/0/2/1/1/0/1
  tree B (lions)                heart at 1/0/0,     brain at 1/0/1/2/0/0/1/0/0/1

Child 2 holds the hit zones (trigger boxes on the head, neck, heart and body); each zone names
the animal's damage manager and a dead-body index. The root carries the character mover on
layer 2, which bullets and sight lines look through, so shots land on the zones alone.
"""

from common import obj, comp
from weapons import WEAPONS

ANIMAL_LAYER = 2     # the mover capsules: bullets and sight lines pass through
ZONE_LAYER = 8       # hit zones
EFFECT_LAYER = 2

# Body measures of the models (feet on the ground, facing +Z, metres), where the zones and
# joints go: body centre, body size, heart, neck centre and size, head centre and size.
SHAPES = {
    "deer": dict(body=(0, 0.9, -0.05), body_size=(0.4, 0.5, 1.15), heart=(0, 0.82, 0.36),
                 neck=(0, 1.24, 0.62), neck_size=(0.17, 0.46, 0.2), head=(0, 1.48, 0.84),
                 head_size=(0.2, 0.22, 0.32), mover=(0.42, 1.5, 0.75)),
    "lion": dict(body=(0, 0.8, 0), body_size=(0.48, 0.6, 1.55), heart=(0, 0.72, 0.45),
                 neck=(0, 1.02, 0.78), neck_size=(0.3, 0.36, 0.26), head=(0, 1.12, 1.0),
                 head_size=(0.34, 0.34, 0.36), mover=(0.5, 1.3, 0.65)),
    "bear": dict(body=(0, 0.74, 0), body_size=(0.72, 0.8, 1.55), heart=(0, 0.7, 0.45),
                 neck=(0, 0.95, 0.78), neck_size=(0.36, 0.36, 0.26), head=(0, 1.0, 0.99),
                 head_size=(0.36, 0.34, 0.36), mover=(0.6, 1.4, 0.7)),
    "wolf": dict(body=(0, 0.67, 0), body_size=(0.32, 0.4, 1.05), heart=(0, 0.6, 0.3),
                 neck=(0, 0.84, 0.56), neck_size=(0.18, 0.26, 0.2), head=(0, 0.92, 0.75),
                 head_size=(0.2, 0.2, 0.3), mover=(0.35, 1.0, 0.5)),
}

# Dead-body indices: 0 a body shot, 1 a heart or neck shot, 2 a head shot (scored five times).
BODY, VITAL, HEAD = 0, 1, 2

# How much of the bullet's damage each zone passes on.
ZONE_MULT = {"head": 4.0, "heart": 3.0, "neck": 2.0, "body": 1.0}

# Clips every animal model carries; lengths in seconds at speed 1.
QUAD_CLIPS = [
    dict(name="Idle", length=2.0, loop=True),
    dict(name="Graze", length=3.0, loop=True),
    dict(name="Walk", length=1.0, loop=True),
    dict(name="Run", length=0.5, loop=True),
    dict(name="roar", length=1.4, loop=False),
    dict(name="Attack1", length=0.8, loop=False),
    dict(name="Attack2", length=0.9, loop=False),
    dict(name="Attack3", length=1.0, loop=False),
    dict(name="PreyAttack", length=1.0, loop=False),
    dict(name="death", length=1.2, loop=False),
]
DEER_CLIPS = [
    dict(name="Idle", length=2.0, loop=True),
    dict(name="Graze", length=3.0, loop=True),
    dict(name="Walk", length=1.0, loop=True),
    dict(name="Run", length=0.5, loop=True),
    dict(name="death", length=1.2, loop=False),
]
PERSON_CLIPS = [
    dict(name="Idle", length=2.0, loop=True),
    dict(name="Run", length=0.6, loop=True),
    dict(name="Aim", length=1.0, loop=True),
    dict(name="Shoot", length=0.4, loop=False),
    dict(name="death", length=1.2, loop=False),
]

COLORS = {
    "deer": (0.55, 0.37, 0.2, 1), "lion": (0.78, 0.6, 0.34, 1), "bear": (0.32, 0.21, 0.13, 1),
    "wolf": (0.5, 0.5, 0.5, 1), "shooter": (0.33, 0.36, 0.22, 1),
}


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def marker(name, color):
    """A heart or brain marker: a small glowing ball, hidden until infrared goes on."""
    return obj(name, [comp("Model", kind="box", color=list(color), size=[0.09, 0.09, 0.09]),
                      comp("DeerHeart")], active=False)


def heart_marker():
    return marker("HeartMarker", (1, 0.15, 0.1, 1))


def brain_marker():
    return marker("BrainMarker", (1, 0.9, 0.2, 1))


def skeleton_a(s):
    """Tree A: Armature / Hips / Spine / [Tail, Belly, Chest / [Heart, Neck / [Throat, Head / Skull / [Jaw, Brain]]]]."""
    hips = (0, s["body"][1], s["body"][2] - 0.35)
    spine = (0, s["body"][1], s["body"][2])
    chest = (0, s["body"][1], s["heart"][2] - 0.06)
    neck = (0, s["neck"][1] - 0.22, s["neck"][2] - 0.14)
    head = (0, s["head"][1], s["head"][2] - 0.07)
    skull = (0, s["head"][1], s["head"][2])
    brain = (0, s["head"][1] + 0.03, s["head"][2] - 0.03)
    skull_node = obj("Skull", None, [obj("Jaw", pos=(0, -0.07, 0.06)), brain_marker_at(sub(brain, skull))],
                     pos=sub(skull, head))
    head_node = obj("Head", None, [skull_node], pos=sub(head, neck))
    neck_node = obj("Neck", None, [obj("Throat", pos=(0, 0.1, 0.05)), head_node], pos=sub(neck, chest))
    chest_node = obj("Chest", None, [heart_marker_at(sub(s["heart"], chest)), neck_node], pos=sub(chest, spine))
    spine_node = obj("Spine", None, [obj("Tail", pos=(0, 0.05, -0.6)), obj("Belly", pos=(0, -0.15, 0)), chest_node],
                     pos=sub(spine, hips))
    hips_node = obj("Hips", None, [spine_node], pos=hips)
    return obj("Armature", None, [hips_node])


def skeleton_b(s):
    """Tree B: Armature / Hips / [Heart, Spine / [Belly, Ribs, Chest / Neck / Head / [Jaw, Skull / Crown / BrainCase / [Stem, Brain]]]]."""
    hips = (0, s["body"][1], s["body"][2] - 0.4)
    spine = (0, s["body"][1], s["body"][2])
    chest = (0, s["body"][1], s["body"][2] + 0.4)
    neck = (0, s["neck"][1] - 0.1, s["neck"][2] - 0.14)
    head = (0, s["head"][1], s["head"][2] - 0.07)
    skull = (0, s["head"][1], s["head"][2])
    crown = (0, s["head"][1] + 0.05, s["head"][2] - 0.03)
    case = brain_case = crown
    brain = crown
    case_node = obj("BrainCase", None, [obj("Stem", pos=(0, -0.05, -0.04)), brain_marker_at(sub(brain, brain_case))],
                    pos=sub(case, crown))
    crown_node = obj("Crown", None, [case_node], pos=sub(crown, skull))
    skull_node = obj("Skull", None, [crown_node], pos=sub(skull, head))
    head_node = obj("Head", None, [obj("Jaw", pos=(0, -0.09, 0.05)), skull_node], pos=sub(head, neck))
    neck_node = obj("Neck", None, [head_node], pos=sub(neck, chest))
    chest_node = obj("Chest", None, [neck_node], pos=sub(chest, spine))
    spine_node = obj("Spine", None, [obj("Belly", pos=(0, -0.15, 0)), obj("Ribs", pos=(0, 0, 0.2)), chest_node],
                     pos=sub(spine, hips))
    hips_node = obj("Hips", None, [heart_marker_at(sub(s["heart"], hips)), spine_node], pos=hips)
    return obj("Armature", None, [hips_node])


def heart_marker_at(p):
    m = heart_marker()
    m["position"] = [round(v, 4) for v in p]
    return m


def brain_marker_at(p):
    m = brain_marker()
    m["position"] = [round(v, 4) for v in p]
    return m


def zone(name, center, size, root, suffix, mult, cls="Hit_Body_Beer", hit="BloodHit"):
    return obj(name, [
        comp("BoxCollider", isTrigger=True, size=list(size)),
        comp(cls, Suffix=suffix, DamageMult=mult, damageManage=root, RootObject=root,
             ParticleHit=hit, Sounds=["impact_flesh"]),
    ], layer=ZONE_LAYER, pos=center)


def zones(kind, root, cls="Hit_Body_Beer"):
    s = SHAPES[kind]
    return obj("Zones", None, [
        zone("HeadZone", s["head"], s["head_size"], root, HEAD, ZONE_MULT["head"], cls),
        zone("NeckZone", s["neck"], s["neck_size"], root, VITAL, ZONE_MULT["neck"], cls),
        zone("HeartZone", s["heart"], (s["body_size"][0] * 0.8, 0.3, 0.3), root, VITAL, ZONE_MULT["heart"], cls),
        zone("BodyZone", s["body"], s["body_size"], root, BODY, ZONE_MULT["body"], cls),
    ])


def ground_probe(centre):
    """DistanceToGround for a body whose mover's middle is `centre` above its feet: the probe
    from the middle reaches a skin below the feet and no further, so an animal hanging above
    the ground falls onto it instead of taking the air under it for ground."""
    return round(centre - 0.1 + 0.02, 4)


def mover(kind):
    r, h, c = SHAPES[kind]["mover"]
    return comp("CharacterMover", radius=r, height=h, center=[0, c, 0], slopeLimit=50, stepOffset=0.4)


def skin(kind, material=None, color=None):
    comps = [comp("Model", kind=kind, color=list(color or COLORS[kind]), size=[1, 1, 1])]
    if material is not None:
        comps.append(comp("SkinnedMesh", material=material))
    return obj("Skin", comps)


def clip_animation(clips, default="Idle"):
    return comp("ClipAnimation", clips=clips, defaultClip=default)


# ---- what the animals sound like ----------------------------------------------------------------
# Each animal is heard from where it is: its calls now and then (RandomVoice) and its feet at the
# pace of its gait (Footsteps). A bear's and a wolf's sounds are named for them, which sets them
# lower and higher than a lion's.

def voice(clips, every):
    return comp("RandomVoice", clips=clips, minInterval=every[0], maxInterval=every[1])


def feet(clips, walk, run, run_speed):
    return comp("Footsteps", clips=clips, walkStride=walk, runStride=run, runSpeed=run_speed, volume=0.5, runVolume=1)


PREDATOR_SOUNDS = {
    # the movement's roar and attack sound, the calls between, the feet
    "lion": (["roar", "growl"], ["growl", "pant", "pant"], (3, 8), ["paw"], (1.0, 2.6, 6.0)),
    "bear": (["bear_roar", "bear_growl"], ["bear_growl", "bear_pant"], (3, 9), ["bear_paw"], (0.9, 2.2, 5.0)),
    "wolf": (["howl", "wolf_growl"], ["wolf_growl", "wolf_pant", "wolf_pant", "howl"], (4, 10), ["wolf_paw"],
             (0.7, 1.8, 6.0)),
}


def dead_bodies(name):
    return [name, name, name]


# ---- the animals ------------------------------------------------------------------------------

def deer_template():
    root = "/Deer"
    return obj("Deer", [
        mover("deer"),
        comp("DeerMovement", moveSpeed=1.2, runSpeed=5.0, minDist=2.5, RunPose="Run", IdlePose1="Graze",
             IdlePose2="Idle", walkPose="Walk", DistanceToGround=ground_probe(SHAPES["deer"]["mover"][2])),
        comp("DamageManager", hp=100, Score=10, deadbody=dead_bodies("DeerDead")),
        clip_animation(DEER_CLIPS),
        comp("AudioSource", clip="deer", referenceDistance=4, maxDistance=350),
        voice(["deer", "rustle", "rustle", "snort"], (5, 16)),
        feet(["hoof"], 0.8, 2.4, 5.0),
        comp("MiniMapMarker", icon="deer", color=[0.9, 0.7, 0.3, 1]),
    ], [skin("deer", "deer_normal"), skeleton_a(SHAPES["deer"]), zones("deer", root)],
        tag="Target", layer=ANIMAL_LAYER)


def prey_deer_template():
    """The deer the player protects: hits on it fail the mission, attacks on it too."""
    root = "/PreyDeer"
    return obj("PreyDeer", [
        mover("deer"),
        comp("DeerMovement", moveSpeed=0, runSpeed=0, minDist=2.5, RunPose="Run", IdlePose1="Idle",
             IdlePose2="Idle", walkPose="Graze", DistanceToGround=ground_probe(SHAPES["deer"]["mover"][2])),
        comp("DamageManager", hp=100, Score=0, deadbody=["DeerDead"]),
        clip_animation(DEER_CLIPS, "Graze"),
        comp("AudioSource", clip="death", referenceDistance=4, maxDistance=350),
        voice(["deer", "rustle"], (6, 18)),
    ], [skin("deer", None, (0.72, 0.5, 0.3, 1)), skeleton_a(SHAPES["deer"]),
        zones("deer", root, cls="Hit_Body_Deer")],
        tag="prey", layer=ANIMAL_LAYER)


def predator(name, kind, cls, sounds_field, tree, fields, extra_children=None, extra_comps=None):
    root = "/" + name
    sounds, calls, every, steps, gait = PREDATOR_SOUNDS[kind]
    comps = [
        mover(kind),
        comp(cls, **fields, **{sounds_field: sounds}),
        comp("DamageManager", hp=fields.pop("_hp", 150), Score=20, deadbody=dead_bodies(name + "Dead")),
        clip_animation(QUAD_CLIPS),
        comp("AudioSource", clip="growl", referenceDistance=8, maxDistance=450),
        voice(calls, every),
        feet(steps, *gait),
        comp("MiniMapMarker", icon=kind, color=[1, 0.3, 0.2, 1]),
    ]
    if extra_comps:
        comps += extra_comps
    kids = [skin(kind, kind + "_normal"), tree(SHAPES[kind]), zones(kind, root)]
    if extra_children:
        kids += extra_children
    return obj(name, comps, kids, tag="Target", layer=ANIMAL_LAYER)


def predator_fields(move, run, chase, attack, attack_time, damage, prey_dist=2.6):
    return dict(moveSpeed=move, runSpeed=run, minDist=3.0, RunPose="Run", IdlePose=["Idle", "Graze"],
                attackAnimations=["Attack1", "Attack2", "Attack3"], roarPose="roar", walkPose="Walk",
                preyAttackAnim="PreyAttack", chaseDistance=chase, attackDistance=attack, preyAttackDist=prey_dist,
                attackTime=attack_time, playerDamage=damage)


def lion_template():
    f = predator_fields(1.4, 7.0, 45, 2.6, 1.2, 0.12)
    f["DistanceToGround"] = ground_probe(SHAPES["lion"]["mover"][2])
    return predator("Lion", "lion", "LoinMovement", "loinSounds", skeleton_b, f)


def bear_template():
    f = predator_fields(1.2, 5.5, 40, 2.8, 1.5, 0.16)
    f["DistanceToGround"] = ground_probe(SHAPES["bear"]["mover"][2])
    f["attackCollider"] = "/Bear/Claws"
    claws = obj("Claws", [comp("SphereCollider", isTrigger=True, radius=0.6)], pos=(0, 0.9, 1.1), active=False,
                layer=EFFECT_LAYER)
    t = predator("Bear", "bear", "BearMovement", "loinSounds", skeleton_a, f,
                 extra_children=[claws])
    for c in t["components"]:
        if c["type"] == "DamageManager":
            c["hp"] = 220
    return t


def wolf_template():
    f = predator_fields(1.8, 7.5, 40, 2.2, 1.0, 0.08)
    f["DistanceToGround"] = ground_probe(SHAPES["wolf"]["mover"][2])
    f["attackAnimations"] = ["Attack1", "Attack2"]
    t = predator("Wolf", "wolf", "WolfMovement", "wolfSounds", skeleton_a, f)
    for c in t["components"]:
        if c["type"] == "DamageManager":
            c["hp"] = 100
    return t


def shooter_template():
    root = "/Shooter"
    return obj("Shooter", [
        comp("CharacterMover", radius=0.35, height=1.8, center=[0, 0.9, 0]),
        comp("Enemy", RunPose="Run", IdlePose="Idle", chasePose="Run", aimPose="Aim", shootPose="Shoot",
             MoveAndShoot=False, chaseDistance=0, shootDistance=0, shootOnSightDist=220, bulletRange=260,
             shootTime=3.0, playerDamage=0.06, muzzlePoint=root + "/Muzzle", muzzleFlash=root + "/Muzzle/Flash",
             DistanceToGround=ground_probe(0.9)),
        comp("DamageManager", hp=100, Score=30, deadbody=dead_bodies("ShooterDead")),
        clip_animation(PERSON_CLIPS),
        comp("AudioSource", clip="shot", referenceDistance=15, maxDistance=900),
        comp("MiniMapMarker", icon="shooter", color=[1, 0.1, 0.1, 1]),
    ], [
        skin("shooter"),
        obj("Muzzle", [comp("MuzzleLookAt")], [
            obj("Flash", [comp("Model", enabled=False, kind="box", color=[1, 0.85, 0.3, 1], size=[0.12, 0.12, 0.2])],
                pos=(0, 0, 0.15)),
        ], pos=(0.06, 1.42, 0.75)),
        obj("Zones", None, [
            zone("HeadZone", (0, 1.68, 0), (0.24, 0.28, 0.26), root, HEAD, 4.0),
            zone("BodyZone", (0, 1.22, 0), (0.44, 0.66, 0.3), root, BODY, 1.5),
            zone("LegsZone", (0, 0.5, 0), (0.36, 0.9, 0.22), root, BODY, 1.0),
        ]),
    ], tag="Target", layer=ANIMAL_LAYER)


# ---- dead bodies, bullets, effects -------------------------------------------------------------

def dead_body(name, kind):
    clips = [dict(name="death", length=1.2, loop=False)]
    return obj(name, [comp("Model", kind=kind, color=list(COLORS[kind]), size=[1, 1, 1]),
                      comp("ClipAnimation", clips=clips, defaultClip="death"),
                      comp("AudioSource", clip="death", playOnAwake=True, referenceDistance=6)], [
        obj("Blood", [comp("Model", kind="box", color=[0.45, 0.03, 0.02, 1], size=[0.6, 0.02, 0.6])],
            pos=(0.3, 0.02, 0)),
    ], layer=EFFECT_LAYER)


def effect(name, color, size):
    return obj(name, [comp("Model", kind="box", color=list(color), size=list(size))], layer=EFFECT_LAYER)


def bullet_template(w):
    name = "Bullet%d" % w["number"]
    return obj(name, [
        comp("RigidBody", mass=1, drag=0, angularDrag=0, useGravity=True),
        comp("Brenn_Bullet", ParticleHit="DustHit", Damage=w["damage"], MuzzleVelocity=w["velocity"],
             LifeTime=3, DestroyDuration=1, HitForce=3000, HitCountMax=10, DestroyWhenHit=True,
             RunningRaylength=40, FirstRaylength=20, DetectorLength=2000),
        comp("Model", kind="box", color=[0.85, 0.7, 0.3, 1], size=[0.02, 0.02, 0.08]),
    ], layer=EFFECT_LAYER)


def templates():
    t = {
        "Deer": deer_template(),
        "PreyDeer": prey_deer_template(),
        "Lion": lion_template(),
        "Bear": bear_template(),
        "Wolf": wolf_template(),
        "Shooter": shooter_template(),
        "DeerDead": dead_body("DeerDead", "deer"),
        "LionDead": dead_body("LionDead", "lion"),
        "BearDead": dead_body("BearDead", "bear"),
        "WolfDead": dead_body("WolfDead", "wolf"),
        "ShooterDead": dead_body("ShooterDead", "shooter"),
        "BloodHit": effect("BloodHit", (0.6, 0.05, 0.03, 1), (0.15, 0.15, 0.15)),
        "DustHit": effect("DustHit", (0.6, 0.55, 0.45, 1), (0.25, 0.25, 0.25)),
    }
    for w in WEAPONS:
        t["Bullet%d" % w["number"]] = bullet_template(w)
    return {name: {"objects": [root]} for name, root in t.items()}
