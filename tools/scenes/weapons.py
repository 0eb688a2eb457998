"""The four rifles: shop prices and looks for the menu, scope and firing for the game scenes.

Weapon 1 is free and usable from the start; the others are bought with coins. Each step up
gives more zoom steps, more damage per bullet and a shorter time between shots.

The zoom steps are fields of view (degrees), made from the powers the scope shows: a step of
power p shows what the eye's own 55 degrees show, p times larger.
"""

import math

EYE_FIELD = 55.0


def steps(*powers):
    """Fields of view of a scope's steps of the given powers (1 is the eye's own view)."""
    half = math.tan(math.radians(EYE_FIELD / 2))
    return [round(math.degrees(2 * math.atan(half / p)), 2) if p != 1 else EYE_FIELD for p in powers]



WEAPONS = [
    # number, shop name, price, model colour, zoom steps (by power), bullet damage, seconds between shots
    dict(number=1, name="Field Rifle", price=0, color=(0.45, 0.33, 0.2, 1), variant=0,
         zoom=steps(1, 4, 8), damage=40, interval=1.3, velocity=800),
    dict(number=2, name="Ridge Rifle", price=1500, color=(0.3, 0.3, 0.32, 1), variant=1,
         zoom=steps(1, 2, 5, 10), damage=55, interval=1.1, velocity=850),
    dict(number=3, name="Plains Magnum", price=3000, color=(0.2, 0.24, 0.18, 1), variant=2,
         zoom=steps(1, 3, 6, 10, 14), damage=75, interval=0.9, velocity=900),
    dict(number=4, name="Marksman", price=5000, color=(0.12, 0.12, 0.14, 1), variant=3,
         zoom=steps(1, 3, 6, 12, 18), damage=100, interval=0.7, velocity=950),
]


def weapon(number):
    return WEAPONS[number - 1]
