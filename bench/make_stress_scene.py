#!/usr/bin/env python3
"""Writes the stress scene of the benchmarks: tests/scenes/bench_stress.json and its templates.

200 animals, 25 of each kind of mover the game has (the five waypoint animals, the deer and
the two hostile shooters), stand on one hilly terrain the size of a game level, in rings
around the player. Each carries what a shipped animal carries: a character mover, its
movement, a damage manager, a sound source, a mini-map marker, a model, and the shipped
skeleton of its build with the hit zones (trigger boxes on layer 8) and markers on its bones,
posed by the shipped clips (tests/scenes/clips is the game's scenes/clips). Nobody dies (the hit points are out of reach of any
benchmark run), so a long run measures the same crowd from start to end. The bullets are not
in the file: the benchmark fires them.

Run it again after changing it: python3 bench/make_stress_scene.py
"""

import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "tests", "scenes")
sys.path.insert(0, os.path.join(HERE, "..", "tools", "scenes"))
sys.dont_write_bytecode = True
import skeletons  # noqa: E402  the game's own skeletons

NEVER_DIES = 1000000000

# The shipped skeleton and clips each build stands on (boars on the wolf's, rhinos on the bear's).
BUILDS = {"lion": ("lion", "Lion"), "bear": ("bear", "Bear"), "wolf": ("wolf", "Wolf"), "boar": ("wolf", "Wolf"),
          "rhino": ("bear", "Bear"), "deer": ("deer", "Deer")}


def retarget(node, root):
    """The shipped skeleton's zones made to hurt this template's root and spray its blood."""
    for c in node.get("components", []):
        if c["type"] == "Hit_Body_Beer":
            c.update(damageManage="/" + root, RootObject="/" + root, ParticleHit="bench_blood",
                     Sounds=["flesh_hit_1", "flesh_hit_2"])
    for k in node.get("children", []):
        retarget(k, root)
    return node


def four_legged(root, radius, height, movement, kind, extra_children=()):
    h = height
    build, clips = BUILDS[kind]
    return {"objects": [{"name": root, "tag": "Target", "layer": 2, "components": [
        {"type": "CharacterMover", "radius": radius, "height": h, "center": [0, h / 2, 0], "slopeLimit": 50,
         "stepOffset": 0.4},
        movement,
        {"type": "DamageManager", "hp": NEVER_DIES, "Score": 10, "deadbody": ["bench_dead"]},
        {"type": "ClipAnimation", "clips": clips, "defaultClip": "Idle"},
        {"type": "AudioSource", "clip": kind + "_growl"},
        {"type": "MiniMapMarker", "icon": kind, "color": [1, 0.3, 0.2, 1]}], "children": [
        {"name": "Skin", "components": [{"type": "Model", "kind": kind, "color": [0.6, 0.45, 0.3, 1], "size": [1, 1, 1]},
                                        {"type": "SkinnedMesh", "rootBone": "/" + root + "/Armature"}]},
        retarget(skeletons.quadruped(build, "/" + root), root),
        *extra_children]}]}


def predator(cls, sounds_field, sound, **tuning):
    m = {"type": cls, "moveSpeed": 1.4, "runSpeed": 6, "minDist": 3, "RunPose": "Run", "IdlePose": ["Idle", "Graze"],
         "attackAnimations": ["Attack1", "Attack2", "Attack3"], "roarPose": "roar", "walkPose": "Walk",
         "preyAttackAnim": "PreyAttack", "chaseDistance": 25, "attackDistance": 2.5, "preyAttackDist": 2.6,
         "attackTime": 1.2, "playerDamage": 0.1, "DistanceToGround": 0.6, sounds_field: [sound + "_roar", sound + "_attack"]}
    m.update(tuning)
    return m


