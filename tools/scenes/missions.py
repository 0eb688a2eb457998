"""The two game scenes and the content of their twenty missions.

Scene "2" is open grassland with low hills, a lake in the middle and scattered flat-topped
trees; its ten missions sit in clearings on a ring around the lake. Scene "3" is a forest edge
to the south and a snowy upland to the north behind a fence with a gate, with a straight track
for the safari jeep.

Each mission is a level object whose first children are its animals, in the order the infrared
view counts them, followed by its route, its guarded zones, spawners and props. The level
manager's arrays name them; entries for the missions of the other scene point at a placeholder.
"""

import math
import random

from common import obj, comp, bind
import looks
import shell
import world

SCENE_OF = {m: ("2" if m in (1, 2, 3, 8, 11, 13, 15, 16, 18, 20) else "3") for m in range(1, 21)}

# Countdowns, seconds, from the moment the briefing is dismissed. Tight but fair: a good
# player (the bot, which reacts, turns and steadies its aim at a practised hunter's pace)
# finishes the first missions with about 70 % of the time left, the middle ones with about
# 60 % and the last ones with about half.
TIMERS = {
    1: 25, 2: 25, 3: 30, 4: 30, 5: 30, 6: 25, 7: 25, 8: 25, 9: 25, 10: 25,
    11: 35, 12: 25, 13: 30, 14: 30, 15: 30, 16: 30, 17: 30, 18: 60, 19: 40, 20: 60,
}


class Clearing:
    """A mission's flat clearing. Local x is to the player's right, local z straight ahead."""

    def __init__(self, ground, cx, cz, heading, radius=78.0, lift=0.0):
        self.ground = ground
        self.cx, self.cz = cx, cz
        self.heading = heading  # degrees, the yaw of local +z
        self.radius = radius
        self.height = max(ground.water + 2.0, ground.height(cx, cz)) + lift
        ground.add_flat(cx, cz, radius, self.height - ground.origin[1])

    def world(self, x, z):
        h = math.radians(self.heading)
        wx = self.cx + x * math.cos(h) + z * math.sin(h)
        wz = self.cz - x * math.sin(h) + z * math.cos(h)
        return wx, wz

    def at(self, x, z, lift=0.0):
        """World position of local (x, z) on the ground (once every flat of the scene is in)."""
        wx, wz = self.world(x, z)
        return (wx, self.ground.height(wx, wz) + lift, wz)

    def yaw(self, local_yaw=0.0):
        return self.heading + local_yaw

    def facing(self, x, z, tx, tz):
        """The yaw that turns something at local (x, z) toward local (tx, tz)."""
        return self.heading + math.degrees(math.atan2(tx - x, tz - z))


# ---- content builders ---------------------------------------------------------------------------

def route(clearing, points, name="Route"):
    return obj(name, [comp("WaypointGroup")],
               [obj("WP%d" % i, pos=clearing.at(x, z)) for i, (x, z) in enumerate(points)])


def ellipse(cx, cz, rx, rz, n=8, start=0.0):
    return [(cx + rx * math.sin(start + 2 * math.pi * i / n), cz + rz * math.cos(start + 2 * math.pi * i / n))
            for i in range(n)]


def animal(template, name, clearing, x, z, face=None, tag=None, fields=None, cls=None):
    # Feet on the ground: its mover stands there from the first frame and keeps to it. (Put a
    # little above it, an animal would hang there, its ground probe reaching down to the grass.)
    yaw = clearing.yaw(face if face is not None else 180.0)
    node = obj(name, template=template, pos=clearing.at(x, z), rot=(0, yaw, 0), tag=tag)
    if fields:
        node["components"] = [comp(cls, **fields)]
    return node


def deer(name, clearing, x, z, running=False, speed=None, face=None):
    fields = {"running": running}
    if speed is not None:
        fields["moveSpeed"] = speed
    return animal("Deer", name, clearing, x, z, face=face, fields=fields, cls="DeerMovement")


CLASS_OF = {"Lion": "LoinMovement", "Bear": "BearMovement", "Wolf": "WolfMovement"}


def beast(template, name, clearing, x, z, face=None, **fields):
    return animal(template, name, clearing, x, z, face=face, fields=fields, cls=CLASS_OF[template])


