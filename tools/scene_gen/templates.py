"""The templates the scenes place: the stickmen, the health blocks, the guns and bullets, and the low-poly scenery props."""

from builders import box_collider, comp, obj, part
from enemies import enemy_template_makers
from guns import gun_template_makers
from health_blocks import health_block_template_makers
from layouts import marking_template_makers
from props_obstacles import obstacle_template_makers
from stages import stage_template_makers
from stickmen import stickman_template_makers

def tree_round():
    return obj("Tree", children=[
        part("Trunk", "cylinder", "chest_wood", (0, 0.8, 0), (0.34, 1.6, 0.34), shadow=True),
        part("Foliage", "sphere", "helicopter", (0, 2.1, 0), (1.9, 1.7, 1.9), shadow=True),
        part("Foliage Top", "sphere", "helicopter", (0.2, 2.85, 0.1), (1.25, 1.15, 1.25)),
    ])


def pine():
    return obj("Pine", children=[
        part("Trunk", "cylinder", "chest_wood", (0, 0.45, 0), (0.32, 0.9, 0.32), shadow=True),
        part("Cone Low", "cone", "helicopter", (0, 1.55, 0), (2.1, 1.8, 2.1), shadow=True),
        part("Cone Mid", "cone", "helicopter", (0, 2.45, 0), (1.6, 1.5, 1.6)),
        part("Cone Top", "cone", "helicopter", (0, 3.25, 0), (1.05, 1.2, 1.05)),
        part("Snow", "cone", "white", (0, 3.62, 0), (0.56, 0.5, 0.56)),
    ])


def cactus():
    return obj("Cactus", children=[
        part("Stem", "capsule", "helicopter", (0, 1.2, 0), (1.5, 2.4, 1.5), shadow=True),
        part("Elbow Right", "capsule", "helicopter", (0.42, 1.05, 0), (0.9, 0.9, 0.9), rot=(0, 0, 90)),
        part("Arm Right", "capsule", "helicopter", (0.62, 1.45, 0), (0.9, 1.1, 0.9)),
        part("Elbow Left", "capsule", "helicopter", (-0.36, 1.55, 0), (0.8, 0.75, 0.8), rot=(0, 0, 90)),
        part("Arm Left", "capsule", "helicopter", (-0.52, 1.85, 0), (0.8, 0.9, 0.8)),
        part("Flower", "sphere", "enemy_red", (0, 2.42, 0), (0.28, 0.2, 0.28)),
    ])


def rock():
    return obj("Rock", children=[
        part("Rock", "rounded_box", "captive_grey", (0, 0.32, 0), (1.5, 0.9, 1.2), rot=(6, 28, 4), shadow=True),
        part("Rock Small", "rounded_box", "captive_grey", (0.95, 0.18, 0.35), (0.7, 0.48, 0.62), rot=(0, -20, 8)),
    ])


def bush():
    return obj("Bush", children=[
        part("Ball", "sphere", "helicopter", (0, 0.4, 0), (1.3, 1.0, 1.2), shadow=True),
        part("Ball Side", "sphere", "helicopter", (0.6, 0.3, 0.2), (0.9, 0.7, 0.9)),
        part("Berry", "sphere", "enemy_red", (0.1, 0.85, -0.35), (0.2, 0.2, 0.2)),
    ])


def lamp():
    # Stands on the road's left; its arm reaches +x over the road (turn it 180 degrees for the right).
    return obj("Lamp", children=[
        part("Base", "cylinder", "gun_dark", (0, 0.15, 0), (0.34, 0.3, 0.34), shadow=True),
        part("Pole", "cylinder", "gun_dark", (0, 1.7, 0), (0.13, 3.4, 0.13)),
        part("Arm", "box", "gun_dark", (0.45, 3.36, 0), (1.0, 0.09, 0.09)),
        part("Light", "box", "bullet_yellow", (0.88, 3.28, 0), (0.46, 0.12, 0.26)),
    ])


def fence():
    # Four units along z.
    return obj("Fence", children=[
        part("Post A", "box", "road_edge", (0, 0.42, -1.9), (0.16, 0.84, 0.16)),
        part("Post B", "box", "road_edge", (0, 0.42, 0), (0.16, 0.84, 0.16)),
        part("Rail Top", "box", "road_edge", (0, 0.64, 0), (0.08, 0.11, 4.0)),
        part("Rail Low", "box", "road_edge", (0, 0.32, 0), (0.08, 0.11, 4.0)),
    ])


def barrier(block="enemy_red", stripe="road_edge"):
    return obj("Barrier", children=[
        part("Block", "rounded_box", block, (0, 0.34, 0), (0.5, 0.68, 1.9), shadow=True),
        part("Stripe", "box", stripe, (0, 0.42, 0), (0.52, 0.14, 1.7)),
    ])