def shooter(root, movement):
    return {"objects": [{"name": root, "tag": "Target", "layer": 2, "components": [
        {"type": "CharacterMover", "radius": 0.35, "height": 1.8, "center": [0, 0.9, 0]},
        movement,
        {"type": "DamageManager", "hp": NEVER_DIES, "Score": 30, "deadbody": ["bench_dead"]},
        {"type": "ClipAnimation", "clips": "Shooter", "defaultClip": "Idle"},
        {"type": "AudioSource", "clip": "rifle_shot"},
        {"type": "MiniMapMarker", "icon": "shooter", "color": [1, 0.1, 0.1, 1]}], "children": [
        {"name": "Skin", "components": [{"type": "Model", "kind": "shooter", "color": [0.33, 0.36, 0.22, 1], "size": [1, 1, 1]},
                                        {"type": "SkinnedMesh", "rootBone": "/" + root + "/Armature"}]},
        retarget(skeletons.person("/" + root), root),
        {"name": "Muzzle", "position": [0.06, 1.42, 0.75], "components": [{"type": "MuzzleLookAt"}], "children": [
            {"name": "Flash", "position": [0, 0, 0.15], "components": [
                {"type": "Model", "enabled": False, "kind": "box", "color": [1, 0.85, 0.3, 1], "size": [0.12, 0.12, 0.2]}]}]}]}]}


TEMPLATES = {
    "bench_lion": four_legged("Lion", 0.5, 1.3, predator("LoinMovement", "loinSounds", "lion", runSpeed=7), "lion"),
    "bench_bear": four_legged("Bear", 0.6, 1.4, dict(predator("BearMovement", "loinSounds", "bear", runSpeed=5.5),
                                                   attackCollider="/Bear/Claws"), "bear",
                              [{"name": "Claws", "layer": 2, "active": False, "position": [0, 0.9, 1.1], "components": [
                                  {"type": "SphereCollider", "isTrigger": True, "radius": 0.6}]}]),
    "bench_wolf": four_legged("Wolf", 0.35, 1.0, predator("WolfMovement", "wolfSounds", "wolf", runSpeed=7.5,
                                                         attackAnimations=["Attack1", "Attack2"]), "wolf"),
    "bench_boar": four_legged("Boar", 0.45, 1.0, predator("AnimalMovement", "animalSounds", "boar", wild=True), "boar"),
    "bench_rhino": four_legged("Rhino", 0.7, 1.6, predator("AnimalMovementFree", "animalSounds", "rhino", wild=True,
                                                          chaseDistance=15), "rhino"),
    "bench_deer": four_legged("Deer", 0.42, 1.5, {"type": "DeerMovement", "moveSpeed": 1.2, "runSpeed": 5, "minDist": 2.5,
                                                  "RunPose": "Run", "IdlePose1": "Graze", "IdlePose2": "Idle",
                                                  "walkPose": "Walk", "DistanceToGround": 0.75}, "deer"),
    "bench_shooter": shooter("Shooter", {"type": "Enemy", "RunPose": "Run", "IdlePose": "Idle", "chasePose": "Run",
                                         "aimPose": "Aim", "shootPose": "Shoot", "MoveAndShoot": True,
                                         "chaseDistance": 30, "shootDistance": 12, "shootOnSightDist": 0,
                                         "bulletRange": 60, "shootTime": 1.5, "playerDamage": 0.01,
                                         "muzzlePoint": "/Shooter/Muzzle", "muzzleFlash": "/Shooter/Muzzle/Flash",
                                         "DistanceToGround": 0.9}),
    "bench_scout": shooter("Scout", {"type": "EnemyOrg", "RunPose": "Run", "IdlePose": "Idle", "chasePose": "Run",
                                     "shootPose": "Shoot", "chaseDistance": 30, "shootDistance": 10,
                                     "DistanceToGround": 0.9}),
    "bench_bullet": {"objects": [{"name": "Bullet", "layer": 2, "components": [
        {"type": "RigidBody", "mass": 1, "drag": 0, "angularDrag": 0, "useGravity": True},
        {"type": "Brenn_Bullet", "ParticleHit": "bench_dust", "Damage": 40, "MuzzleVelocity": 800, "LifeTime": 3,
         "DestroyDuration": 1, "HitForce": 3000, "HitCountMax": 10, "DestroyWhenHit": True,
         "RunningRaylength": 40, "FirstRaylength": 20, "DetectorLength": 2000},
        {"type": "Model", "kind": "box", "color": [0.85, 0.7, 0.3, 1], "size": [0.02, 0.02, 0.08]}]}]},
    "bench_blood": {"objects": [{"name": "Blood", "layer": 2, "components": [
        {"type": "Model", "kind": "box", "color": [0.6, 0.05, 0.03, 1], "size": [0.15, 0.15, 0.15]}]}]},
    "bench_dust": {"objects": [{"name": "Dust", "layer": 2, "components": [
        {"type": "Model", "kind": "box", "color": [0.6, 0.55, 0.45, 1], "size": [0.25, 0.25, 0.25]}]}]},
    "bench_dead": {"objects": [{"name": "Dead", "layer": 2, "components": [
        {"type": "Model", "kind": "box", "color": [0.3, 0.2, 0.1, 1], "size": [1, 0.4, 1.5]}]}]},
}

