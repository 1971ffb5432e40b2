"""The main scene's overlay: before-start screen, in-game HUD, end screen and mission panel.

Reference 1080x1920, portrait. Controls sit in the lower half where the thumb reaches; titles and
counters at the top. Ids used by the controller's fields are module constants below. Everything
stays inside the middle 896 units and EDGE units from the sides: a 390x844 phone shows only about
980 of the reference's 1080 units across, and 16 CSS px there are about 40 units.
"""

from builders import comp, event, filled, image, label, obj, ref, text, tween, ui
from ui_common import (BLUE, BOTTOM, CARD, EDGE, GOLD, GREEN, GREY_TEXT, INK, ORANGE, PURPLE, RED, SHADE, TOP,
                       TOP_LEFT, TOP_RIGHT, WHITE, coin_counter, fitted_label, fitting, pill_button, progress_bar)
from ui_settings import settings_button, settings_component, settings_window, tap_to_start

CROSSHAIR_POS = (540, 1340)  # reference units from the bottom-left corner: pixels on a 1080x1920 screen
START_BUTTON_POS = (540, 600)
START_BUTTON_SIZE = (680, 190)


# ---- before start --------------------------------------------------------------------------------

def upgrade_card(controller_id, key, title, icon_sprite, icon_colour, x, level_id, price_id, max_id, button_id,
                 buy, level_width):
    # The card is the button; its look shows on the price pill: green when it can be bought, grey with
    # the price still legible when it cannot, darker while pressed.
    pill_id = button_id + "Pill"
    look = {"transition": "ColorTint", "targetImage": ref(pill_id), "normalColor": GREEN,
            "pressedColor": "#2c9447", "disabledColor": "#a3a9bb", "onClick": [event(controller_id, buy)]}
    # Rows: icon and title; the level with the MAX badge at its end (the level's box stops short of
    # it); the price pill with its coin left of the number.
    return ui(title.title().replace(" ", "") + " Upgrade", (420, 300), (x, 205), anchor=BOTTOM, id=key, comps=[
        image("panel", CARD, type_="Sliced"),
        comp("Button", look, id=button_id),
    ], children=[
        ui("Icon Disc", (100, 100), (20, -20), anchor=TOP_LEFT, pivot=(0, 1), comps=[image("circle", icon_colour)],
           children=[ui("Icon", (66, 66), (0, 0), comps=[image(icon_sprite, WHITE)])]),
        label("Title", title, 42, (136, -28), box=(268, 56), color=INK, anchor=TOP_LEFT, pivot=(0, 1),
              align="MiddleLeft", outline=False),
        ui("Level", (level_width, 46), (136, -90), anchor=TOP_LEFT, pivot=(0, 1),
           comps=[fitting(text("Level 1", 36, GREY_TEXT, align="MiddleLeft", cid=level_id))]),
        ui("Price", (370, 100), (0, 24), anchor=BOTTOM, pivot=(0.5, 0),
           comps=[image("pill", WHITE, type_="Sliced", cid=pill_id)],
           children=[
               ui("Coin Icon", (70, 70), (-130, 0), comps=[image("coin")]),
               ui("Amount", (250, 80), (35, 2), comps=[fitting(text("130", 54, WHITE, outline=True,
                                                                    outline_color=INK, cid=price_id))]),
           ]),
        ui("Max Badge", (92, 48), (-16, -89), anchor=TOP_RIGHT, pivot=(1, 1), id=max_id, active=False,
           comps=[image("pill", RED, type_="Sliced")], children=[label("Caption", "MAX", 30, box=(80, 40))]),
    ])


