"""What both game scenes share: the game manager with its panels, the HUD, the briefing, the
screen fader, the four weapon rigs, the skins of the infrared view and the level object's
manager and briefing typer."""

from common import obj, comp, rect, full_rect, ui_image, ui_text, ui_button, bind, label
from weapons import WEAPONS

GM = "/GUI_Manager"
GMS = "GameManagerScript"
LEVEL = "/Level"

GOLD = (0.95, 0.8, 0.35, 1)
PANEL = (0.06, 0.08, 0.05, 0.88)
BUTTON = (0.2, 0.34, 0.17, 0.95)

# The infrared look: the renderer writes every surface's warmth and the curves turn it into
# colour, from the cold sky (near black) through the ground's dark blue-grey and the sun-warmed
# stone's slate, to a living body's orange limbs and white-yellow head and heart.
THERMAL = dict(red=[0.02, 0.12, 0.42, 0.95, 1.0], green=[0.03, 0.17, 0.22, 0.5, 0.97],
               blue=[0.09, 0.32, 0.42, 0.15, 0.72], saturation=0.85)


def gm(op, arg=None):
    return bind(GM, GMS, op, arg)


def sting(clip):
    """The short piece of music a panel opens with."""
    return comp("AudioSource", clip=clip, playOnAwake=True, spatial=False, bus="music")


def panel(name, title, buttons, color=PANEL, subtitle=None, subtitle_name="Subtitle", sound=None):
    kids = [ui_text("Title", rect((0.5, 1), size=(640, 80), offset=(0, -70)), title, size=48, color=GOLD)]
    if subtitle is not None:
        kids.append(ui_text(subtitle_name, rect((0.5, 1), size=(640, 40), offset=(0, -130)), subtitle, size=26))
    # As tall as its title and buttons need, so no empty band is left under the last button.
    height = 280 + 84 * (len(buttons) - 1)
    for i, (bname, text, bindings) in enumerate(buttons):
        kids.append(ui_button(bname, rect((0.5, 0.5), size=(300, 64), offset=(0, height / 2 - 200 - i * 84)), bindings,
                              text, color=BUTTON))
    comps = [rect((0.5, 0.5), size=(720, height)), comp("Image", sprite="panel", color=list(color))]
    if sound:
        comps.append(sting(sound))
    return obj(name, comps, kids, active=False)


# The canvases above one another: the hunt's displays, its controls, the briefing, the fader
# that darkens the hunt at its end, and over all of it the game manager's panels, which must
# stay readable on a darkened screen.
HUD_ORDER, CONTROLS_ORDER, BRIEFING_ORDER, FADER_ORDER, PANELS_ORDER = 2, 3, 8, 9, 10


def gui_manager(jeep=False):
    # What of the hunt is put away while a panel is up, and given back on resume.
    controls = ["/Controls", "/HUD/PauseButton", "/Score", "/Tutorial"] + (["/VehicleHUD"] if jeep else [])
    return obj("GUI_Manager", [
        comp("Canvas", sortOrder=PANELS_ORDER),
        comp("Raycaster"),
        comp(GMS, zoomSlider="/HUD/ZoomSlider", deerImg="/CountCanvas/DeerImg", timer="/HUD/TimerDisplay",
             actionCam="/ActionCam", PauseMenuPanel="/GUI_Manager/PausePanel", gameOverPanel="/GUI_Manager/gameOverPanel",
             levelCompletePanel="/GUI_Manager/levelCompletePanel", RewardedVideoPanel="/GUI_Manager/RewardedVideoPanel",
             forestSound="/ForestSound", huntControls=controls, failReasonText="/GUI_Manager/gameOverPanel/Reason"),
    ], [
        panel("PausePanel", "PAUSED", [
            ("Resume", "RESUME", [gm("Resume")]),
            ("Replay", "RESTART", [gm("Replay")]),
            ("Home", "MAIN MENU", [gm("Home")]),
        ]),
        # The line under the title says why; the game manager writes it.
        panel("gameOverPanel", "MISSION FAILED", [
            ("Replay", "TRY AGAIN", [gm("Replay")]),
            ("Home", "MAIN MENU", [gm("Home")]),
        ], color=(0.16, 0.04, 0.03, 0.9), subtitle="", subtitle_name="Reason", sound="sting_gameover"),
        # The next mission is chosen from the menu: the button that goes there says so.
        panel("levelCompletePanel", "MISSION COMPLETE", [
            ("Next", "MAIN MENU", [gm("NextLevel")]),
            ("Replay", "PLAY AGAIN", [gm("Replay")]),
        ], subtitle="+500 coins", sound="sting_complete"),
        panel("RewardedVideoPanel", "FREE COINS", [
            ("Close", "CLOSE", [gm("closePanel", ("obj", GM + "/RewardedVideoPanel"))]),
        ]),
    ])


