"""The shop scene: the selected gun on a turning stand, the nine gun cases, buy/use and back controls."""

from atmosphere import atmosphere
from builders import comp, event, image, label, look_euler, obj, part, ref, tween, ui
from guns import GUNS, gun_icon
from ui_common import BLUE, BOTTOM, EDGE, GOLD, GREEN, ORANGE, SHADE, TOP, TOP_LEFT, WHITE, coin_counter, fitted_label, pill_button
from ui_settings import settings_component

SHOP = "shopManager"
CAMERA_POS = (0, 2.6, -8.0)
LOOK_AT = (0, 0.2, 0)  # puts the gun in the band between the header and the cases
GUN_NAMES = ["PISTOL", "REVOLVER", "SMG", "SHOTGUN", "RIFLE", "SNIPER", "MINIGUN", "LASER", "ROCKET"]
UNLOCK_LEVELS = [1, 5, 10, 15, 20, 25, 30, 35, 40]
PRICES = [0, 1500, 3000, 5000, 8000, 12000, 16000, 22000, 30000]
DISPLAY_SCALE = 4.2  # the guns' own models, grown to fill the stand
LOCKED_CASE = SHADE
CASE_BACKDROP = "#1b2a55"
assert len(GUNS) == len(GUN_NAMES) == len(UNLOCK_LEVELS) == len(PRICES) == 9


def display_guns():
    """Child k is gun k's model; the first shows until a case is chosen."""
    guns = []
    for k, g in enumerate(GUNS):
        parts, muzzle_z = g["model"]()
        s = DISPLAY_SCALE
        guns.append(obj("Gun %d %s" % (k, g["name"]), active=(k == 0), pos=(0, 0, -muzzle_z * s * 0.3),
                        children=[obj("Model", scale=(s, s, s), children=parts)]))
    return obj("Show Gun", id="showGun", pos=(0, 1.9, 0), rot=(0, 90, 0), comps=[
        tween("LocalEuler", (0, 360, 0), 7, ease="Linear", loops=-1, relative=True),
    ], children=guns)


def stage():
    return obj("Display", children=[
        part("Floor", "plane", "road_edge", (0, 0, 8), (60, 1, 60)),
        part("Stand", "cylinder", "road_edge", (0, 0.5, 0), (2.6, 1.0, 2.6), shadow=True),
        part("Stand Top", "cylinder", "gold", (0, 1.04, 0), (2.3, 0.1, 2.3)),
        part("Glow Ring", "cylinder", "stickman_bullet", (0, 1.1, 0), (1.5, 0.04, 1.5)),
        display_guns(),
        part("Back Wall", "box", "squad_blue", (0, 6, 7), (40, 12, 0.4)),
        part("Back Stripe", "box", "gold", (0, 1.2, 6.75), (40, 0.3, 0.1)),
    ])


def case(k):
    """Children: 0 the gun's icon, 1 the lock (hidden once unlocked), 2 the name, 3 the selection frame."""
    col, row = k % 3, k // 3
    x = (col - 1) * 296  # the outer columns end 435 units from the middle: inside a phone's margin
    y = 1000 - row * 250
    icon = ui("Gun", (200, 100), (0, 20), children=gun_icon(GUNS[k], (190, 90)))
    lock = ui("Lock", (270, 220), (0, 0), children=[
        ui("Shade", (254, 204), (0, 0), comps=[image("panel", "#0b1230b0", type_="Sliced", touch=False)]),
        ui("Icon", (80, 80), (0, 24), comps=[image("lock", GOLD, touch=False)]),
        label("Unlock", "LEVEL %d" % UNLOCK_LEVELS[k], 34, (0, -40), box=(230, 46), color=GOLD),
    ])
    return ui("Case %d" % k, (270, 220), (x, y), anchor=BOTTOM, comps=[
        # Locked cases keep this colour; an unlocked one turns opaque white and shows its state's sprite.
        image("panel", LOCKED_CASE, type_="Sliced"),
        comp("Button", {"transition": "ColorTint", "pressedColor": "#c9cfdc",
                        "onClick": [event(SHOP, "ClickCase", k)]}),
    ], children=[
        icon,
        lock,
        label("Name", GUN_NAMES[k], 32, (0, -76), box=(250, 44)),
        # Around the case, on the backdrop: the gun on the stand is this one.
        ui("Selected", (292, 242), (0, 0), active=False, comps=[
            image("panel_outline", WHITE, type_="Sliced", touch=False),
            tween("LocalScale", (1.03, 1.03, 1), 0.5, ease="InOutSine", loops=-1, loop_type="Yoyo")]),
    ])


