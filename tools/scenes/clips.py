"""The animals' and the shooter's clips: walk, run, idle and graze, roar, attacks, the shot and
death, as keyframes on the bones of skeletons.py, written to scenes/clips/NAME.json.

Each motion is worked out here as joint turns (degrees: pitch about X, yaw about Y, roll about
Z, turned yaw first, then pitch, then roll, as scene rotations are) and shifts off the joints'
rest places, then sampled into keys. Every pose but death stands with its lowest foot on the
ground: the body is lifted or lowered by what the legs' swing takes off. Keys that a straight
line between their neighbours already gives are left out.
"""

import json
import math
import os

import skeletons
from skeletons import QUADRUPEDS, PERSON

TAU = 2 * math.pi

# ---- small maths -----------------------------------------------------------------------------


def quat_euler(deg):
    """Yaw about Y, then pitch about X, then roll about Z (w, x, y, z)."""
    x, y, z = (math.radians(a) * 0.5 for a in deg)
    qx = (math.cos(x), math.sin(x), 0.0, 0.0)
    qy = (math.cos(y), 0.0, math.sin(y), 0.0)
    qz = (math.cos(z), 0.0, 0.0, math.sin(z))
    return qmul(qmul(qy, qx), qz)


def qmul(a, b):
    aw, ax, ay, az = a
    bw, bx, by, bz = b
    return (aw * bw - ax * bx - ay * by - az * bz, aw * bx + ax * bw + ay * bz - az * by,
            aw * by - ax * bz + ay * bw + az * bx, aw * bz + ax * by - ay * bx + az * bw)


def qrot(q, v):
    w, x, y, z = q
    p = qmul(qmul(q, (0.0, v[0], v[1], v[2])), (w, -x, -y, -z))
    return (p[1], p[2], p[3])


class Frame:
    """A rigid transform: rotation q, then translation t."""

    def __init__(self, q=(1.0, 0.0, 0.0, 0.0), t=(0.0, 0.0, 0.0)):
        self.q, self.t = q, t

    def then(self, local):
        return Frame(qmul(self.q, local.q), skeletons.add(self.t, qrot(self.q, local.t)))

    def point(self, p):
        return skeletons.add(self.t, qrot(self.q, p))


def smoothstep(x):
    x = min(max(x, 0.0), 1.0)
    return x * x * (3 - 2 * x)


def pulse(t, period):
    """0 -> 1 -> 0 once per period, smooth at both ends."""
    s = math.sin(math.pi * math.fmod(max(t, 0.0), period) / period)
    return s * s


# ---- the model's parts -----------------------------------------------------------------------

QUAD_PARTS = ["body", "neck", "head", "jaw", "leg.front.left", "leg.front.right", "leg.back.left",
              "leg.back.right", "tail"]
PERSON_PARTS = ["body", "head", "arm.left", "arm.right", "leg.left", "leg.right", "rifle"]
QUAD_PARENT = {"body": None, "neck": "body", "head": "neck", "jaw": "head", "tail": "body",
               "leg.front.left": "body", "leg.front.right": "body", "leg.back.left": "body", "leg.back.right": "body"}
PERSON_PARENT = {"body": None, "head": "body", "arm.left": "body", "arm.right": "body", "leg.left": "body",
                 "leg.right": "body", "rifle": "body"}


def sphere_points(radius, segments, rings, centre, size):
    """The vertices of the renderer's sphere of `radius` stretched to `size` about `centre`."""
    pts = []
    for r in range(rings + 1):
        theta = math.pi * r / rings
        ring = 0.0 if r in (0, rings) else math.sin(theta)
        up = 1.0 if r == 0 else (-1.0 if r == rings else math.cos(theta))
        for s in range(segments + 1):
            phi = TAU * s / segments
            n = (ring * math.cos(phi), up, ring * math.sin(phi))
            pts.append(tuple(centre[i] + n[i] * radius * size[i] for i in range(3)))
    return pts