def guarded_zone(clearing, x, z, size=(30, 8, 30)):
    return obj("GuardedZone", [comp("BoxCollider", isTrigger=True, size=list(size), center=[0, size[1] / 2, 0]),
                               comp("GameOverTrigger")],
               pos=clearing.at(x, z), rot=(0, clearing.yaw(), 0), layer=2)


def spawner(name, clearing, x, z, template, face=None, lift=0.0):
    yaw = clearing.yaw(face if face is not None else 180.0)
    return obj(name, [comp("DeerSpawning", deerInstance=template)], pos=clearing.at(x, z, lift), rot=(0, yaw, 0))


def spawn_point(clearing, x=0.0, z=-58.0, face=0.0):
    return dict(pos=clearing.at(x, z), rot=(0, clearing.yaw(face), 0))


# ---- the missions -----------------------------------------------------------------------------

def deer_hunt(clearing, herd, running=(), loop=None, extra=None):
    """Deer walking a loop in front of the player, grazing now and then; some run."""
    kids = []
    loop = loop or ellipse(0, 18, 38, 24, 10)
    for i, (x, z) in enumerate(herd):
        # Each deer starts facing the first waypoint, where it heads first.
        face = clearing.facing(x, z, *loop[0]) - clearing.heading
        kids.append(deer("Deer%d" % (i + 1), clearing, x, z, running=(i in running), face=face))
    kids.append(route(clearing, loop))
    if extra:
        kids += extra
    return kids


def lion_hunt(clearing, lions, chase, guarded=False, loop=None, spawned=()):
    kids = []
    for i, (x, z, run) in enumerate(lions):
        kids.append(beast("Lion", "Lion%d" % (i + 1), clearing, x, z, chaseDistance=chase, runSpeed=run))
    kids.append(route(clearing, loop or ellipse(0, 25, 40, 28, 10)))
    if guarded:
        kids.append(guarded_zone(clearing, 0, -58, (34, 8, 34)))
    for i, (x, z) in enumerate(spawned):
        kids.append(spawner("LionSpawn%d" % (i + 1), clearing, x, z, "Lion"))
    return kids


def protect(clearing, hunters, prey_at=(0, 22)):
    """A deer grazing in the open and predators stalking it from the edges. Each hunter is
    (template, bearing, distance, speed): the bearing in degrees from the player's right, seen
    from the deer (90 would be straight behind it, where the deer would hide the hunter)."""
    kids = []
    for i, (template, bearing, dist, speed) in enumerate(hunters):
        a = math.radians(bearing)
        x, z = prey_at[0] + dist * math.cos(a), prey_at[1] + dist * math.sin(a)
        kids.append(beast(template, "%s%d" % (template, i + 1), clearing, x, z,
                          face=clearing.facing(x, z, *prey_at) - clearing.heading,
                          prey=True, moveSpeed=speed, chaseDistance=12))
    kids.append(animal("PreyDeer", "ProtectedDeer", clearing, prey_at[0], prey_at[1], face=200))
    kids.append(route(clearing, ellipse(prey_at[0], prey_at[1], 6, 6, 6)))
    return kids


def eliminate(clearing, attackers, shooters=()):
    """Everything goes for the player; the health bar is the clock."""
    kids = []
    for i, (template, x, z, run) in enumerate(attackers):
        kids.append(beast(template, "%s%d" % (template, i + 1), clearing, x, z,
                          face=clearing.facing(x, z, 0, -58) - clearing.heading, chaseDistance=400, runSpeed=run))
    kids.append(route(clearing, ellipse(0, 30, 45, 30, 10)))
    for i, (x, z) in enumerate(shooters):
        kids.append(spawner("ShooterPost%d" % (i + 1), clearing, x, z, "Shooter",
                            face=clearing.facing(x, z, 0, -58) - clearing.heading))
    return kids