def shop_canvas():
    back = ui("Back Button", (130, 130), (EDGE, -60), anchor=TOP_LEFT, pivot=(0, 1), id="backButton", comps=[
        image("circle", ORANGE),
        comp("Button", {"transition": "ColorTint", "onClick": [event(SHOP, "BtnClickPlayClip"), event(SHOP, "LoadScene")]}),
    ], children=[
        ui("Icon", (70, 70), (-2, 0), rot=(0, 0, 90), comps=[image("arrow", WHITE)]),
    ])
    buy = pill_button("Buy Button", (420, 150), (-225, 200), GREEN, None, 0, button_id="buyBtn",
                      on_click=[event(SHOP, "BuyBtnClick")], children=[
                          fitted_label("Price", "0", 64, (40, 4), box=(240, 90)),  # "OWNED" once bought
                          ui("Coin Icon", (76, 76), (-120, 2), comps=[image("coin")]),
                      ])
    use = pill_button("Use Button", (420, 150), (225, 200), BLUE, "USE", 70, button_id="useBtn",
                      on_click=[event(SHOP, "UseBtnClick")])
    return obj("Canvas", layer="UI", comps=[
        comp("Canvas", {"referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5}),
        settings_component(only_apply=True),
    ], children=[
        # A band across the whole width, whatever the screen's shape.
        ui("Header", (0, 250), (0, 0), anchor=(0, 1), anchor_max=(1, 1), pivot=(0.5, 1), comps=[image(None, "#1b2a55e0")], children=[
            label("Title", "SHOP", 110, (0, -30), box=(600, 150)),
        ]),
        back,
        coin_counter("Coin Counter", "shopCoins"),
        label("Level", "Level 1", 48, (0, -300), box=(500, 64), color=GOLD, anchor=TOP, cid="shopLevel"),
        # Opaque behind the cases, so the stand never shows between them and white cases stand out.
        ui("Case Backdrop", (890, 770), (0, 365), anchor=BOTTOM, pivot=(0.5, 0),
           comps=[image("panel", CASE_BACKDROP, type_="Sliced")]),
        ui("Cases", (1000, 800), (0, 0), anchor=(0.5, 0), pivot=(0.5, 0), id="caseElements",
           children=[case(k) for k in range(9)]),
        buy,
        use,
    ])


def shop_manager():
    return obj("Shop Manager", comps=[
        comp("ShopManager", {
            "_levelTxt": ref("shopLevel"), "_coinTxt": ref("shopCoins"),
            "_normalCaseSprite": "panel", "_isBuyCaseSprite": "case_owned", "_isUseCaseSprite": "case_equipped",
            "_buyBtn": ref("buyBtn"), "_useBtn": ref("useBtn"),
            "_showGun": ref("showGun"), "_caseElements": ref("caseElements"),
            "_openLevels": UNLOCK_LEVELS, "_openCoins": PRICES,
            "_audioSrc": ref("shopAudio"),
            "_btnClickSound": "click", "_buyBtnClickSound": "cashRegister", "_useBtnClickSound": "upgradeClick",
        }, id=SHOP),
        comp("AudioSource", {"volume": 1}, id="shopAudio"),
    ])


def shop_scene():
    return {"scene": "Shop", "objects": [
        shop_manager(),
        obj("Main Camera", pos=CAMERA_POS, rot=look_euler(CAMERA_POS, LOOK_AT),
            comps=[comp("Camera", {"fieldOfView": 50, "farPlane": 120, "isMain": True})]),
        stage(),
        shop_canvas(),
        atmosphere(),
    ]}
