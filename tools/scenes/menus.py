"""The splash scene and the main menu with its weapon shop, level selection, settings and loading screen."""

import random

import looks
import world
from common import obj, comp, rect, full_rect, ui_image, ui_text, ui_button, bind, label
from weapons import WEAPONS

MENU = "/Menu"
MM = "MenuManager"

DARK = (0.06, 0.09, 0.05, 0.96)
PANEL = (0.1, 0.14, 0.08, 0.9)
GOLD = (0.95, 0.8, 0.35, 1)
BUTTON = (0.2, 0.34, 0.17, 0.95)


def splash_scene():
    return {"objects": [
        obj("Splash", [comp("AudioSource", clip="sting", spatial=False, bus="music"), comp("MoveToMainMenu", MainScene="MainMenu")]),
        obj("Canvas", [comp("Canvas", sortOrder=1)], [
            ui_image("Background", full_rect(), color=(0.05, 0.07, 0.04, 1)),
            ui_text("Title", rect((0.5, 0.58), size=(900, 140)), "TALLGRASS", size=96, color=GOLD),
            ui_text("Subtitle", rect((0.5, 0.44), size=(900, 60)), "a hunting game of twenty missions", size=30,
                    color=(0.85, 0.88, 0.8, 1)),
            ui_text("Hint", rect((0.5, 0.1), size=(900, 40)), "loading the lodge...", size=22,
                    color=(0.6, 0.65, 0.55, 1)),
        ]),
    ]}


def menu_button(name, y, text, bindings, x=0.5, w=360, h=64):
    return ui_button(name, rect((x, 0.5), size=(w, h), offset=(0, y)), bindings, text, color=BUTTON)


def click():
    return bind(MENU, MM, "ButtonClickSound")


def main_menu_panel():
    return obj("MainMenu", [full_rect()], [
        ui_text("Title", rect((0.5, 1), size=(900, 120), offset=(0, -90)), "TALLGRASS", size=80, color=GOLD),
        menu_button("Play", 130, "PLAY", [bind(MENU, MM, "Play")]),
        menu_button("Settings", 50, "SETTINGS", [click(), bind(MENU, MM, "Settings")]),
        menu_button("FreeCoins", -30, "FREE COINS", [click(), bind(MENU, MM, "ShowRewardedAd")]),
        menu_button("Offers", -110, "OFFERS", [click(), bind(MENU, MM, "IntersitAd")]),
        menu_button("Quit", -190, "QUIT", [click(), bind(MENU, MM, "Quit")]),
    ])


def weapon_entry(w):
    k = w["number"]
    here = "/Canvas/Weapons/%d" % k
    nxt = "/Canvas/Weapons/%d" % (k % 4 + 1)
    prv = "/Canvas/Weapons/%d" % ((k + 2) % 4 + 1)
    stats = "zoom steps %d   damage %d   %.1f s a shot" % (len(w["zoom"]), w["damage"], w["interval"])
    kids = [
        ui_text("GunName", rect((0.5, 0.5), size=(700, 60), offset=(0, 230)), w["name"], size=44, color=GOLD),
        ui_text("Stats", rect((0.5, 0.5), size=(800, 40), offset=(0, -100)), stats, size=24),
        # The price label's own text is the plain price; the coin word is a separate label.
        ui_text("GunPrice", rect((0.5, 0.5), size=(200, 50), offset=(-30, -150)), str(w["price"]), size=34,
                color=GOLD, align=2),
        ui_text("PriceUnit", rect((0.5, 0.5), size=(200, 50), offset=(182, -150)), "coins", size=28, align=0),
    ]
    select_image_on = w["price"] == 0
    if not select_image_on:
        kids.append(ui_button("Buy", rect((0.5, 0.5), size=(240, 64), offset=(-140, -215)),
                              [bind(MENU, MM, "BuyWeapon", ("obj", here + "/Buy"))], "BUY", sprite="buy",
                              color=(0.55, 0.4, 0.1, 0.95), extra=[comp("UnlockWeapons", select=here + "/Select")]))
    # A rifle not yet owned has its SELECT switched off until it is bought.
    kids.append(ui_button("Select", rect((0.5, 0.5), size=(240, 64), offset=(140, -215)),
                          [bind(MENU, MM, "SelectWeapon", ("obj", here + "/Select"))], "SELECT", sprite="select",
                          image_enabled=select_image_on))
    kids.append(ui_button("Next", rect((1, 0.5), size=(90, 120), offset=(-90, 0)),
                          [bind(MENU, MM, "thisWeapon", ("obj", here)), bind(MENU, MM, "NextWeapon", ("obj", nxt))],
                          ">", text_size=60))
    kids.append(ui_button("Prev", rect((0, 0.5), size=(90, 120), offset=(90, 0)),
                          [bind(MENU, MM, "thisWeapon", ("obj", here)), bind(MENU, MM, "PrevWeapon", ("obj", prv))],
                          "<", text_size=60))
    return obj(str(k), [full_rect()], kids, active=(k == 1))


