"""The squad's stickmen: one template per number 2..2048 (the merge list), the leader and the captives.

A stickman's look follows its number: the body colour walks a palette (squad_<n> materials), and the
figure and the number above its head grow a little with every doubling, so a 64 stands out from a 4.
"""

from builders import comp, instance, obj, ref
from guns import stickman_bullet

NUMBERS = [2 ** k for k in range(1, 12)]  # 2 .. 2048: entry k of the merge list is 2^(k+1)
CAPTIVE_MATERIAL = "captive_grey"
SLOT_WIDTH = 0.5

# Triggers the stickman code fires, and the states behind them (state names the figure renderer poses).
STICKMAN_STATES = [
    {"name": "idle", "length": 1.6, "loop": True},
    {"name": "run", "length": 0.62, "loop": True},
    {"name": "joinRun", "length": 0.5, "loop": True},
    {"name": "finish", "length": 1.2, "loop": True},
    {"name": "jump", "length": 0.8},
    {"name": "victory", "length": 1.0, "loop": True},
]
STICKMAN_TRANSITIONS = [
    {"fromAnyState": True, "to": "run", "trigger": "running"},
    {"fromAnyState": True, "to": "joinRun", "trigger": "runningToGroup"},
    {"fromAnyState": True, "to": "finish", "trigger": "finishPath"},
    {"fromAnyState": True, "to": "jump", "trigger": "jump"},
    {"from": "jump", "to": "victory", "exitTime": 1},
]


def exponent(n):
    return n.bit_length() - 1


def template_name(n):
    return "stickman_%d" % n


def body_material(n):
    return "squad_%d" % n


def figure_scale(n):
    """1 stays small, 2 is the base size, 2048 is half as tall again."""
    return round(0.88 + 0.05 * exponent(n), 3)


def number_style(n):
    # Light numbers on a dark outline in the body's colour family; bigger with every doubling.
    return {"fontSize": 60 + 3 * exponent(n), "color": "#ffffff", "outline": True, "outlineColor": "#1b1f3a",
            "referenceDistance": 8, "minScale": 0.55}


def burst(name, id_, colour, *, count=28, pos=(0, 0.5, 0), speed=(2.5, 5.5), size=(0.1, 0.22), lifetime=(0.4, 0.8),
          gravity=1.0, clip=None):
    """A one-shot spray of particles, with an audio source playing `clip` when given."""
    comps = [comp("ParticleEffect", {"burstCount": count, "duration": 0.2, "maxParticles": count,
                                     "lifetime": list(lifetime), "startSpeed": list(speed), "startSize": list(size),
                                     "shape": "sphere", "gravity": gravity, "drag": 1.5, "sizeOverLife": [1, 0.15],
                                     "startColor": colour, "endColor": colour + "00"})]
    if clip:
        comps.append(comp("AudioSource", {"clip": clip, "volume": 0.85}))
    return obj(name, id=id_, pos=pos, comps=comps)


def merge_effect():
    return burst("Merge Effect", "mergePs", "#fff27a", count=24, pos=(0, 0.7, 0), speed=(2.0, 4.0), size=(0.08, 0.16),
                 lifetime=(0.35, 0.6), gravity=0.4, clip="merge")


def explode_effect():
    return burst("Explode Effect", "explodeBlue", "#4aa3ff", count=30, pos=(0, 0.6, 0), gravity=0.8)


# The gun in the figure's right hand, held straight ahead at shoulder height; bullets leave its muzzle.
GUN_LOCAL = (0.105, 0.72, 0.14)
MUZZLE_AHEAD = 0.34
BULLET_SPEED = 40.0  # two seconds of flight reach the far end of the view


def bullet_name(n):
    return "bullet_stickman" if n == 2 else "bullet_stickman_%d" % n


def bullet_damage(n):
    """Half the number: a merged stickman hits as hard as the two it replaces together."""
    return n


def bullet_size(n):
    return round(0.12 + 0.012 * (exponent(n) - 1), 3)


def fire_interval(n):
    """Seconds between shots: a bigger number fires a little faster, so a merge keeps the squad's fire up."""
    return round(0.13 - 0.005 * (exponent(n) - 1), 3)


def gun():
    return obj("Gun", pos=GUN_LOCAL, comps=[comp("StickmanShooter", {"barrel": ref("barrel")}, id="gun")],
               children=[obj("Barrel", id="barrel", pos=(0, 0, MUZZLE_AHEAD))])


def stickman(n):
    """Stickman numbered n. Child 0 is the body with the gun under it (the wipe-out hides both and stops
    the gun), child 1 the number."""
    controller = {
        "_inStickmanGroup": True,
        "_headTxt": ref("number"),
        "_headNumber": n,
        "_defaultStickmanTwoMat": body_material(n),
        "_rotSpeed": 3.5,
        "_bullet": {"template": bullet_name(n)},
        "_fireRate": fire_interval(n),
        "_fireDamage": 1,
        "_velocity": BULLET_SPEED,
        "_stickmanShooter": ref("gun"),
        "_explodeBlue": ref("explodeBlue"),
        "_mergePs": ref("mergePs"),
        "_renderer": ref("body"),
    }
    s = figure_scale(n)
    return obj("Stickman %d" % n, layer="Stickman", scale=(s, s, s), comps=[
        comp("Animator", {"states": STICKMAN_STATES, "transitions": STICKMAN_TRANSITIONS, "defaultState": "idle"}),
        comp("StickmanController", controller),
        # A trigger: enemies find it with their probes, while the player's bullets fly through the squad.
        comp("CapsuleCollider", {"radius": 0.22, "height": 1.25, "center": [0, 0.62, 0], "isTrigger": True}),
    ], children=[
        obj("Body", comps=[comp("FigureRenderer", {"kind": "stickman", "hasGun": True, "material": body_material(n),
                                                   "blobShadow": True}, id="body")],
            children=[gun()]),
        obj("Number", pos=(0, 1.36, 0), comps=[comp("WorldText", dict(text=str(n), **number_style(n)), id="number")]),
        merge_effect(),
        explode_effect(),
    ])


def stickman_template_makers():
    makers = {template_name(n): (lambda n=n: stickman(n)) for n in NUMBERS}
    for n in NUMBERS:
        makers[bullet_name(n)] = (lambda n=n: stickman_bullet(bullet_damage(n), bullet_size(n)))
    return makers


def merge_list():
    """StickmanGroup._stickman2048: entry k is the stickman numbered 2^(k+1)."""
    return [{"template": template_name(n)} for n in NUMBERS]


def leader():
    """The squad's first member, at the group's exact origin."""
    return instance(template_name(2), "Leader")


def captive(n, name, pos=(0, 0, 0)):
    """A stickman held by a hex block: grey until it joins, collider off, takes its number's colour on arrival.
    A 1 is a small 2 relabelled: two of them merge into the 2 of the merge list."""
    base = max(n, 2)
    overrides = {
        "StickmanController._inStickmanGroup": False,
        "StickmanController._headNumber": n,
        "StickmanController._defaultStickmanTwoMat": body_material(n),
        "Body/FigureRenderer.material": CAPTIVE_MATERIAL,
        "Number/WorldText.text": str(n),
    }
    s = figure_scale(n)
    return instance(template_name(base), name, pos=pos, scale=(s, s, s), overrides=overrides)

