"""The main scene: controller, camera rig, level content and the overlay."""

import math

from atmosphere import atmosphere
from builders import comp, event, look_euler, obj, ref, tween
from environments import environments
from guns import gun_records
from layouts import LAYOUT_COUNT, obstacle_layouts
from measures import ROAD_HALF_WIDTH
from squads import squads
from stages import levels
from ui_main import canvas

CONTROLLER = "gameController"

FOLLOW_OFFSET = (0, 3, -7)   # the virtual camera behind and above the squad
AIM_OFFSET = (0, 1, 0)
OPENING_POS = (0.6, 1.4, -5.25)      # the before-start view: low behind the leader, the road ahead
OPENING_LOOK_AT = (-1.0, -1.0, 8.0)  # the leader just below the screen centre, the horizon above it
OPENING_SECONDS = 1.5
# Where the virtual camera aims when it takes over: the aim starts sinking toward the squad's feet
# 1 s after the start, so half a second later (the end of the opening) it is about here.
HANDOVER_AIM = (0, 0.73, 0)
GUN_HOLDER_LOCAL = (0, -0.62, 1.6)  # in front of and below the camera: the gun sits at the bottom centre
FIELD_OF_VIEW = 70  # vertical, degrees
SCREEN = (1080, 1920)

# Touch aiming: a thumb's comfortable sweep across a phone held upright moves the crosshair across the
# road a few steps ahead of the squad, where the things in its way get shot.
THUMB_SWEEP = 0.6 * SCREEN[0]  # pixels of finger travel
SWEEP_AHEAD = 4.0              # units ahead of the squad
RUN_AIM = (0, 0.1, 0)          # where the camera looks during the run (its aim rises from -0.2 to 0.4)


def speed_touch_move():
    """Crosshair pixels per finger pixel, from the running camera's view of the road."""
    cam, aim = FOLLOW_OFFSET, RUN_AIM
    forward = [a - c for a, c in zip(aim, cam)]
    length = math.sqrt(sum(f * f for f in forward))
    depth = sum((p - c) * f / length for p, c, f in zip((0, 0, SWEEP_AHEAD), cam, forward))
    half_view = depth * math.tan(math.radians(FIELD_OF_VIEW / 2)) * SCREEN[0] / SCREEN[1]
    road_pixels = SCREEN[0] * ROAD_HALF_WIDTH / half_view
    return round(road_pixels / THUMB_SWEEP, 2)


def controller():
    f = {
        "_player": ref("player"),
        "_audioSrc": ref("audio"),
        "guns": gun_records(),
        "_environment": ref("environments"),
        "_missionIconClick": ref("missionIcon"),
        "_missionPanel": ref("missionPanel"),
        "_killer": ref("killer"),
        "_shooter": ref("shooter"),
        "_winner": ref("winner"),
        "_levels": ref("levels"),
        "_obstacles": ref("layouts"),
        "crossHair": ref("crosshair"),
        "speedTouchMove": speed_touch_move(),
        "isTouchMove": True,
        "layerMask": ["Ground", "Enemy", "Obstacle"],
        "_audioSource": ref("audio"),
        "_clickClip": "click",
        "_upgradeClickClip": "upgradeClick",
        "_cashRegisterClip": "cashRegister",
        "_gameLoseClip": "lose",
        "_gameWinClip": "win",
        "_beforeStartPanel": ref("beforeStart"),
        "_inGamePanel": ref("inGame"),
        "_gameWinPanel": ref("gameWin"),
        "_sliderLevel": ref("sliderLevel"),
        "_crosshair": ref("crosshair"),
        "fireRateBtn": ref("fireRateBtn"),
        "damageBtn": ref("damageBtn"),
        "fireRateLvlTxt": ref("fireRateLvlTxt"),
        "damageLvlTxt": ref("damageLvlTxt"),
        "fireRateGoldAmount": ref("fireRateGoldAmount"),
        "damageGoldAmount": ref("damageGoldAmount"),
        "fireRateMaxGo": ref("fireRateMaxGo"),
        "damageMaxGo": ref("damageMaxGo"),
        "_notCompletedLevelSprite": "ring",
        "_failLevelSprite": "cross",
        "_redLineSprite": "bar",
        "_allParts": ref("allParts"),
        "_allRewardGun": ref("allRewardGun"),
        "_gotoShopBtn": ref("gotoShopBtn"),
        "_stickmanLevels": ref("squads"),
        "_cinemaCamera": ref("vcam"),
        "_cameraTransitionSpeed": 1.6,
        "_moveHelicopterSpeed": 4.5,
        "_jumpHelicopterSpeed": 9,
        "_totalCoinAmount": [ref("totalCoin0"), ref("totalCoin1"), ref("totalCoin2")],
        "_levelTxt": [ref("levelTxt0"), ref("levelTxt1")],
        "_coinAnimationAll": ref("coinAnimationAll"),
        "doubleCollectCoinBtn": ref("doubleCollectCoinBtn"),
        "doubleCollectTxt": ref("doubleCollectTxt"),
        "coinDefaultBtn": ref("coinDefaultBtn"),
        "defaultCollectTxt": ref("defaultCollectTxt"),
        "_labelCollectCoinTxt": ref("labelCollectCoinTxt"),
        "arrow": ref("arrow"),
    }
    return obj("Game Controller", tag="GameController", comps=[
        comp("GameController", f, id=CONTROLLER),
        comp("LevelManager", {"obstaclesLevel": ref("layouts"), "obstaclesLevelNo": LAYOUT_COUNT}),
        comp("AudioSource", {"volume": 1}, id="audio"),
    ])


def camera_rig():
    play_pos = FOLLOW_OFFSET  # the squads start at the world origin
    play_rot = look_euler(play_pos, HANDOVER_AIM)
    main = obj("Main Camera", id="mainCamera", pos=OPENING_POS, rot=look_euler(OPENING_POS, OPENING_LOOK_AT), comps=[
        comp("Camera", {"fieldOfView": FIELD_OF_VIEW, "nearPlane": 0.1, "farPlane": 200, "isMain": True}),
        comp("CameraDriver", enabled=False),
        tween("LocalPosition", play_pos, OPENING_SECONDS, ease="InOutSine", id="cameraMove", autoplay=False),
        tween("LocalEuler", play_rot, OPENING_SECONDS, ease="InOutSine", id="cameraRotate", autoplay=False,
              on_complete=[event(CONTROLLER, "EnableCameraBrain", 0.0)]),
    ], children=[obj("Player", id="player", pos=GUN_HOLDER_LOCAL)])
    vcam = obj("Virtual Camera", pos=play_pos, rot=play_rot, comps=[
        comp("VirtualCamera", {"followOffset": list(FOLLOW_OFFSET), "aimOffset": list(AIM_OFFSET),
                               "bindingMode": "worldSpace"}, id="vcam"),
    ])
    return [main, vcam]


def ads_manager():
    """Kept across scene loads: the copy each reload brings removes itself."""
    return obj("Ads Manager", comps=[comp("AdsManager", {"rewardOption": 0})])


def main_scene():
    return {"scene": "MainScene", "objects": [
        controller(),
        *camera_rig(),
        levels(),
        squads(CONTROLLER),
        environments(),
        obstacle_layouts(),
        canvas(CONTROLLER),
        ads_manager(),
        atmosphere(),
    ]}