def weapons_panel():
    kids = [weapon_entry(w) for w in WEAPONS]
    kids.append(ui_text("Heading", rect((0.5, 1), size=(700, 70), offset=(0, -50)), "CHOOSE YOUR RIFLE", size=40))
    kids.append(ui_button("Back", rect((0, 1), size=(160, 60), offset=(110, -50)),
                          [bind(MENU, MM, "DeactivateMenu", ("obj", "/Canvas/Weapons")),
                           bind(MENU, MM, "ActivateMenu", ("obj", "/Canvas/MainMenu"))], "BACK"))
    return obj("Weapons", [full_rect()], kids, active=False)


def level_button(n):
    col = (n - 1) % 5
    row = (n - 1) // 5
    x = (col - 2) * 190
    y = 150 - row * 120
    return obj("Level%d" % n, [
        rect((0.5, 0.5), size=(160, 100), offset=(x, y)),
        comp("Image", sprite="level", color=list(BUTTON)),
        comp("Button", onClick=[bind(MENU, MM, "PlayLevel", n)]),
        comp("LevelIconController", level=n),
    ], [
        ui_image("Lock", rect((0.5, 0.5), size=(48, 48), offset=(50, 26)), color=(0.8, 0.8, 0.8, 1), sprite="lock"),
        ui_image("Open", rect((0.5, 0.5), size=(48, 48), offset=(50, 26)), color=GOLD, sprite="open", active=False),
        label(str(n), 40),
    ])


def level_selection_panel():
    kids = [level_button(n) for n in range(1, 21)]
    kids.append(ui_text("Heading", rect((0.5, 1), size=(700, 70), offset=(0, -50)), "CHOOSE A MISSION", size=40))
    kids.append(ui_button("Back", rect((0, 1), size=(160, 60), offset=(110, -50)),
                          [bind(MENU, MM, "DeactivateMenu", ("obj", "/Canvas/LevelSelection")),
                           bind(MENU, MM, "Play")], "BACK"))
    return obj("LevelSelection", [full_rect()], kids, active=False)


def quality_row():
    """The picture quality, chosen with three buttons; the chosen one is lit."""
    here = "/Canvas/SettingsPanel"
    levels = [("Low", "LOW"), ("Medium", "MEDIUM"), ("High", "HIGH")]
    buttons = [ui_button(name, rect((0.5, 0.5), size=(170, 56), offset=(-185 + 185 * i, -55)),
                         [click(), bind(here, "QualityChoice", "Choose", i)], text, color=BUTTON)
               for i, (name, text) in enumerate(levels)]
    heading = ui_text("QualityLabel", rect((0.5, 0.5), size=(260, 50), offset=(-110, 15)), "Picture", size=32, align=0)
    return [heading] + buttons, [here + "/" + name for name, _ in levels]


def settings_panel():
    # The panel dims the whole menu behind it and takes every touch there, so nothing of the
    # menu shows through or answers while it is open; its box and controls sit on the shade.
    quality, buttons = quality_row()
    return obj("SettingsPanel", [full_rect(), comp("Image", color=[0, 0, 0, 0.6]),
                                 comp("Animator", controller="pause"),
                                 comp("QualityChoice", buttons=buttons, chosenColor=list(GOLD),
                                      otherColor=list(BUTTON))], [
        ui_image("Box", rect((0.5, 0.5), size=(620, 470)), color=DARK[:3] + (1.0,), sprite="panel"),
        ui_text("Heading", rect((0.5, 0.5), size=(500, 70), offset=(0, 185)), "SETTINGS", size=40),
        ui_text("MusicLabel", rect((0.5, 0.5), size=(260, 60), offset=(-110, 95)), "Music", size=32, align=0),
        obj("Music", [rect((0.5, 0.5), size=(120, 80), offset=(150, 95)),
                      comp("Image", sprite="music_on", color=[1, 1, 1, 1]),
                      comp("Button", onClick=[bind(MENU, MM, "MusicToggle")])]),
    ] + quality + [
        ui_button("Close", rect((0.5, 0.5), size=(220, 64), offset=(0, -175)),
                  [bind(MENU, MM, "CloseSettings"), bind(MENU, MM, "DeactivateMenu", ("obj", "/Canvas/SettingsPanel"))],
                  "CLOSE"),
    ], active=False)


def loading_panel():
    return obj("Loading", [full_rect(), comp("Image", color=[0.04, 0.06, 0.03, 1]),
                           comp("Loadiing", loading="/Canvas/Loading/BarBack/Bar", loadTxt="/Canvas/Loading/Percent",
                                speed=1.1)], [
        ui_text("Heading", rect((0.5, 0.6), size=(800, 80)), "HEADING OUT...", size=48, color=GOLD),
        ui_image("BarBack", rect((0.5, 0.45), size=(700, 34)), color=(0.2, 0.2, 0.2, 1), children=[
            ui_image("Bar", rect((0, 0), (1, 1), size=(-8, -8)), color=(0.85, 0.7, 0.25, 1), fill=0),
        ]),
        ui_text("Percent", rect((0.5, 0.38), size=(200, 40)), "", size=28),
        ui_text("Tip", rect((0.5, 0.2), size=(1000, 40)),
                "Hold your breath: shots at the head and the heart kill at once.", size=24,
                color=(0.75, 0.78, 0.7, 1)),
    ], active=False)