KINDS = ["bench_lion", "bench_bear", "bench_wolf", "bench_boar", "bench_rhino", "bench_deer", "bench_shooter",
         "bench_scout"]
PER_KIND = 25


def stress_scene():
    objects = [
        {"name": "Terrain", "tag": "scene", "position": [-500, 0, -500], "components": [
            {"type": "Terrain", "resolution": 257, "size": [1000, 30, 1000], "seed": 7, "roughness": 0.5,
             "octaves": 5, "featureSize": 120},
            {"type": "TerrainCollider"}]},
        {"name": "Environment", "components": [{"type": "Brenn_Environment", "WindSpeed": [0.3, 0, 0.1]}]},
        {"name": "Kit", "components": [{"type": "ShootingKitManager"}]},
        {"name": "Player", "tag": "Player", "position": [0, 31, 0], "components": [
            {"type": "CharacterMover", "radius": 0.35, "height": 1.8, "center": [0, 0.9, 0]},
            {"type": "PlayerController"},
            {"type": "AudioSource", "clip": "player_hit"}], "children": [
            {"name": "Eyes", "tag": "MainCamera", "position": [0, 1.62, 0], "components": [
                {"type": "Camera", "enabled": False, "fieldOfView": 55, "depth": 1, "farClip": 2500},
                {"type": "Gun", "zoomSteps": [55, 28, 14], "bullet": "bench_bullet", "muzzle": "/Player/Eyes/Muzzle",
                 "fireRate": 1000}], "children": [{"name": "Muzzle", "position": [0, 0, 0.45]}]},
            {"name": "Chest", "position": [0, 1.3, 0]}]},
        {"name": "Route", "components": [{"type": "WaypointGroup"}], "children": [
            {"name": "WP%d" % i, "position": [round(45 * math.sin(i * math.pi / 5), 3), 0,
                                              round(45 * math.cos(i * math.pi / 5), 3)]} for i in range(10)]},
    ]
    herd = []
    for i in range(PER_KIND * len(KINDS)):
        kind = KINDS[i % len(KINDS)]
        ring = 12 + (i * 7919 % 600) / 10.0  # 12 to 72 m from the player
        angle = i * 2.39996  # the golden angle spreads them evenly round
        node = {"template": kind, "name": "%s%d" % (kind[len("bench_"):].capitalize(), i),
                # Above the highest hill: they drop onto the ground (the benchmark puts them there at once).
                "position": [round(ring * math.sin(angle), 3), 31, round(ring * math.cos(angle), 3)],
                "rotation": [0, round(math.degrees(angle) % 360, 2), 0]}
        # It does not look the player up; the scene hands it over.
        if kind == "bench_scout":
            node["components"] = [{"type": "EnemyOrg", "playerTarget": "/Player"}]
        herd.append(node)
    objects.append({"name": "Herd", "children": herd})
    return {"objects": objects}


def write(name, doc):
    with open(os.path.join(OUT, name + ".json"), "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    for name, doc in TEMPLATES.items():
        write(name, doc)
    write("bench_stress", stress_scene())