def soles(kind):
    """Points of each leg (in the leg's own space) that can touch the ground, as the renderer's
    leg meshes have them: those within 3 cm of the leg's bottom at rest."""
    if kind == "person":
        # The boot: a box 0.14 x 0.1 x 0.26 at (0, -0.9, 0.04); its sole is the bottom face.
        pts = [(x, -0.95, 0.04 + z) for x in (-0.07, 0.07) for z in (-0.13, 0.13)]
        return {"leg.left": pts, "leg.right": pts}
    s = QUADRUPEDS[kind]
    r, length = s["leg_radius"], s["leg"]
    pts = [(math.cos(TAU * i / 6) * 0.55 * r, -length, math.sin(TAU * i / 6) * 0.55 * r) for i in range(6)]
    if kind == "deer":
        pts += [(x, -length, 0.01 + z) for x in (-0.65 * r, 0.65 * r) for z in (-0.8 * r, 0.8 * r)]
    else:
        pts += sphere_points(0.5, 10, 7, (0, -length + 0.7 * r, 0.3 * r), (1.5 * r, 1.4 * r, 2 * r))
    bottom = min(p[1] for p in pts)
    pts = [p for p in pts if p[1] <= bottom + 0.03]
    return {leg: pts for leg in ("leg.front.left", "leg.front.right", "leg.back.left", "leg.back.right")}


class Rig:
    """A kind's joints at rest and how its motions turn them."""

    def __init__(self, kind):
        self.kind = kind
        self.person = kind == "person"
        self.parts = PERSON_PARTS if self.person else QUAD_PARTS
        self.parent = PERSON_PARENT if self.person else QUAD_PARENT
        self.joints = skeletons.person_joints() if self.person else skeletons.quadruped_joints(kind)
        self.soles = soles(kind)
        if self.person:
            self.rest, self.leg, self.walk, self.run = PERSON["rest_height"], 0.95, PERSON["walk"], PERSON["run"]
        else:
            s = QUADRUPEDS[kind]
            self.shape = s
            self.rest = s["leg"] + 0.3 * s["height"]
            self.leg, self.walk, self.run = s["leg"], s["walk"], s["run"]

    def pivot(self, part):
        """A part's joint at rest relative to its parent's."""
        parent = self.parent[part]
        j = self.joints[part]
        return j if parent is None else skeletons.sub(j, self.joints[parent])

    def compose(self, joints):
        frames = {}
        for part in self.parts:
            angles, offset = joints[part]
            local = Frame(quat_euler(angles), skeletons.add(self.pivot(part), offset))
            parent = self.parent[part]
            frames[part] = local if parent is None else frames[parent].then(local)
        return frames

    def planted(self, joints, lying=False):
        """The joints with the body shifted so the lowest foot rests on the ground."""
        if lying:
            return joints
        frames = self.compose(joints)
        lowest = min(frames[leg].point(p)[1] for leg, pts in self.soles.items() for p in pts)
        angles, offset = joints["body"]
        joints = dict(joints)
        joints["body"] = (angles, (offset[0], offset[1] - lowest, offset[2]))
        return joints


def still(rig):
    return {p: ((0.0, 0.0, 0.0), (0.0, 0.0, 0.0)) for p in rig.parts}


class Pose:
    """Joint turns and shifts being set for one moment of a motion."""

    def __init__(self, rig):
        self.a = {p: [0.0, 0.0, 0.0] for p in rig.parts}
        self.o = {p: [0.0, 0.0, 0.0] for p in rig.parts}

    def joints(self):
        return {p: (tuple(self.a[p]), tuple(self.o[p])) for p in self.a}


# ---- motions of the four-legged animals ------------------------------------------------------

LEGS = ["leg.front.left", "leg.front.right", "leg.back.left", "leg.back.right"]

# Where each leg (in LEGS order) is in its swing: a walk moves diagonal pairs together; a gallop
# lands the front pair, then the back pair (footfalls() says when the drawn feet come down).
WALK_PHASES = [0.0, math.pi, math.pi, 0.0]
RUN_PHASES = [0.0, 0.35, math.pi, math.pi + 0.35]


def footfalls(kind, run):
    """Where in the kind's walk or run cycle (0..1 of its length) a foot comes down: when the
    drawn foot is furthest forward, at the end of its swing. Worked out on the posed skeleton,
    since the body's rocking moves the feet too. Feet that land together are one fall."""
    rig = Rig(kind)
    period = rig.run if run else rig.walk
    samples = 400
    reach = {leg: [] for leg in LEGS}
    for i in range(samples):
        frames = rig.compose(rig.planted(gait(rig, period * i / samples, run).joints()))
        for leg in LEGS:
            foot = min(rig.soles[leg], key=lambda p: p[1])
            reach[leg].append(frames[leg].point(foot)[2])
    falls = []
    for leg in LEGS:
        at = max(range(samples), key=lambda i: reach[leg][i]) / samples
        if all(abs(at - f) > 0.01 for f in falls):
            falls.append(at)
    return sorted(round(f, 3) for f in falls)