def mission_row(controller_id, name, row_id, mode, title, icon, colour, y, target):
    """Children: 0 title, 1 progress bar (its child 3 the count), 2 reward, 3 level, 4 claim button."""
    # The bar ends short of the claim button, which shows at the row's right end.
    count = ui("Count", (460, 56), (0, 1), comps=[fitting(text("0/ %d" % target, 38, WHITE, outline=True,
                                                                outline_color=INK))])
    bar = progress_bar("Progress", (496, 58), (36, 34), colour, anchor=(0, 0), pivot=(0, 0), slider_id=row_id + "_bar",
                       max_value=target, extra_children=[
                           ui("Shine", (466, 8), (0, 13), comps=[image("bar", "#ffffff40")]),
                           count])
    return ui(name, (820, 260), (0, y), id=row_id, comps=[image("panel", "#eef2fb", type_="Sliced")], children=[
        ui("Title", (440, 70), (150, -30), anchor=TOP_LEFT, pivot=(0, 1), children=[
            label("Text", title, 46, (0, 0), box=(440, 70), color=INK, align="MiddleLeft", outline=False),
        ], comps=[]),
        bar,
        ui("Reward", (220, 70), (-24, -34), anchor=TOP_RIGHT, pivot=(1, 1), children=[
            ui("Coin Icon", (64, 64), (0, 0), anchor=(0, 0.5), pivot=(0, 0.5), comps=[image("coin")]),
            ui("Amount", (150, 64), (0, 0), anchor=(1, 0.5), pivot=(1, 0.5),
               comps=[fitting(text("1000", 46, ORANGE, align="MiddleRight"))]),
        ]),
        ui("Level", (200, 46), (152, -96), anchor=TOP_LEFT, pivot=(0, 1),
           comps=[fitting(text("LVL 1", 36, GREY_TEXT, align="MiddleLeft"))]),
        ui("Claim", (236, 100), (-24, 28), anchor=(1, 0), pivot=(1, 0), active=False,
           comps=[image("pill", GREEN, type_="Sliced"),
                  comp("Button", {"transition": "ColorTint",
                                  "onClick": [event(controller_id, "GetRewardFromMission", mode)]}),
                  tween("LocalScale", (1.08, 1.08, 1), 0.5, ease="InOutSine", loops=-1, loop_type="Yoyo",
                        id="missionAnimation", autoplay=False)], children=[
               ui("Coin Icon", (56, 56), (-74, 0), comps=[image("coin")]),
               ui("Amount", (136, 60), (30, 0), comps=[fitting(text("1000", 42, WHITE, outline=True,
                                                                     outline_color="#1d6b30"))]),
           ]),
        ui("Icon Disc", (104, 104), (28, -24), anchor=TOP_LEFT, pivot=(0, 1), comps=[image("circle", colour)],
           children=[ui("Icon", (66, 66), (0, 0), comps=[image(icon, WHITE)])]),
    ])


def mission_panel(controller_id):
    window = ui("Window", (880, 1120), (0, 20), comps=[image("panel", CARD, type_="Sliced")], children=[
        ui("Header", (880, 170), (0, 0), anchor=TOP, pivot=(0.5, 1), comps=[image("panel", PURPLE, type_="Sliced")],
           children=[label("Caption", "MISSIONS", 84, (0, 6), box=(700, 120))]),
        ui("Close", (110, 110), (-28, -30), anchor=TOP_RIGHT, pivot=(1, 1),
           comps=[image("circle", RED), comp("Button", {"onClick": [event(controller_id, "CloseMissionPanel")]})],
           children=[ui("Icon", (60, 60), (0, 0), comps=[image("cross", WHITE)])]),
        mission_row(controller_id, "Killer", "killer", "killer", "KILL ENEMIES", "target", RED, 240, 100),
        mission_row(controller_id, "Shooter", "shooter", "shooter", "HEAD SHOTS", "ring", ORANGE, -40, 50),
        mission_row(controller_id, "Winner", "winner", "winner", "WIN LEVELS", "star", BLUE, -320, 5),
    ])
    return filled("Mission Panel", id="missionPanel", active=False, comps=[image(None, "#000000a0")],
                  children=[window])