def lodge_meadow():
    """The meadow the lodge looks out on: grass to a line of low hills, acacias scattered over
    it and a wooden table in front, on which the shop lays its rifles."""
    g = world.Ground((-300.0, 0.0, -300.0), (600.0, 14.0, 600.0), 65, 5, 0.5, 4, 110.0)
    g.add_flat(0.0, 0.0, 30.0, 0.0)
    rng = random.Random(77)
    acacia = (0.33, 0.42, 0.18, 1)
    trees = world.scatter(g, rng, 36, lambda i, x, y, z: world.tree("Acacia%d" % i, x, y, z, rng, 2, acacia),
                          [(0.0, 0.0, 35.0)], area=(-260, 260, 10, 260))
    meadow = g.node()
    meadow["components"].append(looks.savanna_ground())
    wood = [0.24, 0.16, 0.09, 1]
    legs = [obj("Leg%d" % i, [comp("Model", kind="box", color=wood, size=[0.08, 0.9, 0.08])],
                pos=(x, -0.45, z)) for i, (x, z) in enumerate([(-1.2, -0.45), (1.2, -0.45), (-1.2, 0.45), (1.2, 0.45)])]
    table = obj("Lodge", [comp("Model", kind="box", color=wood, size=[2.6, 0.08, 1.1])], legs, pos=(0, 0.95, 0.2))
    return [meadow, obj("Scenery", None, trees), table,
            obj("Environment", [comp("Brenn_Environment", WindSpeed=[1.5, 0, 0.6])])]


def main_menu_scene():
    guns = []
    for w in WEAPONS:
        guns.append(obj("Gun%d" % w["number"], [comp("Model", kind="rifle", color=list(w["color"]), size=[1, 1, 1],
                                                     variant=w["variant"])],
                        rot=(0, 90, 0), scale=(1.6, 1.6, 1.6), active=False))
    return {"objects": [
        obj("MenuCamera", [comp("Camera", fieldOfView=40)], pos=(0, 1.5, -3.2), rot=(6, 0, 0)),
        obj("Directional Light", [comp("AudioSource", clip="click", spatial=False, bus="interface")] + looks.menu_light(),
            rot=(35, -30, 0)),
        obj("Ads", [comp("AdsControl")]),
        obj("Menu", [comp("AudioSource", clip="music", loop=True, playOnAwake=True, spatial=False, bus="music"),
                     comp(MM, mainMenuPanel="/Canvas/MainMenu", weaponsPanel="/Canvas/Weapons",
                          levelSelectionPanel="/Canvas/LevelSelection", settingsPanel="/Canvas/SettingsPanel",
                          LoadingPanel="/Canvas/Loading", coins="/Canvas/CoinBar/Coins", musicOff="music_off",
                          musicOn="music_on", musicButton="/Canvas/SettingsPanel/Music",
                          UnsuffiecentBalance="/Canvas/Unsufficient", PurchaseSuccesfully="/Canvas/Purchased",
                          guns=["/GunsParents/Gun%d" % w["number"] for w in WEAPONS], GunsParents="/GunsParents",
                          ResultImage="/Canvas/Result", toggleOn="toggle_on", toggleOff="toggle_off")]),
    ] + lodge_meadow() + [
        obj("GunsParents", None, guns, pos=(0, 1.35, 0), active=False),
        obj("Canvas", [comp("Canvas"), comp("Raycaster")], [
            main_menu_panel(),
            # Room for a balance of ten digits, the largest there can be, clear of its unit.
            obj("CoinBar", [rect((1, 1), size=(380, 60), offset=(-210, -45)),
                            comp("Image", sprite="coin_bar", color=[0, 0, 0, 0.5])], [
                ui_text("Coins", rect((0, 0.5), size=(250, 50), offset=(140, 0)), "0", size=34, color=GOLD,
                        align=2),
                ui_text("Unit", rect((1, 0.5), size=(80, 50), offset=(-55, 0)), "coins", size=22, align=0),
            ]),
            weapons_panel(),
            level_selection_panel(),
            settings_panel(),
            loading_panel(),
            obj("Result", [rect((0.5, 0.5), size=(760, 120)), comp("Image", color=[0, 0, 0, 0.75])], [
                ui_text("Message", full_rect(), "", size=32),
            ], active=False),
            # The shop's messages sit under its buttons and above the banner at the bottom.
            ui_text("Unsufficient", rect((0.5, 0.5), size=(700, 40), offset=(0, -272)),
                    "Not enough coins for this rifle.", size=30, color=(1, 0.45, 0.2, 1),
                    extra=[comp("PurchaseFadeOut")], active=False),
            ui_text("Purchased", rect((0.5, 0.5), size=(700, 40), offset=(0, -272)),
                    "Rifle bought. Select it to hunt with it.", size=30, color=(0.5, 1, 0.45, 1),
                    extra=[comp("PurchaseFadeOut")], active=False),
        ]),
    ]}