def gait(rig, t, run):
    p = Pose(rig)
    period = rig.run if run else rig.walk
    ph = TAU * t / period
    swing = 36.0 if run else 22.0
    phases = RUN_PHASES if run else WALK_PHASES
    for leg, phase in zip(LEGS, phases):
        p.a[leg][0] = -swing * math.sin(ph + phase)
    p.a["body"][0] = 4.0 * math.sin(ph) if run else 1.5 * math.sin(2 * ph)
    p.o["body"][1] = 0.05 * rig.leg * max(0.0, math.sin(ph)) ** 2 if run else 0.0
    p.a["neck"][0] = -6.0 + 8.0 * math.sin(ph + 1.0) if run else 3.0 * math.sin(2 * ph)
    p.a["tail"][0] = -25.0 if run else 0.0
    p.a["tail"][1] = 10.0 * math.sin(ph)
    p.a["jaw"][0] = 8.0 if run else 0.0
    return p


def look_about(rig, t):
    """Standing, the head turning slowly from side to side, the tail swishing."""
    p = Pose(rig)
    p.a["neck"][1] = 20.0 * math.sin(TAU * t / 6.0)
    p.a["head"][0] = 5.0 * math.sin(TAU * t / 3.0)
    p.a["tail"][1] = 15.0 * math.sin(TAU * t / 2.0)
    return p


GRAZE_ROUND = 8.0


def graze(rig, t):
    """Eight-second rounds: the head down to the grass and chewing, then up and looking about."""
    p = Pose(rig)
    u = math.fmod(max(t, 0.0), GRAZE_ROUND)
    down = smoothstep(u / 0.8) * (1.0 - smoothstep((u - 4.5) / 0.8))
    p.a["neck"][0] = 125.0 * down
    p.a["head"][0] = -25.0 * down
    p.a["leg.front.left"][0] = p.a["leg.front.right"][0] = -12.0 * down
    p.a["neck"][1] = 25.0 * math.sin(TAU * u / 4.0) * (1.0 - down)
    p.a["jaw"][0] = 6.0 * down * (0.5 + 0.5 * math.sin(TAU * 3.0 * u))
    p.a["tail"][1] = 15.0 * math.sin(TAU * u / 2.0)
    return p


def rest_low(rig, t):
    """A beast at ease: the head held low, swinging a little, the jaw working, the tail slow."""
    p = Pose(rig)
    p.a["neck"][0] = 28.0
    p.a["neck"][1] = 12.0 * math.sin(TAU * t / 4.0)
    p.a["head"][0] = -10.0 + 4.0 * math.sin(TAU * t / 2.0)
    p.a["jaw"][0] = 3.0 * (0.5 + 0.5 * math.sin(TAU * t))
    p.a["tail"][1] = 12.0 * math.sin(TAU * t / 4.0)
    return p


def roar(rig, t, length):
    """The head thrown up and the jaw wide, trembling; it comes down again at the end."""
    p = Pose(rig)
    r = smoothstep(t / 0.35) * (1.0 - smoothstep((t - (length - 0.3)) / 0.3))
    p.a["neck"][0] = -40.0 * r
    p.a["head"][0] = -20.0 * r
    p.a["jaw"][0] = 35.0 * r * (0.85 + 0.15 * math.sin(TAU * 9.0 * t))
    p.a["body"][0] = -4.0 * r
    p.o["body"][2] = -0.04 * rig.shape["length"] * r
    p.a["leg.front.left"][0] = p.a["leg.front.right"][0] = -6.0 * r
    return p


def attack(rig, t, length, turn=0.0):
    """A lunge with the front legs reaching, or (a bear) up on the hind legs and a swipe."""
    p = Pose(rig)
    l = pulse(t, length)
    if rig.kind == "bear":
        p.a["body"][0] = -40.0 * l
        p.a["leg.front.left"][0] = p.a["leg.front.right"][0] = -60.0 * l
        p.a["leg.back.left"][0] = p.a["leg.back.right"][0] = 30.0 * l
        p.a["neck"][0] = 20.0 * l
        if turn:  # the swipe comes from one side
            p.a["leg.front.left" if turn > 0 else "leg.front.right"][2] = math.copysign(25.0, turn) * l
    else:
        p.o["body"][2] = 0.3 * rig.shape["length"] * l
        p.a["body"][0] = 8.0 * l
        p.a["leg.front.left"][0] = p.a["leg.front.right"][0] = -45.0 * l
        p.a["leg.back.left"][0] = p.a["leg.back.right"][0] = 25.0 * l
        p.a["neck"][0] = 15.0 * l
    p.a["neck"][1] = turn * l
    p.a["jaw"][0] = 40.0 * l
    return p


