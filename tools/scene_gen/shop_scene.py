"""The shop scene: a gun on a turning stand, the nine gun cases, buy/use and back controls."""

from builders import comp, image, label, look_euler, obj, part, tween, ui
from ui_common import BLUE, BOTTOM, GOLD, GREEN, ORANGE, SHADE, TOP, TOP_LEFT, WHITE, coin_counter, pill_button

CAMERA_POS = (0, 2.6, -8.0)
LOOK_AT = (0, 0.2, 0)  # puts the gun in the band between the header and the cases
GUN_NAMES = ["PISTOL", "REVOLVER", "SMG", "SHOTGUN", "RIFLE", "SNIPER", "MINIGUN", "LASER", "ROCKET"]
UNLOCK_LEVELS = [1, 5, 10, 15, 20, 25, 30, 35, 40]


def display_gun():
    return obj("Display Gun", pos=(0, 1.9, 0), rot=(0, 90, 0), comps=[
        tween("LocalEuler", (0, 360, 0), 7, ease="Linear", loops=-1, relative=True),
    ], children=[
        part("Slide", "rounded_box", "gun_dark", (0, 0.12, 0.1), (0.32, 0.3, 1.5)),
        part("Barrel", "cylinder", "gun_dark", (0, 0.16, 1.05), (0.16, 0.7, 0.16), rot=(90, 0, 0)),
        part("Grip", "rounded_box", "chest_wood", (0, -0.34, -0.42), (0.26, 0.72, 0.36), rot=(-14, 0, 0)),
        part("Guard", "box", "gun_dark", (0, -0.12, -0.02), (0.08, 0.06, 0.5)),
        part("Sight", "box", "gold", (0, 0.32, 0.72), (0.06, 0.1, 0.12)),
        part("Stripe", "box", "gold", (0, 0.12, 0.1), (0.34, 0.06, 1.3)),
    ])


def stage():
    return obj("Display", children=[
        part("Floor", "plane", "road_edge", (0, 0, 8), (60, 1, 60)),
        part("Stand", "cylinder", "road_edge", (0, 0.5, 0), (2.6, 1.0, 2.6), shadow=True),
        part("Stand Top", "cylinder", "gold", (0, 1.04, 0), (2.3, 0.1, 2.3)),
        part("Glow Ring", "cylinder", "stickman_bullet", (0, 1.1, 0), (1.5, 0.04, 1.5)),
        display_gun(),
        part("Back Wall", "box", "squad_blue", (0, 6, 7), (40, 12, 0.4)),
        part("Back Stripe", "box", "gold", (0, 1.2, 6.75), (40, 0.3, 0.1)),
    ])


def case(k):
    col, row = k % 3, k // 3
    x = (col - 1) * 310
    y = 1000 - row * 250
    locked = k > 0
    kids = [
        ui("Gun", (190, 95), (0, 22), comps=[image("gun", WHITE if not locked else "#ffffff66", preserve=True)]),
        label("Name", GUN_NAMES[k], 34, (0, -66), box=(260, 44)),
    ]
    if locked:
        kids.append(ui("Lock", (64, 64), (96, 64), comps=[image("lock", GOLD)]))
        kids.append(label("Unlock", "LVL %d" % UNLOCK_LEVELS[k], 30, (-80, 70), box=(120, 40), color=GOLD))
    else:
        kids.append(ui("Equipped", (60, 60), (100, 66), comps=[image("check", GREEN)]))
    return ui("Case %d" % k, (280, 220), (x, y), anchor=BOTTOM, comps=[
        image("panel", "#2a3a6cff" if not locked else SHADE, type_="Sliced"),
        comp("Button", {"transition": "ColorTint"}),
    ], children=kids)


def shop_canvas():
    return obj("Canvas", layer="UI", comps=[
        comp("Canvas", {"referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5}),
    ], children=[
        ui("Header", (1080, 250), (0, 0), anchor=TOP, pivot=(0.5, 1), comps=[image(None, "#1b2a55e0")], children=[
            label("Title", "SHOP", 110, (0, -30), box=(600, 150)),
        ]),
        ui("Back Button", (130, 130), (34, -60), anchor=TOP_LEFT, pivot=(0, 1), id="backButton", comps=[
            image("circle", ORANGE), comp("Button", {"transition": "ColorTint"})], children=[
            ui("Icon", (70, 70), (-2, 0), rot=(0, 0, 90), comps=[image("arrow", WHITE)]),
        ]),
        coin_counter("Coin Counter", "shopCoins"),
        label("Level", "LEVEL 1", 48, (0, -300), box=(500, 64), color=GOLD, anchor=TOP),
        ui("Cases", (1000, 800), (0, 0), anchor=(0.5, 0), pivot=(0.5, 0), children=[case(k) for k in range(9)]),
        pill_button("Buy Button", (460, 150), (-250, 200), GREEN, None, 0, children=[
            ui("Coin Icon", (76, 76), (-120, 2), comps=[image("coin")]),
            label("Price", "1500", 64, (40, 4), box=(240, 90)),
        ]),
        pill_button("Use Button", (460, 150), (250, 200), BLUE, "USE", 70),
    ])


def shop_scene():
    return {"scene": "Shop", "objects": [
        obj("Main Camera", pos=CAMERA_POS, rot=look_euler(CAMERA_POS, LOOK_AT),
            comps=[comp("Camera", {"fieldOfView": 50, "farPlane": 120, "isMain": True})]),
        stage(),
        shop_canvas(),
    ]}
