"""Templates: the animals, the protected deer, the hostile shooter, their dead bodies, the bullets
and the hit effects; and the clip files their skeletons play (scenes/clips/).

Animal trees. Child 0 of every animal is its skin (the model and the skinned mesh whose
material the infrared view changes, drawn on the skeleton); child 1 is its skeleton
(skeletons.py has the bones): the clips move its bones, and the hit zones (trigger boxes on the
head, neck, heart and body, each naming the animal's damage manager and a dead-body index) and
the heart and brain markers of the infrared view hang from the bones they belong to, so they
follow the pose that is drawn. Two skeleton shapes exist:

  tree A (deer, bears, wolves)  heart at 1/0/0/2/0, brain at 1/0/0/2/1/1/0/1
  tree B (lions)                heart at 1/0/0,     brain at 1/0/1/2/0/0/1/0/0/1

The root carries the character mover on layer 2, which bullets and sight lines look through,
so shots land on the zones alone. Dead bodies carry the same skeleton (without zones and
markers) and play its death clip.
"""

from common import obj, comp
from weapons import WEAPONS
import clips
import skeletons
from skeletons import HEAD, BODY

ANIMAL_LAYER = 2     # the mover capsules: bullets and sight lines pass through
EFFECT_LAYER = 2

# The character movers: radius, height, centre height.
MOVERS = {"deer": (0.42, 1.5, 0.75), "lion": (0.5, 1.3, 0.65), "bear": (0.6, 1.4, 0.7), "wolf": (0.35, 1.0, 0.5)}

# The clip file of each kind of skeleton.
CLIP_FILES = {"deer": "Deer", "lion": "Lion", "bear": "Bear", "wolf": "Wolf", "shooter": "Shooter"}

COLORS = {
    "deer": (0.55, 0.37, 0.2, 1), "lion": (0.78, 0.6, 0.34, 1), "bear": (0.32, 0.21, 0.13, 1),
    "wolf": (0.5, 0.5, 0.5, 1), "shooter": (0.33, 0.36, 0.22, 1),
}


def skeleton(kind, root=None, zone_class="Hit_Body_Beer", markers=True):
    if kind == "shooter":
        return skeletons.person(root)
    return skeletons.quadruped(kind, root, zone_class, markers)


def clip_files():
    """Every kind's clips, by file name."""
    out = {}
    for kind, name in CLIP_FILES.items():
        out[name] = clips.kind_clips("person" if kind == "shooter" else kind, skeleton(kind))
    return out


def ground_probe(centre):
    """DistanceToGround for a body whose mover's middle is `centre` above its feet: the probe
    from the middle reaches a skin below the feet and no further, so an animal hanging above
    the ground falls onto it instead of taking the air under it for ground."""
    return round(centre - 0.1 + 0.02, 4)


def mover(kind):
    r, h, c = MOVERS[kind]
    return comp("CharacterMover", radius=r, height=h, center=[0, c, 0], slopeLimit=50, stepOffset=0.4)


def skin(kind, root, material=None, color=None):
    """The model, drawn on the skeleton beside it."""
    return obj("Skin", [comp("Model", kind=kind, color=list(color or COLORS[kind]), size=[1, 1, 1]),
                        comp("SkinnedMesh", material=material, rootBone=root + "/Armature")])


def clip_animation(kind, default="Idle"):
    return comp("ClipAnimation", clips=CLIP_FILES[kind], defaultClip=default)


# ---- what the animals sound like ----------------------------------------------------------------
# Each animal is heard from where it is: its calls now and then (RandomVoice) and its feet as its
# walk and run clips put them down (Footsteps; between those clips, by the ground it covers). A
# bear's and a wolf's sounds are named for them, which sets them lower and higher than a lion's.

def voice(clips, every):
    return comp("RandomVoice", clips=clips, minInterval=every[0], maxInterval=every[1])


def feet(kind, sounds, walk, run, run_speed):
    return comp("Footsteps", clips=sounds, walkStride=walk, runStride=run, runSpeed=run_speed, volume=0.5, runVolume=1,
                walkClip="Walk", walkFalls=clips.footfalls(kind, False), runClip="Run",
                runFalls=clips.footfalls(kind, True))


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
             IdlePose2="Idle", walkPose="Walk", DistanceToGround=ground_probe(MOVERS["deer"][2])),
        comp("DamageManager", hp=100, Score=10, deadbody=dead_bodies("DeerDead")),
        clip_animation("deer"),
        comp("AudioSource", clip="deer", referenceDistance=4, maxDistance=350),
        voice(["deer", "rustle", "rustle", "snort"], (5, 16)),
        feet("deer", ["hoof"], 0.8, 2.4, 5.0),
        comp("MiniMapMarker", icon="deer", color=[0.9, 0.7, 0.3, 1]),
    ], [skin("deer", root, "deer_normal"), skeleton("deer", root)],
        tag="Target", layer=ANIMAL_LAYER)