def mission_content(m, c):
    if m == 1:
        return deer_hunt(c, [(-12, 10), (14, 26)])
    if m == 2:
        return deer_hunt(c, [(-18, 20), (10, 34)])
    if m == 3:
        return deer_hunt(c, [(-22, 8), (0, 30), (20, 14), (6, 44)])
    if m == 4:
        return lion_hunt(c, [(-20, 40, 6.5), (18, 52, 6.5), (0, 66, 6.5)], chase=62)
    if m == 5:
        return lion_hunt(c, [(-14, 30, 6.0), (22, 60, 6.0), (-6, 100, 6.0)], chase=200, guarded=True,
                         loop=ellipse(0, 40, 40, 30, 10))
    if m == 7:
        return deer_hunt(c, [(-16, 18), (12, 40), (26, 10)])
    if m == 8:
        return lion_hunt(c, [(16, 34, 6.0), (-24, 66, 6.0), (8, 104, 6.0)], chase=200, guarded=True,
                         loop=ellipse(0, 40, 40, 30, 10))
    if m == 9:
        return deer_hunt(c, [(-20, 16), (14, 36), (24, 6)], running=(2,))
    if m == 10:
        return deer_hunt(c, [(-24, 22), (-4, 40), (18, 12), (30, 34)], running=(3,))
    if m == 11:
        return lion_hunt(c, [(-30, 30, 6.5), (24, 44, 6.5), (-8, 60, 6.5), (34, 70, 6.5)], chase=64,
                         spawned=[(0, 20)])
    if m == 12:
        return protect(c, [("Wolf", 8, 50, 2.2), ("Wolf", 172, 52, 2.2), ("Wolf", 138, 58, 2.0)])
    if m == 13:
        return protect(c, [("Lion", 4, 52, 1.8), ("Lion", 176, 54, 1.8), ("Lion", 140, 60, 1.7),
                           ("Bear", 42, 58, 1.6), ("Wolf", 335, 50, 1.9)])
    if m == 14:
        return deer_hunt(c, [(-26, 14), (-8, 36), (12, 18), (28, 40), (-18, 48), (20, 4)], running=(5,))
    if m == 15:
        return eliminate(c, [("Lion", -10, 10, 6.0), ("Lion", 20, 45, 6.0), ("Lion", -25, 80, 6.0),
                             ("Bear", 30, 115, 5.5), ("Wolf", -35, 150, 6.5), ("Wolf", 10, 185, 6.5)])
    if m == 16:
        return protect(c, [("Lion", 0, 54, 1.8), ("Lion", 180, 54, 1.8), ("Lion", 144, 60, 1.7),
                           ("Bear", 36, 60, 1.6), ("Wolf", 205, 50, 1.9)])
    if m == 17:
        return deer_hunt(c, [(-28, 12), (-10, 34), (10, 14), (28, 36), (-20, 46), (16, 50)], running=(1, 4))
    if m == 18:
        return eliminate(c, [("Lion", 10, 10, 6.0), ("Lion", -24, 50, 6.0), ("Lion", 26, 90, 6.0),
                             ("Bear", -10, 125, 5.5), ("Wolf", 30, 160, 6.5), ("Wolf", -30, 190, 6.5)],
                         shooters=[(-56, 50), (58, 47)])
    if m == 19:
        return deer_hunt(c, [(-30, 10), (-12, 30), (8, 12), (26, 32), (-22, 46), (14, 48)], running=(2, 5))
    if m == 20:
        return eliminate(c, [("Lion", -12, 5, 6.5), ("Lion", 18, 40, 6.5), ("Lion", -24, 75, 6.5),
                             ("Bear", 28, 105, 5.5), ("Bear", -32, 140, 5.5), ("Wolf", 12, 170, 7.0)],
                         shooters=[(-60, 46), (55, 52)])
    raise ValueError("mission %d has no content builder here" % m)


# ---- mission 6: the safari jeep ---------------------------------------------------------------------

JEEP = "/Jeep"
JEEP_START = (0, -40)  # on the track, in its own frame
JEEP_BED = 1.05        # the height of the jeep's bed, where the player stands
RIDER_AT = -1.1        # where on the bed the player stands, behind the middle


def jeep_mission(track):
    """Deer graze on both sides of a straight track; the jeep drives along it with the player
    standing on its bed. The jeep itself waits outside the content (see jeep()); the content's
    starter sets it going when the hunt starts."""
    kids = []
    herd = [(-30, 30), (34, 55), (-36, 85), (28, 110), (-26, 140)]
    loop = [(-34, 25), (-30, 60), (-38, 95), (-30, 135), (30, 135), (36, 100), (30, 60), (36, 25)]
    for i, (x, z) in enumerate(herd):
        kids.append(deer("Deer%d" % (i + 1), track, x, z, speed=0.8,
                         face=track.facing(x, z, *loop[0]) - track.heading))
    kids.append(route(track, loop))
    kids.append(obj("JeepStart", [comp("JeepStarter", jeep=JEEP)]))
    return kids