def hud():
    return obj("HUD", [comp("Canvas", sortOrder=HUD_ORDER), comp("Raycaster")], [
        obj("ZoomSlider", [rect((1, 0.5), size=(60, 320), offset=(-70, 40)),
                           comp("Image", sprite="zoom_track", color=[0, 0, 0, 0.45]),
                           comp("Slider", minValue=0, maxValue=2, wholeNumbers=True, value=0,
                                onValueChanged=[gm("ChangeZoom")])], [
            ui_text("Label", rect((0.5, 0), size=(120, 30), offset=(0, -22)), "ZOOM", size=20),
        ]),
        ui_button("PauseButton", rect((1, 1), size=(70, 70), offset=(-55, -55)), [gm("PauseMenu")], "II",
                  text_size=32),
        obj("TimerDisplay", [rect((0.5, 1), size=(200, 56), offset=(0, -45)), comp("Image", color=[0, 0, 0, 0.45]),
                             comp("Text", text="", fontSize=36, color=[1, 1, 1, 1], alignment=1),
                             comp("Timer", clockAnim="/HUD/TimerDisplay/Clock")], [
            obj("Clock", [rect((0, 0.5), size=(40, 40), offset=(-30, 0)), comp("Image", sprite="clock"),
                          comp("Animator", enabled=False, controller="clock")]),
        ], active=False),
        obj("Health", [rect((0, 1), size=(300, 26), offset=(175, -40)), comp("Image", color=[0, 0, 0, 0.5])], [
            ui_image("Fill", rect((0, 0), (1, 1), size=(-6, -6)), color=(0.8, 0.12, 0.08, 1), fill=1),
            # Beside the bar, clear of the target count below it.
            ui_text("Label", rect((1, 0.5), size=(120, 30), offset=(72, 0)), "HEALTH", size=18, align=0),
        ]),
    ])


def tutorial():
    """The hint of the first missions: the level manager switches this canvas on for them."""
    return obj("Tutorial", [comp("Canvas", sortOrder=HUD_ORDER)], [
        ui_text("Hint", rect((0.5, 0), size=(900, 34), offset=(0, 30)),
                "mouse to aim, wheel to zoom, left button to fire, IR for infrared", size=20, color=(1, 1, 1, 0.6)),
    ])


def controls(fire_bindings):
    """The touch controls, switched on when the briefing is dismissed."""
    return obj("Controls", [comp("Canvas", enabled=False, sortOrder=CONTROLS_ORDER), comp("Raycaster")], [
        ui_button("FireButton", rect((1, 0), size=(150, 150), offset=(-120, 120)), fire_bindings, "FIRE",
                  color=(0.55, 0.12, 0.08, 0.8), text_size=30),
        ui_button("InfraredButton", rect((1, 0), size=(110, 80), offset=(-290, 80)),
                  [bind(LEVEL, "LevelManager", "InfraredFunc")], "IR", color=(0.1, 0.2, 0.45, 0.8), text_size=30),
    ])


