"""The five environments: a ground, its colour, and the props that give it its look."""

import random

from builders import box_collider, comp, instance, obj, part
from measures import finish_zs

Z_FROM, Z_TO = -26.0, 196.0   # covers the longest stage and its finish
GROUND_Y = -0.16              # just under the road surface


def _clear_of_road_and_finish(x, z, radius):
    """False where a prop would stand on the road or in the helipad and helicopter space."""
    if abs(x) - radius < 5.2:
        return False
    for end in finish_zs():
        if x > 0 and x - radius < 15 and end - 9 < z < end + 11:
            return False
    return True


def ground(material, size=(140, Z_TO - Z_FROM + 60)):
    centre_z = (Z_FROM + Z_TO) / 2
    return obj("Ground", layer="Ground", pos=(0, GROUND_Y, centre_z),
               comps=[box_collider((size[0], 0.1, size[1]), center=(0, -0.05, 0))],
               children=[part("Surface", "plane", material, (0, 0, 0), (size[0], 1, size[1]))])


def scatter(rng, count, x_range, makers, name, radius=1.0, both_sides=True):
    """`count` props at random z along the road, at |x| within `x_range`, drawn from `makers`."""
    items = []
    tries = 0
    while len(items) < count and tries < count * 20:
        tries += 1
        side = rng.choice((-1, 1)) if both_sides else 1
        x = side * rng.uniform(*x_range)
        z = rng.uniform(Z_FROM, Z_TO)
        if not _clear_of_road_and_finish(x, z, radius):
            continue
        template, overrides, scale = rng.choice(makers)(rng)
        s = scale if isinstance(scale, tuple) else (scale, scale, scale)
        items.append(instance(template, "%s %03d" % (name, len(items)), pos=(x, 0, z), rot=(0, rng.uniform(0, 360), 0),
                              scale=s, overrides=overrides))
    return items


def far_ring(rng, template, name, x_range, step, overrides_fn=None, scale_range=(0.8, 1.3), y=0.0):
    """Big shapes far out on both sides, so the horizon is never empty."""
    items = []
    z = Z_FROM
    while z < Z_TO + 20:
        for side in (-1, 1):
            s = rng.uniform(*scale_range)
            items.append(instance(template, "%s %03d" % (name, len(items)),
                                  pos=(side * rng.uniform(*x_range), y, z + rng.uniform(-6, 6)),
                                  rot=(0, rng.uniform(0, 360), 0), scale=(s, s * rng.uniform(0.8, 1.2), s),
                                  overrides=overrides_fn(rng) if overrides_fn else None))
        z += step
    return items


def swell(k):
    """A ground piece's slow bob on the water, a little different for each piece."""
    return comp("GroundMovement", {"_speed": round(0.28 + 0.04 * (k % 4), 2), "_amplitude": 0.14,
                                   "_direction": [0, 1, 0]})


# ---- the five looks --------------------------------------------------------------------------

def meadow(rng):
    def tree(r):
        return "prop_tree", None, r.uniform(0.9, 1.35)

    def bush(r):
        return "prop_bush", None, r.uniform(0.8, 1.3)

    def hay(r):
        return "prop_haystack", None, r.uniform(0.9, 1.2)

    props = scatter(rng, 70, (6.5, 26), [tree, tree, tree, bush, hay], "Prop")
    props += scatter(rng, 26, (5.6, 8), [bush], "Hedge", radius=0.8)
    hills = far_ring(rng, "prop_hill", "Hill", (42, 62), 30, scale_range=(0.8, 1.4), y=-2)
    patches = [part("Meadow Patch %02d" % i, "plane", "helicopter",
                    (rng.choice((-1, 1)) * rng.uniform(12, 40), GROUND_Y + 0.01, rng.uniform(Z_FROM, Z_TO)),
                    (rng.uniform(6, 14), 1, rng.uniform(8, 18)), rot=(0, rng.uniform(0, 90), 0)) for i in range(16)]
    return "ground", props + hills + patches


def desert(rng):
    def cactus(r):
        return "prop_cactus", None, r.uniform(0.8, 1.4)

    def rock(r):
        m = r.choice(("chest_wood", "hex_block"))
        paint = {"Rock/MeshRenderer.material": m, "Rock Small/MeshRenderer.material": m}
        return "prop_rock", paint, r.uniform(0.7, 1.6)

    props = scatter(rng, 60, (6.2, 24), [cactus, cactus, rock], "Prop")
    mesas = far_ring(rng, "prop_mesa", "Mesa", (28, 48), 22, scale_range=(1.2, 2.2))
    dunes = [part("Dune %02d" % i, "sphere", "gold",
                  (rng.choice((-1, 1)) * rng.uniform(14, 40), -0.8, rng.uniform(Z_FROM, Z_TO)),
                  (rng.uniform(8, 16), rng.uniform(2.0, 3.4), rng.uniform(8, 18))) for i in range(18)]
    return "gold", props + mesas + dunes