def jeep_spawn(track):
    """The player's place on the jeep's bed, facing the way it drives."""
    return dict(pos=track.at(JEEP_START[0], JEEP_START[1] + RIDER_AT, JEEP_BED + 0.02), rot=(0, track.yaw(), 0))


def _board(name, center, size):
    return obj(name, [comp("BoxCollider", size=list(size), center=[0, size[1] / 2, 0])], pos=center)


def jeep(track):
    """The safari jeep, parked and solid at the start of its track in every mission of the
    scene; only mission 6's content starts its drive. The player rides on its bed, kept on it
    by low boards at the sides and the back and by the seats in front, behind which the bed
    ends. The driver's seat is its boarding zone ("1", vehicle 1), which a rider on the bed
    cannot reach."""
    p = track.at(*JEEP_START)
    rim = 0.4  # the boards stand higher than a step
    return obj("Jeep", [comp("Model", kind="jeep", color=[0.55, 0.5, 0.3, 1], size=[1, 1, 1]),
                        comp("BoxCollider", size=[2.0, JEEP_BED, 4.2], center=[0, JEEP_BED / 2, 0]),
                        comp("MoveJeep", enabled=False)], [
        _board("Cab", (0, JEEP_BED, 0.9), (2.0, 0.5, 2.4)),
        _board("LeftBoard", (-0.95, JEEP_BED, -1.2), (0.1, rim, 1.8)),
        _board("RightBoard", (0.95, JEEP_BED, -1.2), (0.1, rim, 1.8)),
        _board("Tailgate", (0, JEEP_BED, -2.05), (2.0, rim, 0.1)),
        obj("1", [comp("BoxCollider", isTrigger=True, size=[0.7, 1.2, 0.6], center=[0, 0.6, 0]),
                  comp("CarScript", rccCamera=JEEP + "/DriverView", vehiclePanel="/VehicleHUD/JeepPanel",
                       person=shell.HUNTER, controlsCanvas="/Controls",
                       innerPanels=["/VehicleHUD/Inner%d" % i for i in range(1, 7)])],
            pos=(-0.5, JEEP_BED + 0.3, 0.3), layer=2),
        obj("DriverView", [comp("Camera", fieldOfView=60, depth=1, farClip=2500)], pos=(-0.5, JEEP_BED + 1.1, 0.1),
            active=False),
    ], pos=p, rot=(0, track.yaw(), 0))


# ---- the landscapes -------------------------------------------------------------------------------

LAKE = (40, 30)  # the middle of the grassland's lake


def grassland():
    g = world.Ground(origin=(-500, 0, -500), size=(1000, 22, 1000), resolution=257, seed=12, roughness=0.45,
                     octaves=5, feature=230, water=0.0)
    g.add_flat(LAKE[0], LAKE[1], 95, -3.0)  # the lake
    missions = [1, 2, 3, 8, 11, 13, 15, 16, 18, 20]
    clearings = {}
    for i, m in enumerate(missions):
        a = math.radians(i * 36 + 10)
        cx, cz = 40 + 330 * math.sin(a), 30 + 330 * math.cos(a)
        heading = math.degrees(a)  # the player looks away from the lake
        clearings[m] = Clearing(g, cx, cz, heading)
    return g, clearings


def upland():
    g = world.Ground(origin=(-500, 0, -500), size=(1000, 34, 1000), resolution=257, seed=31, roughness=0.5,
                     octaves=5, feature=200)
    missions = [4, 5, 7, 9, 10, 12, 14, 17, 19]
    spots = {
        # forest edge to the south
        4: (-300, -260, 20), 5: (-60, -330, 0), 7: (200, -300, -20), 9: (360, -120, -60),
        10: (-360, -60, 60), 12: (120, -110, 180),
        # the snowy upland to the north, behind the fence; mission 19 starts at its gate
        14: (-280, 300, 170), 17: (240, 330, 190), 19: (0, 190, 0),
    }
    clearings = {}
    for m in missions:
        x, z, heading = spots[m]
        clearings[m] = Clearing(g, x, z, heading, lift=10.0 if m in (14, 17, 19) else 0.0)
    # The jeep's track: a straight strip of flats, heading north along x = -150.
    track = Clearing(g, -150, 0, 0, radius=60)
    for k in range(1, 6):
        g.add_flat(-150, 45 * k, 60, track.height - g.origin[1])
    clearings[6] = track
    return g, clearings