def flag():
    return obj("Flag", children=[
        part("Pole", "cylinder", "road_edge", (0, 1.6, 0), (0.09, 3.2, 0.09)),
        part("Cloth", "box", "squad_blue", (0, 2.8, 0.48), (0.04, 0.66, 0.92)),
        part("Knob", "sphere", "gold", (0, 3.24, 0), (0.18, 0.18, 0.18)),
    ])


def haystack():
    return obj("Haystack", children=[
        part("Bale", "cylinder", "gold", (0, 0.62, 0), (1.25, 1.5, 1.25), rot=(0, 0, 90), shadow=True),
        part("Band", "cylinder", "chest_wood", (0, 0.62, 0), (1.27, 0.12, 1.27), rot=(0, 0, 90)),
    ])


def barn():
    return obj("Barn", children=[
        part("Walls", "box", "enemy_red", (0, 1.5, 0), (4.0, 3.0, 5.0), shadow=True),
        part("Roof Left", "box", "road_edge", (-1.05, 3.55, 0), (2.5, 0.22, 5.4), rot=(0, 0, 35)),
        part("Roof Right", "box", "road_edge", (1.05, 3.55, 0), (2.5, 0.22, 5.4), rot=(0, 0, -35)),
        part("Gable", "box", "enemy_red", (0, 3.3, 0), (2.6, 1.0, 4.9)),
        part("Door", "box", "road_edge", (0, 1.1, -2.52), (1.6, 2.2, 0.06)),
        part("Door Cross", "box", "enemy_red", (0, 1.1, -2.56), (0.16, 2.4, 0.04), rot=(0, 0, 36)),
    ])


def palm():
    return obj("Palm", children=[
        part("Trunk Low", "cylinder", "chest_wood", (0, 0.9, 0), (0.36, 1.8, 0.36), rot=(0, 0, 6), shadow=True),
        part("Trunk High", "cylinder", "chest_wood", (-0.25, 2.6, 0), (0.3, 1.8, 0.3), rot=(0, 0, 12)),
        part("Leaf 1", "box", "helicopter", (-0.9, 3.4, 0), (1.9, 0.08, 0.55), rot=(0, 0, 18)),
        part("Leaf 2", "box", "helicopter", (0.45, 3.4, 0), (1.9, 0.08, 0.55), rot=(0, 0, -18)),
        part("Leaf 3", "box", "helicopter", (-0.22, 3.4, 0.75), (0.55, 0.08, 1.9), rot=(-18, 0, 0)),
        part("Leaf 4", "box", "helicopter", (-0.22, 3.4, -0.75), (0.55, 0.08, 1.9), rot=(18, 0, 0)),
        part("Coconut", "sphere", "chest_wood", (-0.3, 3.3, 0.15), (0.3, 0.3, 0.3)),
    ])


def mesa():
    return obj("Mesa", children=[
        part("Base", "box", "hex_block", (0, 1.5, 0), (6.0, 3.0, 5.0), rot=(0, 12, 0)),
        part("Middle", "box", "chest_wood", (0.3, 3.6, 0.2), (4.4, 1.2, 3.6), rot=(0, 18, 0)),
        part("Top", "box", "hex_block", (0.1, 4.8, 0.1), (3.2, 1.2, 2.6), rot=(0, 8, 0)),
    ])


def mountain():
    return obj("Mountain", children=[
        part("Peak", "cone", "captive_grey", (0, 10, 0), (34, 20, 34)),
        part("Snow Cap", "cone", "white", (0, 16.75, 0), (13.5, 6.5, 13.5)),
    ])


def hill():
    return obj("Hill", children=[
        part("Dome", "sphere", "helicopter", (0, 0, 0), (30, 14, 26)),
    ])


def traffic_cone():
    return obj("Traffic Cone", children=[
        part("Foot", "box", "gun_dark", (0, 0.03, 0), (0.5, 0.06, 0.5)),
        part("Cone", "cone", "hex_block", (0, 0.38, 0), (0.42, 0.7, 0.42), shadow=True),
        part("Band", "cylinder", "road_edge", (0, 0.42, 0), (0.3, 0.09, 0.3)),
    ])


def arch():
    return obj("Arch", children=[
        part("Pillar Left", "box", "squad_blue", (-3.95, 2.1, 0), (0.55, 4.2, 0.55), shadow=True),
        part("Pillar Right", "box", "squad_blue", (3.95, 2.1, 0), (0.55, 4.2, 0.55), shadow=True),
        part("Beam", "box", "squad_blue", (0, 4.45, 0), (8.6, 0.7, 0.6)),
        part("Beam Light", "box", "bullet_yellow", (0, 4.05, -0.05), (7.2, 0.1, 0.5)),
    ])


