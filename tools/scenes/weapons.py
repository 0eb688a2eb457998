"""The four rifles: shop prices and looks for the menu, scope and firing for the game scenes.

Weapon 1 is free and usable from the start; the others are bought with coins. Each step up
gives more zoom steps, more damage per bullet and a shorter time between shots.
"""

WEAPONS = [
    # number, shop name, price, model colour, zoom steps (field of view, degrees), bullet damage, seconds between shots
    dict(number=1, name="Field Rifle", price=0, color=(0.45, 0.33, 0.2, 1), variant=0,
         zoom=[55, 28, 14], damage=40, interval=1.3, velocity=800),
    dict(number=2, name="Ridge Rifle", price=1500, color=(0.3, 0.3, 0.32, 1), variant=1,
         zoom=[55, 26, 12, 7], damage=55, interval=1.1, velocity=850),
    dict(number=3, name="Plains Magnum", price=3000, color=(0.2, 0.24, 0.18, 1), variant=2,
         zoom=[55, 22, 10, 6, 4], damage=75, interval=0.9, velocity=900),
    dict(number=4, name="Marksman", price=5000, color=(0.12, 0.12, 0.14, 1), variant=3,
         zoom=[55, 20, 9, 5, 3], damage=100, interval=0.7, velocity=950),
]


def weapon(number):
    return WEAPONS[number - 1]
