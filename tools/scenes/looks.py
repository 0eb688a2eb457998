"""The light, air and ground cover of each scene: its sun and sky, the dusk over the infrared
missions (so the infrared view pays), the colours its ground is painted with and where snow lies.

A sun shines along its object's forward axis: rot=(elevation, azimuth + 180, 0) puts it
`elevation` degrees over the horizon toward `azimuth` (degrees from +z toward +x). A sun with a
radius lights only the ground within that distance, fading over its outer fifth.
"""

import math

from common import obj, comp

# Missions whose briefing asks for the infrared view: they are played at dusk.
DUSK_MISSIONS = (2, 3, 7, 9, 14, 17, 19)


def sun(name, elevation, azimuth, color, intensity, sky, ground, air, radius=None, pos=None):
    light = comp("SunLight", color=list(color), intensity=intensity, skyAmbient=list(sky), groundAmbient=list(ground),
                 radius=radius)
    return obj(name, [light, comp("Atmosphere", **air)], pos=pos, rot=(elevation, azimuth + 180.0, 0))


# A warm, hazy afternoon over dry grass.
SAVANNA_AIR = dict(zenith=[0.22, 0.44, 0.8], horizon=[0.66, 0.76, 0.88], clouds=0.3, fogDensity=0.0011,
                   fogFalloff=0.03, fogBase=0.0, sunGlow=0.6, exposure=0.85, saturation=1.08, contrast=1.05,
                   tint=[1.04, 1.0, 0.93])
# A cool, clear upland.
UPLAND_AIR = dict(zenith=[0.18, 0.38, 0.76], horizon=[0.64, 0.74, 0.88], clouds=0.4, fogDensity=0.0014,
                  fogFalloff=0.025, fogBase=0.0, sunGlow=0.5, exposure=0.85, saturation=1.0, contrast=1.06,
                  tint=[0.96, 1.0, 1.04])
# Dusk: the sun low and orange, the sky fading from deep blue to a glowing horizon. The grade
# takes a little green out and none of the blue: one that added blue made shaded pale fur mauve.
DUSK_AIR = dict(zenith=[0.12, 0.2, 0.42], horizon=[0.8, 0.6, 0.46], clouds=0.35, fogDensity=0.0016,
                fogFalloff=0.03, fogBase=0.0, sunGlow=0.8, exposure=1.05, saturation=0.92, contrast=1.08,
                tint=[1.0, 0.98, 1.0])
# The lodge behind the menu, in a soft evening light.
MENU_AIR = dict(zenith=[0.22, 0.42, 0.78], horizon=[0.62, 0.72, 0.86], clouds=0.4, fogDensity=0.002,
                fogFalloff=0.02, fogBase=0.0, sunGlow=0.8, exposure=0.95, saturation=1.0, contrast=1.04,
                tint=[1.04, 1.0, 0.94])


def savanna_sun():
    return sun("Sun", 42, 205, (1.0, 0.92, 0.78), 2.3, (0.5, 0.6, 0.75), (0.4, 0.35, 0.27), SAVANNA_AIR)


def upland_sun():
    return sun("Sun", 36, 160, (1.0, 0.95, 0.88), 2.3, (0.45, 0.55, 0.72), (0.3, 0.3, 0.26), UPLAND_AIR)


def gallery_sun():
    """The gallery's clear noon: blue down to the horizon, no haze to blur the far animals into it."""
    air = dict(SAVANNA_AIR)
    air.update(horizon=[0.45, 0.62, 0.92], clouds=0.0, fogDensity=0.0002)
    return sun("Sun", 50, 210, (1.0, 0.95, 0.88), 2.3, (0.5, 0.6, 0.75), (0.4, 0.35, 0.27), air)


# Dusk over snow: a paler sun, a sky whose blue has green in it (with the orange sun, a sky of
# pure blue paints white snow lavender), light thrown back up by the snow, and a cold grade.
SNOW_DUSK_AIR = dict(DUSK_AIR, zenith=[0.16, 0.27, 0.45], horizon=[0.66, 0.68, 0.7], clouds=0.5, saturation=0.9,
                     tint=[0.97, 1.0, 1.04])


def dusk(mission, clearing, snowy=False):
    """Dusk over one mission's clearing: the sun low, a little to the right of where the player looks.

    With the sun this low, what an animal shows the hunter is mostly in shade, lit by the sky
    beside it and the ground below: over grass the ground throws back the low sun's warm light
    off dry stalks, and the sky's light is a greyed blue (a deep blue sky beside a dark ground
    turned a deer's pale rump and belly lavender)."""
    if snowy:
        color, sky, ground, air = (1.0, 0.8, 0.62), (0.38, 0.48, 0.62), (0.34, 0.38, 0.44), SNOW_DUSK_AIR
    else:
        color, sky, ground, air = (1.0, 0.72, 0.5), (0.4, 0.44, 0.52), (0.36, 0.3, 0.2), DUSK_AIR
    return sun("Dusk%d" % mission, 9, clearing.heading + 32, color, 2.2, sky, ground, air, radius=190.0,
               pos=(clearing.cx, clearing.height, clearing.cz))


def savanna_ground():
    return comp("GroundLook", grass=[0.36, 0.42, 0.17], dryGrass=[0.6, 0.53, 0.3], earth=[0.45, 0.35, 0.25],
                rock=[0.48, 0.45, 0.41], sand=[0.66, 0.6, 0.46], dryness=0.5, bareness=0.14, rockFrom=0.15,
                rockTo=0.3, vegetation=1.0, flowers=0.2)


def upland_ground():
    return comp("GroundLook", grass=[0.3, 0.44, 0.18], dryGrass=[0.55, 0.54, 0.32], earth=[0.4, 0.33, 0.24],
                rock=[0.5, 0.5, 0.5], sand=[0.62, 0.58, 0.48], dryness=0.28, bareness=0.1, rockFrom=0.14,
                rockTo=0.28, vegetation=1.1, flowers=0.4, snow=[0.84, 0.86, 0.9])


def snow_cover(name, x0, x1, z0, z1, edge=25.0):
    return obj(name, [comp("SnowCover", size=[x1 - x0, z1 - z0], edge=edge, amount=1.0)],
               pos=((x0 + x1) / 2.0, 0, (z0 + z1) / 2.0))


def menu_light():
    """The menu's light: on its "Directional Light", beside the click sound it also carries."""
    return [comp("SunLight", color=[1.0, 0.86, 0.7], intensity=2.8, skyAmbient=[0.5, 0.55, 0.68],
                 groundAmbient=[0.35, 0.28, 0.2]), comp("Atmosphere", **MENU_AIR)]
