"""The twenty obstacle layouts: each paints its own road markings and number and places the obstacles of its
table (layout_table.py)."""

from builders import instance, obj, part
from health_blocks import barrel, hex_with_captive
from measures import STAGES, stage_of_layout
from layout_table import rows, validate
from props_obstacles import chest_at, grinder_at, gun_block_at

LAYOUT_COUNT = 20
PAINTS = ["road_edge", "gold", "stickman_bullet", "hex_block", "enemy_red"]

# Seven-segment digits painted on the road: segments a (top) .. g (middle).
_SEGMENTS = {
    "0": "abcdef", "1": "bc", "2": "abdeg", "3": "abcdg", "4": "bcfg", "5": "acdfg", "6": "acdefg", "7": "abc",
    "8": "abcdefg", "9": "abcdfg",
}


def painted_digit(ch, x0, z0, paint, name):
    """A digit 0.9 wide and 1.6 long lying on the road, read by a camera looking along +z."""
    w, h, t = 0.9, 1.6, 0.16
    # Seen from behind, +x is to the right and +z is "up" on the painted digit.
    seg = {
        "a": ((0, h), (w, t)), "g": ((0, h / 2), (w, t)), "d": ((0, 0), (w, t)),
        "f": ((-w / 2, 3 * h / 4), (t, h / 2)), "b": ((w / 2, 3 * h / 4), (t, h / 2)),
        "e": ((-w / 2, h / 4), (t, h / 2)), "c": ((w / 2, h / 4), (t, h / 2)),
    }
    parts = []
    for s in _SEGMENTS[ch]:
        (cx, cz), (sx, sz) = seg[s]
        parts.append(part("Segment %s" % s, "box", paint, (x0 + cx, 0.009, z0 + cz), (sx, 0.018, sz)))
    return obj(name, children=parts)


def chevron(z, paint, name, width=1.2):
    arms = [part("Arm Left", "box", paint, (-width / 2, 0.01, z), (0.22, 0.02, 1.7), rot=(0, 45, 0)),
            part("Arm Right", "box", paint, (width / 2, 0.01, z), (0.22, 0.02, 1.7), rot=(0, -45, 0))]
    return obj(name, children=arms)


def zebra(z, paint, name):
    bars = [part("Bar %d" % k, "box", paint, (-2.4 + k * 0.8, 0.01, z), (0.4, 0.02, 1.6)) for k in range(7)]
    return obj(name, children=bars)


def dots(z, paint, name):
    ds = [part("Dot %d" % k, "cylinder", paint, (x, 0.01, z), (0.45, 0.02, 0.45)) for k, x in enumerate((-2.1, 0, 2.1))]
    return obj(name, children=ds)


def diamond(z, paint, name):
    return obj(name, children=[part("Diamond", "box", paint, (0, 0.01, z), (1.1, 0.02, 1.1), rot=(0, 45, 0)),
                               part("Diamond Core", "box", "road", (0, 0.012, z), (0.6, 0.02, 0.6), rot=(0, 45, 0))])


# Something to shoot at while the first blocks come into view: beside the squad's line before the first
# beat (so no block stands between the gun and them), clear of the roadside cones, none hiding another.
PRACTICE_TARGETS = {
    1: [("prop_target", "Target Near Left", (-2.3, 0, 6.5), (0, 8, 0)),
        ("prop_crate_stack", "Crates Right", (2.2, 0, 8.5), (0, -6, 0)),
        ("prop_target", "Target Far Left", (-2.1, 0, 10.5), (0, 6, 0))],
}


def obstacles(i):
    """Layout i's obstacles from its table, in the order the squad meets them."""
    placed = []
    for k, r in enumerate(rows(i)):
        name = "%s %02d" % (r.kind.capitalize(), k)
        pos = (r.x, 0, r.z)
        if r.kind == "hex":
            placed.append(hex_with_captive(name, pos, r.value, r.shots, uid="l%d_%d" % (i, k)))
        elif r.kind == "barrel":
            placed.append(barrel(name, pos, r.shots))
        elif r.kind == "grinder":
            placed.append(grinder_at(name, pos, r.shots, r.value))
        elif r.kind == "chest":
            placed.append(chest_at(name, pos, r.shots))
        else:
            placed.append(gun_block_at(name, pos))
    return placed


PATTERNS = [("Chevron", chevron), ("Crossing", zebra), ("Dots", dots), ("Diamond", diamond)]


def pattern_of_layout(i):
    """Layout i's pattern (name, builder) and paint: they follow from i, so no two layouts look alike."""
    pattern_name, pattern = PATTERNS[(i - 1) % len(PATTERNS)]
    return pattern_name, pattern, PAINTS[(i - 1) // len(PATTERNS) % len(PAINTS)]


def marking_template_name(pattern_name, paint):
    return "marking_%s_%s" % (pattern_name.lower(), paint)


def marking_template_makers():
    """One template per painted pattern a layout repeats along its road."""
    makers = {}
    for i in range(1, LAYOUT_COUNT + 1):
        pattern_name, pattern, paint = pattern_of_layout(i)
        makers[marking_template_name(pattern_name, paint)] = (
            lambda n=pattern_name, p=pattern, c=paint: p(0.0, c, n))
    return makers


def layout(i):
    """Layout i (1..20): its pattern and paint follow from i, so no two look alike."""
    length = STAGES[stage_of_layout(i)]["length"]
    pattern_name, _, paint = pattern_of_layout(i)
    number = "%02d" % i
    marks = [painted_digit(number[0], -0.6, 5.0, paint, "Digit Tens"),
             painted_digit(number[1], 0.6, 5.0, paint, "Digit Ones")]
    count = 4 + i % 3
    first, last = 14.0, length - 14.0
    step = (last - first) / (count - 1)
    for k in range(count):
        marks.append(instance(marking_template_name(pattern_name, paint), "%s %d" % (pattern_name, k),
                              pos=(0, 0, first + k * step)))
    cones = []
    for k in range(3 + i % 4):
        z = first + 6 + k * (last - first - 12) / max(1, 2 + i % 4)
        side = -1 if (k + i) % 2 == 0 else 1
        cones.append(instance("prop_traffic_cone", "Cone %d" % k, pos=(side * 2.95, 0.0, z),
                              overrides={"Cone/MeshRenderer.material": paint if paint != "road_edge" else "hex_block"}))
    children = [obj("Markings", children=marks), obj("Roadside Cones", children=cones)]
    targets = [instance(t, name, pos=pos, rot=rot) for t, name, pos, rot in PRACTICE_TARGETS.get(i, [])]
    if targets:
        children.append(obj("Targets", children=targets))
    blocks = obstacles(i)
    if blocks:
        children.append(obj("Obstacles", children=blocks))
    return obj("Layout %02d" % i, active=False, children=children)


def obstacle_layouts():
    validate()
    return obj("Obstacle Layouts", id="layouts", children=[layout(i) for i in range(1, LAYOUT_COUNT + 1)])