def before_start(controller_id):
    hint = ui("Hold Hint", (700, 200), (0, 778), anchor=BOTTOM, children=[
        ui("Ripple", (124, 124), (-190, 12), comps=[image("ring", "#ffffffd0", touch=False)],
           scale=(0.8, 0.8, 1)),
        ui("Ripple Pulse", (124, 124), (-190, 12), comps=[image("ring", "#ffffff70", touch=False),
                                                        tween("LocalScale", (1.35, 1.35, 1), 0.8, ease="OutQuad",
                                                              loops=-1)]),
        ui("Finger", (96, 96), (-190, -44), comps=[image("arrow", WHITE, touch=False),
                                                   tween("LocalY", (0, -30, 0), 0.4, ease="InOutSine", loops=-1,
                                                         loop_type="Yoyo")]),
        label("Hold", "HOLD TO SHOOT", 58, (80, 34), box=(480, 80), align="MiddleLeft", cid="fireHintTxt"),
        label("Drag", "DRAG TO AIM", 42, (80, -36), box=(480, 60), color=GOLD, align="MiddleLeft"),
    ])
    start = pill_button("Start Button", START_BUTTON_SIZE, (0, START_BUTTON_POS[1]), ORANGE, "TAP TO START", 76,
                        button_id="startButton",
                        on_click=[event(controller_id, "ClickSoundPlay"), event(controller_id, "StartGame")])
    start["components"].append(tween("LocalScale", (1.06, 1.06, 1), 0.7, ease="InOutSine", loops=-1,
                                     loop_type="Yoyo"))
    side_buttons = [
        ui("Mission Button", (150, 150), (EDGE + 22, -210), anchor=TOP_LEFT, pivot=(0, 1), id="missionIcon", comps=[
            image("circle", PURPLE), comp("Button", {"onClick": [event(controller_id, "OpenMissionPanel")]})],
           children=[
               ui("Icon", (86, 86), (0, 4), comps=[image("star", GOLD)]),
               ui("Badge", (52, 52), (-6, -6), anchor=TOP_RIGHT, pivot=(0.5, 0.5), active=False,
                  comps=[image("circle", RED),
                         tween("LocalScale", (1.3, 1.3, 1), 0.45, ease="InOutSine", loops=-1, loop_type="Yoyo",
                               id="missionAnimation", autoplay=False)],
                  children=[label("Mark", "!", 40, box=(40, 50))]),
               label("Caption", "MISSIONS", 36, (0, -102), box=(200, 48)),
           ]),
        ui("Shop Button", (150, 150), (EDGE + 22, -430), anchor=TOP_LEFT, pivot=(0, 1), comps=[
            image("circle", BLUE), comp("Button", {"onClick": [event(controller_id, "LoadShopScene")]})],
           children=[
               ui("Icon", (112, 56), (0, 2), comps=[image("gun", WHITE)]),
               label("Caption", "SHOP", 36, (0, -102), box=(200, 48)),
           ]),
    ]
    return filled("Before Start", id="beforeStart", children=[
        tap_to_start(controller_id),
        fitted_label("Level Label", "LEVEL 1", 104, (0, -300), box=(800, 140), anchor=TOP, cid="levelTxt0"),
        coin_counter("Coin Counter", "totalCoin0"),
        settings_button((-(EDGE + 22), -210)),
    ] + side_buttons + [
        hint,
        start,
        upgrade_card(controller_id, "fireRateCard", "FIRE RATE", "arrow", ORANGE, -222, "fireRateLvlTxt",
                     "fireRateGoldAmount", "fireRateMaxGo", "fireRateBtn", "FireRateBuy", 172),
        upgrade_card(controller_id, "damageCard", "DAMAGE", "star", RED, 222, "damageLvlTxt", "damageGoldAmount",
                     "damageMaxGo", "damageBtn", "FirePowerBuy", 264),
        mission_panel(controller_id),
        settings_window(controller_id),
    ])


# ---- in game ---------------------------------------------------------------------------------------

def in_game():
    goal = ui("Goal", (96, 96), (0, 0), anchor=(1, 0.5), comps=[image("circle", WHITE)],
              children=[ui("Icon", (60, 60), (0, 2), comps=[image("star", GOLD)])])
    badge = ui("Level Badge", (124, 124), (0, 0), anchor=(0, 0.5), comps=[image("circle", ORANGE)],
               children=[ui("Number", (110, 90), (0, 2), comps=[fitting(text("1", 60, WHITE, outline=True,
                                                                              outline_color=INK,
                                                                              cid="sliderLevelTxt"))])])
    bar = progress_bar("Level Progress", (560, 42), (0, -230), GOLD, anchor=TOP, slider_id="sliderLevel",
                       extra_comps=[comp("CanvasGroup", {"alpha": 1, "blocksTouches": False})],
                       extra_children=[goal, badge])
    crosshair = ui("Crosshair", (130, 130), CROSSHAIR_POS, anchor=(0, 0), id="crosshair",
                   comps=[image("ring", WHITE, touch=False)],
                   children=[ui("Dot", (18, 18), (0, 0), comps=[image("circle", WHITE, touch=False)]),
                             ui("Tick Up", (8, 26), (0, 52), comps=[image(None, WHITE, touch=False)]),
                             ui("Tick Down", (8, 26), (0, -52), comps=[image(None, WHITE, touch=False)]),
                             ui("Tick Left", (26, 8), (-52, 0), comps=[image(None, WHITE, touch=False)]),
                             ui("Tick Right", (26, 8), (52, 0), comps=[image(None, WHITE, touch=False)])])
    return filled("In Game", id="inGame", active=False, children=[
        bar,
        coin_counter("Coin Counter", "totalCoin2"),
        crosshair,
    ])