def billboard():
    return obj("Billboard", children=[
        part("Leg Left", "box", "gun_dark", (-1.6, 1.6, 0), (0.2, 3.2, 0.2)),
        part("Leg Right", "box", "gun_dark", (1.6, 1.6, 0), (0.2, 3.2, 0.2)),
        part("Board", "box", "road_edge", (0, 3.9, 0), (4.6, 2.2, 0.2), shadow=True),
        part("Picture", "box", "squad_blue", (0, 3.9, -0.12), (4.1, 1.7, 0.04)),
        part("Coin", "cylinder", "gold", (-1.1, 3.9, -0.16), (1.1, 0.05, 1.1), rot=(90, 0, 0)),
        part("Stripe", "box", "gold", (0.8, 3.9, -0.16), (1.8, 0.34, 0.04)),
    ])


def tower():
    return obj("Tower", children=[
        part("Block", "box", "captive_grey", (0, 6, 0), (7, 12, 7), shadow=True),
        part("Windows", "box", "stickman_bullet", (0, 6.4, 0), (7.06, 9.6, 5.0)),
        part("Windows Side", "box", "stickman_bullet", (0, 6.4, 0), (5.0, 9.6, 7.06)),
        part("Roof", "box", "road_edge", (0, 12.2, 0), (7.4, 0.4, 7.4)),
    ])


def target_board():
    """A round target on two legs, its face toward the squad (-z); the board's box stops bullets."""
    rings = [("Face", "road_edge", 1.3), ("Ring Outer", "enemy_red", 1.04), ("Ring Middle", "road_edge", 0.76),
             ("Ring Inner", "enemy_red", 0.48), ("Bull", "gold", 0.2)]
    discs = [part(name, "cylinder", material, (0, 1.25, -0.05 - 0.012 * k), (d, 0.06, d), rot=(90, 0, 0))
             for k, (name, material, d) in enumerate(rings)]
    # A hit rocks it back about its feet (TargetWobble).
    return obj("Target", layer="Obstacle", comps=[box_collider((1.3, 1.3, 0.16), center=(0, 1.25, -0.05)),
                                                  comp("TargetWobble")], children=[
        part("Leg Left", "box", "chest_wood", (-0.32, 0.55, 0.1), (0.09, 1.2, 0.09), rot=(-8, 0, 12), shadow=True),
        part("Leg Right", "box", "chest_wood", (0.32, 0.55, 0.1), (0.09, 1.2, 0.09), rot=(-8, 0, -12)),
        part("Back Leg", "box", "chest_wood", (0, 0.55, 0.45), (0.08, 1.2, 0.08), rot=(28, 0, 0)),
    ] + discs)


def crate(name, pos, size, rot=None):
    """One wooden crate that stops bullets."""
    return obj(name, layer="Obstacle", pos=pos, rot=rot, scale=(size, size, size), comps=[box_collider((1, 1, 1))],
               children=[part("Box", "box", "chest_wood", (0, 0, 0), (1, 1, 1), shadow=True),
                         part("Band", "box", "gun_dark", (0, 0, 0), (1.02, 0.16, 1.02)),
                         part("Slat", "box", "hex_block", (0, 0, 0), (0.16, 1.02, 1.02))])


def crate_stack():
    return obj("Crate Stack", children=[
        crate("Crate Left", (-0.48, 0.45, 0), 0.9, rot=(0, 6, 0)),
        crate("Crate Right", (0.47, 0.42, 0.05), 0.84, rot=(0, -9, 0)),
        crate("Crate Top", (0.02, 1.27, 0.02), 0.8, rot=(0, 14, 0)),
    ])


TEMPLATES = {
    "prop_tree": tree_round,
    "prop_pine": pine,
    "prop_cactus": cactus,
    "prop_rock": rock,
    "prop_bush": bush,
    "prop_lamp": lamp,
    "prop_fence": fence,
    "prop_barrier": barrier,
    "prop_barrier_white": lambda: barrier("road_edge", "enemy_red"),
    "prop_flag": flag,
    "prop_haystack": haystack,
    "prop_barn": barn,
    "prop_palm": palm,
    "prop_mesa": mesa,
    "prop_mountain": mountain,
    "prop_hill": hill,
    "prop_traffic_cone": traffic_cone,
    "prop_arch": arch,
    "prop_billboard": billboard,
    "prop_tower": tower,
    "prop_target": target_board,
    "prop_crate_stack": crate_stack,
}


TEMPLATES.update(stickman_template_makers())
TEMPLATES.update(health_block_template_makers())
TEMPLATES.update(gun_template_makers())
TEMPLATES.update(enemy_template_makers())
TEMPLATES.update(stage_template_makers())
TEMPLATES.update(marking_template_makers())
TEMPLATES.update(obstacle_template_makers())


def template_files():
    """File name -> file content, for every template."""
    return {name: {"template": name, "object": make()} for name, make in TEMPLATES.items()}