def prey_deer_template():
    """The deer the player protects: hits on it fail the mission, attacks on it too."""
    root = "/PreyDeer"
    return obj("PreyDeer", [
        mover("deer"),
        comp("DeerMovement", moveSpeed=0, runSpeed=0, minDist=2.5, RunPose="Run", IdlePose1="Idle",
             IdlePose2="Idle", walkPose="Graze", DistanceToGround=ground_probe(MOVERS["deer"][2])),
        comp("DamageManager", hp=100, Score=0, deadbody=["DeerDead"]),
        clip_animation("deer", "Graze"),
        comp("AudioSource", clip="death", referenceDistance=4, maxDistance=350),
        voice(["deer", "rustle"], (6, 18)),
    ], [skin("deer", root, None, (0.72, 0.5, 0.3, 1)), skeleton("deer", root, zone_class="Hit_Body_Deer")],
        tag="prey", layer=ANIMAL_LAYER)


def predator(name, kind, cls, sounds_field, fields, extra_children=None, extra_comps=None):
    root = "/" + name
    sounds, calls, every, steps, gait = PREDATOR_SOUNDS[kind]
    comps = [
        mover(kind),
        comp(cls, **fields, **{sounds_field: sounds}),
        comp("DamageManager", hp=fields.pop("_hp", 150), Score=20, deadbody=dead_bodies(name + "Dead")),
        clip_animation(kind),
        comp("AudioSource", clip="growl", referenceDistance=8, maxDistance=450),
        voice(calls, every),
        feet(kind, steps, *gait),
        comp("MiniMapMarker", icon=kind, color=[1, 0.3, 0.2, 1]),
    ]
    if extra_comps:
        comps += extra_comps
    kids = [skin(kind, root, kind + "_normal"), skeleton(kind, root)]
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
    f["DistanceToGround"] = ground_probe(MOVERS["lion"][2])
    return predator("Lion", "lion", "LoinMovement", "loinSounds", f)


def bear_template():
    f = predator_fields(1.2, 5.5, 40, 2.8, 1.5, 0.16)
    f["DistanceToGround"] = ground_probe(MOVERS["bear"][2])
    f["attackCollider"] = "/Bear/Claws"
    claws = obj("Claws", [comp("SphereCollider", isTrigger=True, radius=0.6)], pos=(0, 0.9, 1.1), active=False,
                layer=EFFECT_LAYER)
    t = predator("Bear", "bear", "BearMovement", "loinSounds", f, extra_children=[claws])
    for c in t["components"]:
        if c["type"] == "DamageManager":
            c["hp"] = 220
    return t


def wolf_template():
    f = predator_fields(1.8, 7.5, 40, 2.2, 1.0, 0.08)
    f["DistanceToGround"] = ground_probe(MOVERS["wolf"][2])
    f["attackAnimations"] = ["Attack1", "Attack2"]
    t = predator("Wolf", "wolf", "WolfMovement", "wolfSounds", f)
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
        clip_animation("shooter"),
        comp("AudioSource", clip="shot", referenceDistance=15, maxDistance=900),
        comp("MiniMapMarker", icon="shooter", color=[1, 0.1, 0.1, 1]),
    ], [
        skin("shooter", root),
        skeleton("shooter", root),
        obj("Muzzle", [comp("MuzzleLookAt")], [
            obj("Flash", [comp("Model", enabled=False, kind="box", color=[1, 0.85, 0.3, 1], size=[0.12, 0.12, 0.2])],
                pos=(0, 0, 0.15)),
        ], pos=(0.06, 1.42, 0.75)),
    ], tag="Target", layer=ANIMAL_LAYER)


# ---- dead bodies, bullets, effects -------------------------------------------------------------

def dead_body(name, kind):
    root = "/" + name
    return obj(name, [comp("ClipAnimation", clips=CLIP_FILES[kind], defaultClip="death"),
                      comp("AudioSource", clip="death", playOnAwake=True, referenceDistance=6)], [
        obj("Skin", [comp("Model", kind=kind, color=list(COLORS[kind]), size=[1, 1, 1]),
                     comp("SkinnedMesh", rootBone=root + "/Armature")]),
        skeleton(kind, markers=False),
        obj("Blood", [comp("Model", kind="pool", color=[0.34, 0.02, 0.02, 1], size=[0.9, 1, 0.7])],
            pos=(0.3, 0.0, 0.1)),
    ], layer=EFFECT_LAYER)


def effect(name, kind, color, size):
    """A hit effect: the renderer sprays it by its kind (blood, or dust that turns to chips on
    rock and wood), facing back out of what was struck."""
    return obj(name, [comp("Model", kind=kind, color=list(color), size=list(size))], layer=EFFECT_LAYER)


def bullet_template(w):
    name = "Bullet%d" % w["number"]
    return obj(name, [
        comp("RigidBody", mass=1, drag=0, angularDrag=0, useGravity=True),
        comp("Brenn_Bullet", ParticleHit="DustHit", Damage=w["damage"], MuzzleVelocity=w["velocity"],
             LifeTime=3, DestroyDuration=1, HitForce=3000, HitCountMax=10, DestroyWhenHit=True,
             RunningRaylength=40, FirstRaylength=20, DetectorLength=2000),
        comp("Model", kind="bullet", color=[0.85, 0.7, 0.3, 1], size=[0.02, 0.02, 0.08]),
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
        "BloodHit": effect("BloodHit", "blood", (0.6, 0.05, 0.03, 1), (0.15, 0.15, 0.15)),
        "DustHit": effect("DustHit", "dust", (0.6, 0.55, 0.45, 1), (0.25, 0.25, 0.25)),
    }
    for w in WEAPONS:
        t["Bullet%d" % w["number"]] = bullet_template(w)
    return {name: {"objects": [root]} for name, root in t.items()}