# ---- end screen ------------------------------------------------------------------------------------

ROULETTE_ZONES = [(-360, -275, 2), (-275, -170, 3), (-170, -50, 4), (-50, 50, 5), (50, 170, 4), (170, 280, 3),
                  (280, 360, 2)]
ZONE_COLOURS = {2: BLUE, 3: GREEN, 4: ORANGE, 5: RED}


def roulette(controller_id):
    zones = []
    for lo, hi, m in ROULETTE_ZONES:
        zones.append(ui("Zone x%d %d" % (m, lo), (hi - lo - 6, 78), ((lo + hi) / 2, 0),
                        comps=[image("panel_small", ZONE_COLOURS[m], type_="Sliced")],
                        children=[label("Caption", "x%d" % m, 40, box=(hi - lo, 60))]))
    arrow = ui("Arrow", (84, 84), (-360, 82), id="arrow", rot=(0, 0, 180), comps=[
        image("arrow", WHITE),
        tween("LocalX", (360, 0, 0), 1.1, ease="InOutSine", loops=-1, loop_type="Yoyo", id="arrow",
              second_id="roulette1", autoplay=False, cid="arrowTween"),
    ])
    return ui("Roulette", (780, 96), (0, 790), anchor=BOTTOM, scale=(0.86, 0.86, 1), comps=[
        image("panel_small", "#ffffff", type_="Sliced"),
        # The pop-in sets the arrow going once the end screen is up.
        tween("LocalScale", (1, 1, 1), 0.35, ease="OutBack",
              on_complete=[event(controller_id, "RunArrow"), event(controller_id, "OpenDoubleCollectBtn"),
                           event(controller_id, "OpenDefaultCollecBtn")]),
    ], children=[
        label("Reward Label", "YOUR REWARD", 52, (0, 150), box=(700, 70), color=GOLD),
    ] + zones + [arrow])


def gun_track():
    """Children: 0 the line, 1 the four part slots, 2 the gun pictures, 3 the gun slot's text."""
    slots = []
    for j, x in enumerate((-370, -240, -110, 20)):
        slots.append(ui("Slot %d" % j, (92, 92), (x, 20), comps=[image("circle", GOLD)], children=[
            label("Level", "Lvl. %d" % (j + 1), 34, (0, -82), box=(140, 46)),
        ]))
    gun_colours = [WHITE, GOLD, "#7fd8ff", "#ff8a7a", "#c9a7ff"]
    # The end screen switches on the picture of the gun being earned.
    guns = [ui("Gun %d" % k, (190, 95), (0, 4), active=False, comps=[image("gun", c, preserve=True)])
            for k, c in enumerate(gun_colours)]
    return ui("Gun Track", (880, 300), (0, -760), anchor=TOP, comps=[image("panel", SHADE, type_="Sliced")], children=[
        ui("Line", (420, 16), (-175, 20), comps=[image("bar", "#ffffffa0", type_="Sliced")]),
        ui("Parts", (560, 120), (0, 0), id="allParts", children=slots),
        ui("Reward Guns", (240, 170), (310, 20), id="allRewardGun",
           comps=[image("panel_outline", GOLD, type_="Sliced")], children=guns),
        label("Gun Slot", "Lvl. 5", 36, (310, -104), box=(200, 48), color=GOLD),
        label("Caption", "NEXT GUN", 38, (0, 118), box=(600, 52), color=WHITE),
    ])


