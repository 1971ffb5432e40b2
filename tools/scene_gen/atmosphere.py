"""The scenes' atmosphere: sun, ambient light, sky and fog, read by the renderer and by the bot's eyes."""

import math

from builders import comp, obj

SUN = (-0.35, -1.0, 0.45)  # the way the light travels
FOG_START = 28  # units from the camera where the fog begins
FOG_END = 80    # ... and where it hides everything


def atmosphere(fog_start=FOG_START, fog_end=FOG_END):
    n = math.sqrt(sum(c * c for c in SUN))
    return obj("Atmosphere", comps=[comp("Atmosphere", {
        "sunDirection": [round(c / n, 4) for c in SUN],
        "sunColor": [0.62, 0.60, 0.56, 1],
        "skyAmbient": [0.56, 0.60, 0.68, 1],
        "groundAmbient": [0.40, 0.40, 0.44, 1],
        "skyTop": [0.30, 0.58, 0.95, 1],
        "skyHorizon": [0.78, 0.89, 0.99, 1],  # also the fog's colour: the road fades into the sky
        "fogStart": fog_start,
        "fogEnd": fog_end,
    })])