def snow(rng):
    def pine(r):
        return "prop_pine", None, r.uniform(0.9, 1.5)

    def rock(r):
        return "prop_rock", None, r.uniform(0.8, 1.4)

    props = scatter(rng, 80, (6.2, 26), [pine, pine, pine, rock], "Prop")
    mountains = far_ring(rng, "prop_mountain", "Mountain", (46, 66), 34, scale_range=(0.8, 1.3), y=-1)
    drifts = [part("Drift %02d" % i, "sphere", "white",
                   (rng.choice((-1, 1)) * rng.uniform(9, 30), -0.35, rng.uniform(Z_FROM, Z_TO)),
                   (rng.uniform(3, 7), rng.uniform(0.8, 1.5), rng.uniform(3, 8))) for i in range(24)]
    ice = [part("Frozen Pond %02d" % i, "cylinder", "stickman_bullet",
                (rng.choice((-1, 1)) * rng.uniform(14, 30), GROUND_Y + 0.02, rng.uniform(Z_FROM, Z_TO)),
                (rng.uniform(6, 11), 0.04, rng.uniform(5, 9))) for i in range(5)]
    return "white", props + mountains + drifts + ice


def autumn(rng):
    def tree(r):
        m = r.choice(("hex_block", "enemy_red", "gold", "hex_block"))
        paint = {"Foliage/MeshRenderer.material": m, "Foliage Top/MeshRenderer.material": m}
        return "prop_tree", paint, r.uniform(0.9, 1.4)

    def hay(r):
        return "prop_haystack", None, r.uniform(0.9, 1.3)

    props = scatter(rng, 64, (6.4, 24), [tree, tree, tree, hay], "Prop")
    barns = []
    for i, z in enumerate(range(int(Z_FROM) + 12, int(Z_TO), 38)):
        side = -1 if i % 2 == 0 else 1
        x = side * rng.uniform(16, 22)
        if _clear_of_road_and_finish(x, z, 4):
            barns.append(instance("prop_barn", "Barn %02d" % i, pos=(x, 0, z),
                                  rot=(0, side * 90 + rng.uniform(-15, 15), 0)))
    fields = []
    for i in range(22):
        side = rng.choice((-1, 1))
        fields.append(part("Field %02d" % i, "plane", rng.choice(("gold", "ground", "helicopter")),
                           (side * rng.uniform(12, 44), GROUND_Y + 0.01, rng.uniform(Z_FROM, Z_TO)),
                           (rng.uniform(8, 14), 1, rng.uniform(10, 20))))
    hills = far_ring(rng, "prop_hill", "Hill", (44, 64), 32, scale_range=(0.8, 1.3), y=-2,
                     overrides_fn=lambda r: {"Dome/MeshRenderer.material": r.choice(("hex_block", "helicopter"))})
    return "chest_wood", props + barns + fields + hills


def lagoon(rng):
    def palm(r):
        return "prop_palm", None, r.uniform(0.9, 1.4)

    def rock(r):
        return "prop_rock", None, r.uniform(0.7, 1.3)

    beaches = []
    for side, name in ((-1, "Left"), (1, "Right")):
        beaches.append(part("Beach %s" % name, "box", "gold", (side * 8.5, GROUND_Y + 0.02, (Z_FROM + Z_TO) / 2),
                            (8.0, 0.2, Z_TO - Z_FROM + 20)))
    palms = scatter(rng, 46, (6.2, 11.5), [palm, palm, rock], "Prop")
    islands = []
    for i in range(14):
        x = rng.choice((-1, 1)) * rng.uniform(20, 42)
        z = rng.uniform(Z_FROM, Z_TO)
        islands.append(part("Island %02d" % i, "sphere", "gold", (x, -0.9, z),
                            (rng.uniform(7, 12), 2.2, rng.uniform(7, 12))))
        islands.append(instance("prop_palm", "Island Palm %02d" % i, pos=(x, 0.05, z), scale=(1.2, 1.2, 1.2),
                                rot=(0, rng.uniform(0, 360), 0)))
    # Buoys ride the swell: each bobs at its own pace (its drift along the road is drawn at each start).
    buoys = [part("Buoy %02d" % i, "sphere", rng.choice(("enemy_red", "road_edge")),
                  (rng.choice((-1, 1)) * rng.uniform(14, 19), GROUND_Y + 0.1, rng.uniform(Z_FROM, Z_TO)),
                  (0.6, 0.6, 0.6), extra=[swell(i)]) for i in range(12)]
    return "squad_blue", beaches + palms + islands + buoys


LOOKS = [("Green Meadow", meadow), ("Sunny Desert", desert), ("Snowy Peaks", snow), ("Autumn Farm", autumn),
         ("Blue Lagoon", lagoon)]


def environments(seed=20240611):
    rng = random.Random(seed)
    children = []
    for i, (name, look) in enumerate(LOOKS):
        ground_material, props = look(rng)
        children.append(obj("Environment %d %s" % (i, name), active=False,
                            children=[ground(ground_material), obj("Props", children=props)]))
    return obj("Environments", id="environments", children=children)