def game_win(controller_id):
    win_title = ui("Win Title", (880, 180), (0, -330), anchor=TOP, comps=[image("panel", GOLD, type_="Sliced")],
                   children=[label("Caption", "COMPLETED!", 104, (0, 4), box=(840, 150), outline_color="#a3560b")])
    lose_title = ui("Lose Title", (880, 180), (0, -330), anchor=TOP, active=False,
                    comps=[image("panel", RED, type_="Sliced")],
                    children=[label("Caption", "LEVEL FAILED", 96, (0, 4), box=(840, 150), outline_color="#6d1712")])
    stars = ui("Win Badge", (600, 160), (0, -520), anchor=TOP, children=[
        ui("Star Left", (120, 120), (-170, -14), rot=(0, 0, 14), comps=[image("star", GOLD)]),
        ui("Star Middle", (160, 160), (0, 10), comps=[image("star", GOLD),
                                                    tween("LocalScale", (1.12, 1.12, 1), 0.6, ease="InOutSine",
                                                          loops=-1, loop_type="Yoyo")]),
        ui("Star Right", (120, 120), (170, -14), rot=(0, 0, -14), comps=[image("star", GOLD)]),
    ])
    double = ui("Double Collect", (720, 180), (0, 560), anchor=BOTTOM, comps=[
        image("pill", GREEN, type_="Sliced"),
        comp("Button", {"transition": "ColorTint", "onClick": [event(controller_id, "CoinDoubleBtnClick")]},
             id="doubleCollectCoinBtn"),
    ], children=[
        ui("Multiplier", (160, 110), (60, 4), anchor=(0, 0.5), pivot=(0, 0.5),
           comps=[text("5X", 72, GOLD, outline=True, outline_color="#1d6b30", cid="labelCollectCoinTxt")]),
        ui("Amount", (360, 120), (30, 4), children=[
            ui("Coin Icon", (90, 90), (-110, 0), comps=[image("coin")]),
            ui("Value", (240, 100), (60, 0), comps=[fitting(text("750", 72, WHITE, outline=True,
                                                                 outline_color="#1d6b30", align="MiddleLeft",
                                                                 cid="doubleCollectTxt"))]),
        ]),
        # Child 0 the play mark of a ready ad, child 1 the spinner shown while the ad still loads.
        ui("Ad Badge", (96, 96), (-40, 0), anchor=(1, 0.5), pivot=(1, 0.5), comps=[image("circle", WHITE)],
           children=[ui("Play", (48, 48), (4, 0), rot=(0, 0, -90), comps=[image("arrow", GREEN)]),
                     ui("Loading", (70, 70), (0, 0), active=False, comps=[
                         image("spinner", GREEN),
                         tween("LocalEuler", (0, 0, -360), 0.9, ease="Linear", loops=-1, relative=True)])]),
    ])
    # Solid like every button that works; greyed only while it cannot be pressed.
    default = ui("Default Collect", (520, 120), (0, 375), anchor=BOTTOM, comps=[
        image("pill", BLUE, type_="Sliced"),
        comp("Button", {"transition": "ColorTint", "onClick": [event(controller_id, "CoinDefaultBtnClick")]},
             id="coinDefaultBtn"),
    ], children=[
        fitted_label("Label", "COLLECT", 46, (-110, 2), box=(220, 70)),
        ui("Amount", (220, 90), (110, 2), children=[
            ui("Coin Icon", (64, 64), (-60, 0), comps=[image("coin")]),
            ui("Value", (140, 80), (40, 0), comps=[fitting(text("150", 50, WHITE, outline=True, outline_color=INK,
                                                                align="MiddleLeft", cid="defaultCollectTxt"))]),
        ]),
    ])
    shop = pill_button("Go To Shop", (520, 120), (0, 205), BLUE, "NEW GUN! SHOP", 50, active=False,
                       button_id="gotoShopButton", on_click=[event(controller_id, "LoadShopScene")])
    shop["id"] = "gotoShopBtn"
    coins = ui("Coin Flight", (10, 10), (0, 560), anchor=BOTTOM, id="coinAnimationAll", active=False, children=[
        ui("Coin %02d" % k, (86, 86), (dx, dy), comps=[image("coin", touch=False), comp("CanvasGroup", {"alpha": 1})])
        for k, (dx, dy) in enumerate([(-60, 10), (40, 30), (-10, -40), (70, -20), (-80, -50), (20, 60), (90, 40),
                                      (-40, 70), (10, -80), (60, -70)])
    ])
    return filled("Game Win", id="gameWin", active=False, comps=[image(None, "#0e1630b4")], children=[
        win_title,            # 0
        lose_title,           # 1
        roulette(controller_id),  # 2
        gun_track(),          # 3
        obj("Collect", children=[double, default, shop]),  # 4
        stars,                # 5
        fitted_label("Level Label", "LEVEL 1", 64, (0, -175), box=(600, 90), color=WHITE, anchor=TOP, cid="levelTxt1"),
        coin_counter("Coin Counter", "totalCoin1"),
        coins,
    ])


def canvas(controller_id):
    return obj("Canvas", layer="UI", comps=[
        comp("Canvas", {"referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5}),
        settings_component(),
    ], children=[before_start(controller_id), in_game(), game_win(controller_id)])