def death(rig, t):
    """Over on the side, down to the ground, legs stretched, the head dropped to the grass."""
    p = Pose(rig)
    d = smoothstep(t / 0.8)
    s = rig.shape
    p.a["body"][2] = 90.0 * d
    p.o["body"][1] = -(rig.rest - 0.95 * 0.5 * s["width"]) * d
    p.a["leg.front.left"][0] = p.a["leg.front.right"][0] = -15.0 * d
    p.a["leg.back.left"][0] = p.a["leg.back.right"][0] = 15.0 * d
    p.a["neck"][2] = s["death_neck_roll"] * d
    p.a["jaw"][0] = 10.0 * d
    return p


# ---- motions of the shooter ------------------------------------------------------------------

def carry(p):
    # The rifle is carried in both hands, muzzle low, unless aimed.
    p.a["arm.left"] = [-35.0, 15.0, 0.0]
    p.a["arm.right"] = [-35.0, -15.0, 0.0]
    p.a["rifle"][0] = 30.0
    return p


def person_stand(rig, t):
    p = carry(Pose(rig))
    p.a["head"][1] = 15.0 * math.sin(TAU * t / 6.0)
    return p


def person_stride(rig, t, run):
    p = carry(Pose(rig))
    ph = TAU * t / (rig.run if run else rig.walk)
    swing = 40.0 if run else 25.0
    p.a["leg.left"][0] = -swing * math.sin(ph)
    p.a["leg.right"][0] = swing * math.sin(ph)
    p.a["body"][0] = 8.0 if run else 0.0
    p.a["body"][1] = 4.0 * math.sin(ph)
    return p


def person_aim(rig, t, kick_time=None):
    """The rifle up to the shoulder, level; a shot kicks it back and up and it settles."""
    p = Pose(rig)
    kick = math.exp(-12.0 * kick_time) if kick_time is not None else 0.0
    p.a["arm.left"] = [-80.0, 25.0, 0.0]
    p.a["arm.right"] = [-75.0, -20.0, 0.0]
    p.a["rifle"][0] = -6.0 * kick
    p.o["rifle"] = [-0.05, 0.1, -0.06 * kick]
    p.a["body"][0] = -2.0 * kick
    return p


def person_death(rig, t):
    p = carry(Pose(rig))
    d = smoothstep(t / 0.9)
    p.a["body"][0] = -90.0 * d
    p.o["body"] = [0.0, -(rig.rest - 0.12) * d, -0.3 * d]
    p.a["arm.left"] = [-35.0 - 60.0 * d, 15.0 + 30.0 * d, 0.0]
    p.a["arm.right"] = [-35.0 - 60.0 * d, -15.0 - 30.0 * d, 0.0]
    p.a["leg.left"][1] = -8.0 * d
    p.a["leg.right"][1] = 8.0 * d
    p.a["head"][1] = 30.0 * d
    p.a["rifle"][0] = 30.0 + 60.0 * d  # lies along the body rather than pointing at the sky
    return p


# ---- the clips of each kind ------------------------------------------------------------------

class ClipSpec:
    def __init__(self, name, length, loop, motion, lying=False, rate=24):
        self.name, self.length, self.loop, self.motion, self.lying, self.rate = name, length, loop, motion, lying, rate


def quadruped_clips(kind):
    rig = Rig(kind)
    specs = [
        ClipSpec("Idle", 6.0, True, lambda t: look_about(rig, t), rate=8),
        ClipSpec("Walk", rig.walk, True, lambda t: gait(rig, t, False)),
        ClipSpec("Run", rig.run, True, lambda t: gait(rig, t, True), rate=32),
        ClipSpec("death", 1.2, False, lambda t: death(rig, t), lying=True),
    ]
    if kind == "deer":
        specs.insert(1, ClipSpec("Graze", GRAZE_ROUND, True, lambda t: graze(rig, t), rate=12))
    else:
        specs.insert(1, ClipSpec("Graze", 4.0, True, lambda t: rest_low(rig, t), rate=8))
        specs += [
            ClipSpec("roar", 1.4, False, lambda t: roar(rig, t, 1.4), rate=30),
            ClipSpec("Attack1", 0.8, False, lambda t: attack(rig, t, 0.8)),
            ClipSpec("Attack2", 0.9, False, lambda t: attack(rig, t, 0.9, 15.0)),
            ClipSpec("Attack3", 1.0, False, lambda t: attack(rig, t, 1.0, -15.0)),
            ClipSpec("PreyAttack", 1.0, False, lambda t: attack(rig, t, 1.0)),
        ]
    return rig, specs


