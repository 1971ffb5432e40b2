"""Interface pieces both scenes use: colours, the coin counter, pill buttons, a progress bar."""

from builders import comp, filled, image, label, ref, text, ui

WHITE = "#ffffff"
INK = "#1c2340"
SHADE = "#0b1230a0"
GOLD = "#ffd23c"
GREEN = "#3fc35f"
ORANGE = "#ff9a1f"
RED = "#ef4b3f"
BLUE = "#3a8cff"
PURPLE = "#8d5cf6"
CARD = "#fdfdff"
GREY_TEXT = "#6b7390"

# Units between a side-anchored element and the screen edge: 16 CSS px on a 390x844 phone are 40.2
# units of the 1080x1920 reference, on a 540x960 window 32.
EDGE = 48

TOP = (0.5, 1.0)
BOTTOM = (0.5, 0.0)
TOP_RIGHT = (1.0, 1.0)
TOP_LEFT = (0.0, 1.0)


def fitting(text_comp):
    """A text that draws smaller rather than run out of its box (numbers that grow)."""
    text_comp["fields"]["shrinkToFit"] = True
    return text_comp


def fitted_label(*args, **kw):
    """A label whose text draws smaller rather than run out of its box."""
    o = label(*args, **kw)
    for c in o["components"]:
        if c["type"] == "Text":
            fitting(c)
    return o


def coin_counter(name, text_id, pos=(-EDGE, -60), anchor=TOP_RIGHT):
    """A dark pill with a coin and the coin total (right-aligned, between the coin and the pill's end)."""
    return ui(name, (290, 100), pos, anchor=anchor, pivot=(1, 1) if anchor == TOP_RIGHT else (0.5, 0.5),
              comps=[image("pill", SHADE, type_="Sliced")], children=[
                  ui("Coin Icon", (88, 88), (8, 0), anchor=(0, 0.5), pivot=(0, 0.5), comps=[image("coin")]),
                  ui("Amount", (162, 90), (-24, 0), anchor=(1, 0.5), pivot=(1, 0.5),
                     comps=[fitting(text("0", 56, WHITE, align="MiddleRight", outline=True, outline_color=INK,
                                         cid=text_id))]),
              ])


def pill_button(name, size, pos, colour, caption, caption_size, *, anchor=BOTTOM, button_id=None, on_click=None,
                children=None, caption_id=None, active=None, interactable=None):
    fields = {"transition": "ColorTint"}
    if on_click:
        fields["onClick"] = on_click
    if interactable is not None:
        fields["interactable"] = interactable
    kids = []
    if caption:
        kids.append(label("Caption", caption, caption_size, (0, 4), box=(size[0] - 40, size[1] - 20),
                          cid=caption_id))
    kids += children or []
    return ui(name, size, pos, anchor=anchor, active=active,
              comps=[image("pill", colour, type_="Sliced"), comp("Button", fields, id=button_id)], children=kids)


def progress_bar(name, size, pos, fill_colour, *, anchor=TOP, pivot=(0.5, 0.5), slider_id=None, extra_comps=None,
                 extra_children=None, fill_id=None, max_value=1.0, value=0.0):
    """Children 0 background, 1 fill area (its child the fill), then `extra_children`."""
    fill_id = fill_id or (slider_id + "_fill")
    kids = [
        filled("Background", comps=[image("bar", "#00000066", type_="Sliced")]),
        filled("Fill Area", 6, children=[
            ui("Fill", (0, 0), (0, 0), id=fill_id, comps=[image("bar", fill_colour, type_="Sliced")]),
        ]),
    ] + (extra_children or [])
    slider = comp("Slider", {"minValue": 0, "maxValue": max_value, "value": value, "fillRect": ref(fill_id)},
                  id=slider_id)
    return ui(name, size, pos, anchor=anchor, pivot=pivot, comps=[slider] + (extra_comps or []), children=kids)
