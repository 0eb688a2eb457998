"""Landscapes: the terrain of each game scene, its mission clearings, water, trees, rocks, fences.

The ground is the engine's seeded value-noise terrain. Mission clearings are flat areas of it,
so everything a mission places there stands at a known height; scenery elsewhere is put on the
ground with `Ground.height`, a copy of the engine's own height rule.
"""

import math
import random

from common import obj, comp


def _hash3(x, z, seed):
    m = 0xFFFFFFFF
    h = (seed * 0x9E3779B9) & m
    h ^= ((x & m) * 0x85EBCA6B) & m
    h = ((h ^ (h >> 13)) * 0xC2B2AE35) & m
    h ^= ((z & m) * 0x27D4EB2F) & m
    h = ((h ^ (h >> 15)) * 0x165667B1) & m
    return h ^ (h >> 16)


def _lattice(x, z, seed):
    return (_hash3(x, z, seed) >> 8) * (1.0 / 16777216.0)


def _fade(t):
    return t * t * (3.0 - 2.0 * t)


def _value_noise(x, z, seed):
    fx, fz = math.floor(x), math.floor(z)
    ix, iz = int(fx), int(fz)
    tx, tz = _fade(x - fx), _fade(z - fz)
    a, b = _lattice(ix, iz, seed), _lattice(ix + 1, iz, seed)
    c, d = _lattice(ix, iz + 1, seed), _lattice(ix + 1, iz + 1, seed)
    near = a + (b - a) * tx
    far = c + (d - c) * tx
    return near + (far - near) * tz


class Ground:
    """The terrain's settings and its height at any point, as the engine computes it."""

    def __init__(self, origin, size, resolution, seed, roughness, octaves, feature, water=-1000.0):
        self.origin = origin          # world position of the minimum corner
        self.size = size              # (x extent, hill height, z extent)
        self.resolution = resolution
        self.seed = seed
        self.roughness = roughness
        self.octaves = octaves
        self.feature = feature
        self.water = water
        self.flats = []               # (x, z, radius, height), x and z from the corner
        self._cache = {}

    def add_flat(self, wx, wz, radius, height):
        """A flat area at world (wx, wz) whose ground is `height` above the terrain object."""
        self.flats.append((wx - self.origin[0], wz - self.origin[2], radius, height))
        self._cache.clear()

    def _sample(self, ix, iz):
        key = (ix, iz)
        if key in self._cache:
            return self._cache[key]
        n = self.resolution
        ix = min(max(ix, 0), n - 1)
        iz = min(max(iz, 0), n - 1)
        cx = self.size[0] / (n - 1)
        cz = self.size[2] / (n - 1)
        wx, wz = ix * cx, iz * cz
        norm = sum(self.roughness ** o for o in range(self.octaves)) or 1.0
        total, amp, freq = 0.0, 1.0, 1.0 / self.feature
        for o in range(self.octaves):
            total += amp * _value_noise(wx * freq, wz * freq, (self.seed + 7919 * o) & 0xFFFFFFFF)
            amp *= self.roughness
            freq *= 2.0
        h = total / norm * self.size[1]
        for (fx, fz, fr, fh) in self.flats:
            d = math.hypot(wx - fx, wz - fz)
            blend = 1.0 if d <= fr else 1.0 - _fade(min(1.0, (d - fr) / (0.5 * fr)))
            h += (fh - h) * blend
        self._cache[key] = h
        return h

    def height(self, x, z):
        n = self.resolution
        cx = self.size[0] / (n - 1)
        cz = self.size[2] / (n - 1)
        gx = min(max((x - self.origin[0]) / cx, 0.0), n - 1.0)
        gz = min(max((z - self.origin[2]) / cz, 0.0), n - 1.0)
        x0 = min(int(gx), n - 2)
        z0 = min(int(gz), n - 2)
        tx, tz = gx - x0, gz - z0
        a, b = self._sample(x0, z0), self._sample(x0 + 1, z0)
        c, d = self._sample(x0, z0 + 1), self._sample(x0 + 1, z0 + 1)
        near = a + (b - a) * tx
        far = c + (d - c) * tx
        return self.origin[1] + near + (far - near) * tz

    def node(self, name="Terrain"):
        return obj(name, [
            comp("Terrain", resolution=self.resolution, size=list(self.size), seed=self.seed,
                 roughness=self.roughness, octaves=self.octaves, featureSize=self.feature,
                 flats=[list(f) for f in self.flats], waterLevel=self.water),
            comp("TerrainCollider"),
        ], pos=self.origin, tag="scene")

    def inside(self, x, z, margin=0.0):
        return (self.origin[0] + margin <= x <= self.origin[0] + self.size[0] - margin and
                self.origin[2] + margin <= z <= self.origin[2] + self.size[2] - margin)


# ---- scenery --------------------------------------------------------------------------------

def tree(name, x, y, z, rng, kind_variant, color, height=None):
    h = height if height is not None else rng.uniform(5.0, 9.0)
    trunk = max(0.2, h * 0.04)
    return obj(name, [
        comp("Model", kind="tree", color=list(color), size=[h * 0.6, h, h * 0.6], variant=kind_variant),
        comp("CapsuleCollider", radius=trunk, height=h * 0.7, center=[0, h * 0.35, 0]),
        comp("SurfaceSound", material="wood"),
    ], tag="Enivorment", pos=(x, y - 0.1, z), rot=(0, rng.uniform(0, 360), 0))


def rock(name, x, y, z, rng, color=(0.45, 0.43, 0.4, 1), size=None):
    s = size if size is not None else rng.uniform(0.8, 2.4)
    return obj(name, [
        comp("Model", kind="rock", color=list(color), size=[s * 1.3, s * 0.8, s], variant=rng.randrange(3)),
        comp("BoxCollider", size=[s * 1.2, s * 0.75, s * 0.9], center=[0, s * 0.3, 0]),
        comp("SurfaceSound", material="rock"),
    ], tag="Enivorment", pos=(x, y - 0.15 * s, z), rot=(0, rng.uniform(0, 360), 0))


def grass(name, x, y, z, rng, color):
    s = rng.uniform(0.6, 1.2)
    return obj(name, [comp("Model", kind="grass", color=list(color), size=[s * 3, s, s * 3],
                           variant=rng.randrange(3))], pos=(x, y, z), rot=(0, rng.uniform(0, 360), 0))


def keep_clear(x, z, clearings, extra=0.0):
    """False when (x, z) lies in a clearing (where missions put their animals and their shots fly)."""
    for (cx, cz, r) in clearings:
        if math.hypot(x - cx, z - cz) < r + extra:
            return False
    return True


def scatter(ground, rng, count, make, clearings, margin=30.0, avoid_water=True, area=None, extra=0.0):
    """Places `count` objects made by make(i, x, y, z) on the ground, outside the clearings."""
    out = []
    tries = 0
    while len(out) < count and tries < count * 40:
        tries += 1
        if area:
            x = rng.uniform(area[0], area[1])
            z = rng.uniform(area[2], area[3])
        else:
            x = rng.uniform(ground.origin[0] + margin, ground.origin[0] + ground.size[0] - margin)
            z = rng.uniform(ground.origin[2] + margin, ground.origin[2] + ground.size[2] - margin)
        if not keep_clear(x, z, clearings, extra):
            continue
        y = ground.height(x, z)
        if avoid_water and y < ground.water + 0.6:
            continue
        out.append(make(len(out), x, y, z))
    return out