def person_clips():
    rig = Rig("person")
    return rig, [
        ClipSpec("Idle", 6.0, True, lambda t: person_stand(rig, t), rate=8),
        ClipSpec("Run", rig.run, True, lambda t: person_stride(rig, t, True), rate=32),
        ClipSpec("Aim", 1.0, True, lambda t: person_aim(rig, t), rate=4),
        ClipSpec("Shoot", 0.4, False, lambda t: person_aim(rig, t, t), rate=40),
        ClipSpec("death", 1.2, False, lambda t: person_death(rig, t)),
    ]


# ---- keys ------------------------------------------------------------------------------------

def reduce(times, values, tolerance):
    """The indices of the keys to keep: a key goes when the straight line between the keys kept
    around it passes within `tolerance` of every sample it skips."""
    keep = [0]
    i = 0
    n = len(times)
    while i < n - 1:
        j = i + 1
        while j + 1 < n and all(
                max(abs(values[k][c] - (values[i][c] + (values[j + 1][c] - values[i][c]) *
                                        (times[k] - times[i]) / (times[j + 1] - times[i]))) for c in range(3))
                <= tolerance for k in range(i + 1, j + 1)):
            j += 1
        keep.append(j)
        i = j
    return keep


def keys(times, values, tolerance):
    idx = reduce(times, values, tolerance)
    if all(max(abs(values[k][c] - values[0][c]) for c in range(3)) <= tolerance for k in range(len(values))):
        idx = [0]
    return [[num(times[k])] + [num(v) for v in values[k]] for k in idx]


def num(x):
    r = round(x, 4)
    if r == int(r):
        return int(r)
    return r


def clip_json(rig, spec, paths):
    steps = max(2, int(math.ceil(spec.length * spec.rate)))
    times = [spec.length * i / steps for i in range(steps + 1)]
    poses = [rig.planted(spec.motion(t).joints(), spec.lying) for t in times]
    if spec.loop:
        poses[-1] = poses[0]  # the loop closes exactly
    tracks = []
    for part in rig.parts:
        angles = [p[part][0] for p in poses]
        shifts = [skeletons.add(rig.pivot(part), p[part][1]) for p in poses]
        track = {"path": paths[part]}
        moved = False
        if any(max(abs(a[c]) for c in range(3)) > 1e-6 for a in angles):
            track["rotation"] = keys(times, angles, 0.05)
            moved = True
        rest = rig.pivot(part)
        if any(max(abs(s[c] - rest[c]) for c in range(3)) > 1e-6 for s in shifts):
            track["position"] = keys(times, shifts, 0.0005)
            moved = True
        if moved:
            tracks.append(track)
    return {"name": spec.name, "length": num(spec.length), "loop": spec.loop, "tracks": tracks}


def kind_clips(kind, tree):
    paths = skeletons.bone_paths(tree)
    rig, specs = person_clips() if kind == "person" else quadruped_clips(kind)
    return [clip_json(rig, s, paths) for s in specs]


# ---- files -----------------------------------------------------------------------------------

def write_clip_file(out_dir, name, clips, comment):
    """One key a line, so the files read (and diff) as keyframes."""
    folder = os.path.join(out_dir, "clips")
    os.makedirs(folder, exist_ok=True)
    lines = ["{", ' "comment": %s,' % json.dumps(comment), ' "clips": [']
    for ci, clip in enumerate(clips):
        head = {k: clip[k] for k in ("name", "length", "loop")}
        lines.append("  " + json.dumps(head)[:-1] + ', "tracks": [')
        for ti, track in enumerate(clip["tracks"]):
            lines.append("   {" + '"path": %s' % json.dumps(track["path"]))
            for prop in ("rotation", "position"):
                if prop not in track:
                    continue
                lines[-1] += ","
                lines.append('    "%s": [' % prop)
                for ki, k in enumerate(track[prop]):
                    lines.append("     " + json.dumps(k) + ("," if ki + 1 < len(track[prop]) else ""))
                lines.append("    ]")
            lines.append("   }" + ("," if ti + 1 < len(clip["tracks"]) else ""))
        lines.append("  ]}" + ("," if ci + 1 < len(clips) else ""))
    lines += [" ]", "}"]
    path = os.path.join(folder, name + ".json")
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
    return path