def count_display():
    return obj("CountCanvas", [comp("Canvas", sortOrder=HUD_ORDER), comp("Raycaster")], [
        obj("DeerImg", [rect((0, 1), size=(200, 60), offset=(120, -95)), comp("Image", sprite="target",
                                                                          color=[0, 0, 0, 0.45])], [
            ui_text("Caption", rect((0, 0.5), size=(110, 40), offset=(60, 0)), "LEFT", size=22, align=0),
            ui_text("Count", rect((1, 0.5), size=(80, 50), offset=(-45, 0)), "0", size=36, color=GOLD),
        ], active=False),
    ])


def briefing():
    return obj("Briefing", [comp("Canvas", sortOrder=BRIEFING_ORDER), comp("Raycaster")], [
        obj("Instructions", [rect((0.5, 0.5), size=(880, 420)), comp("Image", sprite="panel", color=list(PANEL))], [
            ui_text("Heading", rect((0.5, 1), size=(700, 70), offset=(0, -55)), "YOUR MISSION", size=40, color=GOLD),
            ui_text("BriefingText", rect((0.5, 0.5), size=(760, 200), offset=(0, 10)), "", size=30),
            ui_button("PlayButton", rect((0.5, 0), size=(260, 70), offset=(0, 70)), [
                bind(LEVEL, "TextTyper", "DeActive"), bind(LEVEL, "LevelManager", "Play"), gm("InstructionPlay")],
                "HUNT", color=BUTTON, text_size=32, active=False),
        ], active=False),
    ])


def fader():
    return obj("Fader", [comp("Canvas", sortOrder=FADER_ORDER)], [
        obj("FaderImage", [full_rect(), comp("Image", color=[0, 0, 0, 1], raycastTarget=False), comp("ScreenFader")]),
    ])


HUNTER = "/Hunter"


def rig(w):
    """A weapon rig: the player standing with a rifle. Child 0 the eyes (camera, scope and the
    rifle), child 1 the chest (what hostile shooters aim at), child 2 the body that vehicles
    notice climbing aboard."""
    k = w["number"]
    name = "Sniper%d" % k
    path = "%s/%s" % (HUNTER, name)
    eyes = obj("Eyes", [
        # The level manager switches on the chosen rig's camera.
        comp("Camera", enabled=False, fieldOfView=w["zoom"][0], depth=1, farClip=2500),
        comp("ColorCurves", enabled=False, **THERMAL),
        comp("Gun", zoomSteps=w["zoom"], zoomIndex=0, bullet="Bullet%d" % k, muzzle=path + "/Eyes/Muzzle",
             fireRate=round(1.0 / w["interval"], 4)),
        comp("RangeFinder"),
    ], [
        obj("Rifle", [comp("Model", kind="rifle", color=list(w["color"]), variant=w["variant"], size=[1, 1, 1])],
            pos=(0.16, -0.2, 0.45)),
        # Bullets leave along the line of sight, just ahead of the eye.
        obj("Muzzle", pos=(0, 0, 0.45)),
    ], tag="MainCamera", pos=(0, 1.62, 0))
    chest = obj("Chest", None, pos=(0, 1.3, 0))
    body = obj("Body", [comp("SphereCollider", isTrigger=True, radius=0.45, center=[0, 0.9, 0])],
               tag="person", layer=2)
    comps = [
        comp("CharacterMover", radius=0.35, height=1.8, center=[0, 0.9, 0]),
        comp("PlayerController"),
        comp("AudioSource", clip="hurt"),
        comp("SelfDamage", TextureDamage="hurt", playerHit="hurt", healthFill="/HUD/Health/Fill"),
        # The hunter's boots in the grass when walking.
        comp("Footsteps", clips=["step"], walkStride=0.75, runStride=1.4, runSpeed=4, volume=0.6, runVolume=0.9),
    ]
    return obj(name, comps, [eyes, chest, body], tag="Player", active=False)