def scenery_grassland(g, clearings, rng):
    keep = [(c.cx, c.cz, c.radius + 30) for c in clearings.values()] + [(40, 30, 60)]
    acacia = (0.33, 0.42, 0.18, 1)
    out = world.scatter(g, rng, 140, lambda i, x, y, z: world.tree("Acacia%d" % i, x, y, z, rng, 2, acacia), keep)
    out += world.scatter(g, rng, 60, lambda i, x, y, z: world.rock("Rock%d" % i, x, y, z, rng), keep)
    # Grass, flowers, bushes and the reeds along the shore grow from the ground itself (the
    # renderer scatters them from the terrain), so the scenery holds only what stands in the way.
    return obj("Scenery", None, out)


def scenery_upland(g, clearings, rng):
    keep = [(c.cx, c.cz, c.radius + 28) for c in clearings.values()]
    keep += [(-150, z, 70) for z in range(0, 230, 45)]  # the jeep track stays open
    pine = (0.13, 0.3, 0.16, 1)
    snowpine = (0.16, 0.32, 0.2, 1)
    forest = world.scatter(g, rng, 260, lambda i, x, y, z: world.tree("Pine%d" % i, x, y, z, rng, 0, pine,
                                                                      height=rng.uniform(8, 14)),
                           keep, area=(-480, 480, -480, 40))
    snowy = world.scatter(g, rng, 110, lambda i, x, y, z: world.tree("SnowPine%d" % i, x, y, z, rng, 0, snowpine,
                                                                     height=rng.uniform(6, 11)),
                          keep, area=(-480, 480, 160, 480))
    rocks = world.scatter(g, rng, 70, lambda i, x, y, z: world.rock("Rock%d" % i, x, y, z, rng,
                                                                    color=(0.55, 0.55, 0.58, 1)), keep)
    return obj("Scenery", None, forest + snowy + rocks)


# The gate door slides aside along the fence, just north of the frame: it eases off, then runs
# on at 1.3 m a second and would be clear of the opening after 6 s; the gate's trigger lets it
# run for 4.4 s, so it stops most of the way open (and jumps back shut when the player leaves).
GATE_DOOR_Z = 120.3
GATE_OPEN_KEYS = [(0.0, 0.0, "smooth"), (1.0, -0.6, None), (6.0, -7.2, None)]


def gate_door(gy):
    """The door: a wall with an animator whose only state plays the clip that slides it open."""
    keys = [[t, x, gy, GATE_DOOR_Z] + ([blend] if blend else []) for t, x, blend in GATE_OPEN_KEYS]
    opening = dict(name="Open", length=6.0, loop=False, tracks=[dict(path="", position=keys)])
    return obj("GateDoor", [
        comp("BoxCollider", size=[7, 2.2, 0.15], center=[0, 1.1, 0]),
        comp("SurfaceSound", material="wood"),
        comp("Animator", enabled=False, controller="gate", clips=[opening],
             states=[dict(name="Opening", clip="Open")]),
    ], [obj("Panel", [comp("Model", kind="box", color=[0.45, 0.34, 0.22, 1], size=[7, 2.2, 0.15])],
            pos=(0, 1.1, 0))], pos=(0, gy, GATE_DOOR_Z))


def snowfall():
    """The snow round the player (missions 14, 17 and 19): the follower keeps the object 15 m
    above the player, and the flakes hang from it in a box 60 m across reaching from 2 m below
    the player's feet to 18 m above them, which the renderer lets fall and wraps round."""
    return obj("Snowfall", [comp("snowFollow")], [
        obj("Flakes", [comp("Model", kind="snow", color=[0.96, 0.97, 1, 1], size=[60, 20, 60])], pos=(0, -17, 0)),
    ])


