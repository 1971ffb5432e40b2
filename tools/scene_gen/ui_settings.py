"""The start screen's settings: the gear button, the settings window and the tap-anywhere start.

The window is modal: its backdrop catches every touch, so a tap beside its controls neither starts
the level nor reaches the buttons under it. The switches' component sits on the canvas, which is
always active, so the stored switches reach the sound device and the haptics at scene load.
"""

from builders import comp, event, filled, image, label, ref, text, ui
from ui_common import CARD, GREEN, GREY_TEXT, INK, RED, TOP, TOP_RIGHT, WHITE

SETTINGS = "settings"
SWITCHES = [("sound", "SOUND", "ToggleSound"), ("vibration", "VIBRATION", "ToggleVibration"),
            ("autoFire", "AUTO-FIRE", "ToggleAutoFire")]


def settings_component(only_apply=False):
    """`only_apply`: no window in this scene, the switches are only handed to the sound and haptics."""
    if only_apply:
        return comp("SettingsPanel", id=SETTINGS)
    fields = {"_settingsPanel": ref("settingsPanel"), "_fireHintTxt": ref("fireHintTxt")}
    for key, _, _ in SWITCHES:
        fields["_%sImg" % key] = ref(key + "SwitchImg")
        fields["_%sTxt" % key] = ref(key + "SwitchTxt")
    return comp("SettingsPanel", fields, id=SETTINGS)


def settings_button(pos):
    return ui("Settings Button", (150, 150), pos, anchor=TOP_RIGHT, pivot=(1, 1), comps=[
        image("circle", "#2b7de9"), comp("Button", {"onClick": [event(SETTINGS, "OpenSettings")]})],
        children=[ui("Icon", (96, 96), (0, 0), comps=[image("gear", WHITE)]),
                  label("Caption", "SETTINGS", 36, (0, -102), box=(200, 48))])


def switch_row(controller_id, key, title, toggle, y, hint=None):
    kids = [label("Title", title, 50, (40, 14 if hint else 0), box=(440, 70), color=INK, anchor=(0, 0.5),
                  pivot=(0, 0.5), align="MiddleLeft", outline=False)]
    if hint:
        kids.append(label("Hint", hint, 30, (40, -38), box=(460, 44), color=GREY_TEXT, anchor=(0, 0.5),
                          pivot=(0, 0.5), align="MiddleLeft", outline=False))
    kids.append(ui("Switch", (220, 100), (-36, 0), anchor=(1, 0.5), pivot=(1, 0.5), comps=[
        image("pill", GREEN, type_="Sliced", cid=key + "SwitchImg"),
        # The switch first: sound turned on clicks, sound turned off is already silent.
        comp("Button", {"transition": "ColorTint", "onClick": [event(SETTINGS, toggle),
                                                               event(controller_id, "ClickSoundPlay")]}),
    ], children=[ui("State", (180, 80), (0, 2), comps=[
        text("ON", 50, WHITE, outline=True, outline_color=INK, cid=key + "SwitchTxt")])]))
    return ui(title.title() + " Row", (760, 150), (0, y), comps=[image("panel", "#eef2fb", type_="Sliced")],
              children=kids)


def settings_window(controller_id):
    rows = []
    for i, (key, title, toggle) in enumerate(SWITCHES):
        hint = "FIRES WITHOUT HOLDING" if key == "autoFire" else None
        rows.append(switch_row(controller_id, key, title, toggle, 105 - i * 180, hint))
    window = ui("Window", (860, 760), (0, 20), comps=[image("panel", CARD, type_="Sliced")], children=[
        ui("Header", (860, 170), (0, 0), anchor=TOP, pivot=(0.5, 1), comps=[image("panel", "#2b7de9", type_="Sliced")],
           children=[label("Caption", "SETTINGS", 84, (0, 6), box=(600, 120))]),
        ui("Close", (110, 110), (-28, -30), anchor=TOP_RIGHT, pivot=(1, 1),
           comps=[image("circle", RED), comp("Button", {"onClick": [event(controller_id, "ClickSoundPlay"),
                                                                    event(SETTINGS, "CloseSettings")]})],
           children=[ui("Icon", (60, 60), (0, 0), comps=[image("cross", WHITE)])]),
    ] + rows)
    return filled("Settings Panel", id="settingsPanel", active=False, comps=[image(None, "#000000a0")],
                  children=[window])


def tap_to_start(controller_id):
    """Behind every other control of the start screen: a tap that lands on none of them starts the level."""
    return filled("Tap To Start", comps=[
        comp("Button", {"transition": "None",
                        "onClick": [event(controller_id, "ClickSoundPlay"), event(controller_id, "StartGame")]}),
    ])