def level_object(level_paths, spawn_paths, timers, mission_nodes, spawn_nodes):
    return obj("Level", [
        comp("LevelManager", level=level_paths, spawnPoint=spawn_paths, timers=timers,
             Sniper1=HUNTER + "/Sniper1", Sniper2=HUNTER + "/Sniper2", Sniper3=HUNTER + "/Sniper3",
             Sniper4=HUNTER + "/Sniper4", finalSniper=HUNTER + "/Sniper1",
             remainingDeers="/CountCanvas/DeerImg/Count", canvas="/Tutorial"),
        comp("TextTyper", letterPause=0.03, textComp="/Briefing/Instructions/BriefingText",
             Instructions="/Briefing/Instructions", controlsCanvas="/Controls", Dimg="/CountCanvas/DeerImg",
             timer="/HUD/TimerDisplay", button="/Briefing/Instructions/PlayButton"),
    ], mission_nodes + [obj("SpawnPoints", None, spawn_nodes)])


def vehicle_hud():
    """What a player who took a vehicle's wheel sees instead of the touch controls."""
    inner = [obj("Inner%d" % i, [rect((0, 0), size=(220, 40), offset=(130, 40)), comp("Text", text="SAFARI JEEP" if i == 1 else "VEHICLE %d" % i,
                                                                                  fontSize=22)], active=False)
             for i in range(1, 7)]
    return obj("VehicleHUD", [comp("Canvas", sortOrder=CONTROLS_ORDER), comp("Raycaster")], [
        obj("JeepPanel", [full_rect()], [
            ui_text("Caption", rect((0.5, 0), size=(500, 40), offset=(0, 80)), "AT THE WHEEL OF THE SAFARI JEEP", size=26,
                    color=GOLD),
        ], active=False),
    ] + inner)


def action_camera():
    return obj("ActionCam", [comp("Camera", enabled=False, fieldOfView=45, depth=0), comp("ActionCamera")], [
        obj("Follow", [comp("ActionPreset", slowMotionScale=0.25, followDistance=1.6, followHeight=0.25,
                            maxFollowSeconds=3, stopShort=2.5, impactScale=0.12, holdSeconds=1.2)]),
    ], active=False)


def fire_bindings():
    """The fire button fires whichever rifle is in use: the three put away cannot fire."""
    return [bind("%s/Sniper%d/Eyes" % (HUNTER, w["number"]), "Gun", "Fire") for w in WEAPONS]


def score_display():
    return obj("Score", [comp("Canvas", sortOrder=HUD_ORDER),
                         comp("ScoreDisplay", scoreText="/Score/Points", distanceText="/Score/Distance")], [
        ui_text("Points", rect((1, 1), size=(260, 40), offset=(-240, -45)), "", size=28, color=GOLD, align=2),
        ui_text("Distance", rect((1, 1), size=(260, 30), offset=(-240, -80)), "", size=22, align=2),
    ])


def shared_objects(ambience, jeep=False):
    """`ambience`: the place the game scene sounds like ("ambience_grassland", "ambience_forest")."""
    return [
        obj("Environment", [comp("Brenn_Environment", WindSpeed=[0.3, 0, 0.1])]),
        obj("Kit", [comp("ShootingKitManager")]),
        action_camera(),
        gui_manager(jeep),
        hud(),
        tutorial(),
        count_display(),
        controls(fire_bindings()),
        score_display(),
        briefing(),
        fader(),
        obj("Materials", [comp("MaterialScript", DeerMat=["deer_normal", "deer_infrared"])]),
        obj("ForestSound", [comp("AudioSource", clip=ambience, loop=True, playOnAwake=True, volume=0.6, spatial=False,
                                 bus="ambience")]),
        obj("HuntMusic", [comp("AudioSource", clip="hunt_bed", loop=True, playOnAwake=True, volume=0.7, spatial=False,
                               bus="music")]),
        obj("Ads", [comp("AdsControl")]),
        obj("Hunter", None, [rig(w) for w in WEAPONS]),
    ]