def fence_and_gate(g):
    """A fence along z = 120 from x = -480 to 480, with a gate at x = 0."""
    parts = []
    for i, x in enumerate(range(-480, 481, 12)):
        if abs(x) < 8 or abs(x + 150) < 12:  # the gate, and the jeep's track
            continue
        y = g.height(x, 120)
        parts.append(obj("Post%d" % i, [comp("Model", kind="box", color=[0.4, 0.3, 0.2, 1], size=[0.25, 1.8, 0.25]),
                                        comp("BoxCollider", size=[0.25, 1.8, 0.25], center=[0, 0.9, 0]),
                                        comp("SurfaceSound", material="wood")],
                         tag="Enivorment", pos=(x, y, 120)))
    gy = g.height(0, 120)
    # The trigger reaches a few metres north of the fence, where mission 19's player stands.
    gate = obj("Gate", None, [
        obj("GateFrame", [comp("Model", kind="gate", color=[0.35, 0.26, 0.18, 1], size=[8, 3, 0.4])],
            pos=(0, gy, 120)),
        gate_door(gy),
        obj("GateTrigger", [comp("BoxCollider", isTrigger=True, size=[16, 6, 26], center=[0, 3, 5]),
                            comp("WallAnimation", wall="/Fence/Gate/GateDoor")], pos=(0, gy, 120), layer=2),
    ])
    return obj("Fence", None, parts + [gate])


# ---- the scene ------------------------------------------------------------------------------------

def game_scene(scene):
    rng = random.Random(2000 + int(scene))
    if scene == "2":
        g, clearings = grassland()
    else:
        g, clearings = upland()
    mine = [m for m in range(1, 21) if SCENE_OF[m] == scene]
    level_nodes = []
    spawn_nodes = []
    level_paths = []
    spawn_paths = []
    timers = []
    for m in range(1, 21):
        if SCENE_OF[m] != scene:
            level_paths.append("/Level/Elsewhere")
            spawn_paths.append("/Level/SpawnPoints/Elsewhere")
            timers.append(60)
            continue
        c = clearings[m]
        kids = jeep_mission(c) if m == 6 else mission_content(m, c)
        if scene == "3" and m in (14, 17, 19):
            kids.append(snowfall())
            # In the snow missions the whole upland lies under snow, as far as the scope reaches.
            kids.append(looks.snow_cover("SnowAll", -500, 500, -500, 500, edge=10.0))
        level_nodes.append(obj("Mission%d" % m, None, kids, active=False))
        level_paths.append("/Level/Mission%d" % m)
        if m == 6:
            sp = jeep_spawn(c)
        else:
            sp = spawn_point(c)
        spawn_nodes.append(obj("P%d" % m, pos=sp["pos"], rot=sp["rot"]))
        spawn_paths.append("/Level/SpawnPoints/P%d" % m)
        timers.append(TIMERS[m])
    level_nodes.append(obj("Elsewhere", None, active=False))
    spawn_nodes.append(obj("Elsewhere"))

    terrain = g.node()
    terrain["components"].append(looks.savanna_ground() if scene == "2" else looks.upland_ground())
    objects = [terrain]
    objects.append(looks.savanna_sun() if scene == "2" else looks.upland_sun())
    objects.append(obj("Dusk", None, [looks.dusk(m, clearings[m], snowy=m in (14, 17, 19))
                                      for m in mine if m in looks.DUSK_MISSIONS]))
    if scene == "3":
        # Snow lies on the upland north of the fence.
        objects.append(looks.snow_cover("Snowfield", -500, 500, 118, 500, edge=14.0))
    objects += shell.shared_objects("ambience_grassland" if scene == "2" else "ambience_forest", jeep=scene == "3")
    if scene == "3":
        objects.append(shell.vehicle_hud())
        objects.append(jeep(clearings[6]))
    objects.append(shell.level_object(level_paths, spawn_paths, timers, level_nodes, spawn_nodes))
    if scene == "2":
        objects.append(scenery_grassland(g, clearings, rng))
        # Small waves on the lake's shore, heard from its side of the clearings.
        objects.append(obj("LakeWater", [comp("AudioSource", clip="water", loop=True, playOnAwake=True,
                                              referenceDistance=60, maxDistance=600, bus="ambience")],
                           pos=(LAKE[0], g.water + 0.3, LAKE[1])))
    else:
        objects.append(scenery_upland(g, clearings, rng))
        objects.append(fence_and_gate(g))
    return {"objects": objects}
