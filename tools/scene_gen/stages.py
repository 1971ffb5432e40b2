"""The four level stages: road, kerbs, markings, finish with helipad and helicopter, roadside props."""

from builders import box_collider, instance, obj, part, tween
from props_obstacles import tiled_road
from enemies import spawner
from measures import (FINISH_EXTRA, HELICOPTER_LOCAL, HELICOPTER_TARGET_LOCAL, JUMP_X, KERB_WIDTH, KERB_X,
                    ROAD_HALF_WIDTH, ROAD_START_Z, STAGES, TILE_LENGTH)


KERB_SCHEMES = {1: ("enemy_red", "road_edge"), 2: ("hex_block", "road_edge"), 3: ("gold", "gun_dark"),
                4: ("squad_blue", "road_edge")}
KERB_PIECE = 2.0  # one coloured block; a kerb pair is two of them


def kerb_pair_name(stage):
    return "road_kerb_%s_%s" % KERB_SCHEMES[stage]


def kerb_pair(first, second):
    """Two kerb blocks, `first` toward -z, centred on the pair."""
    return obj("Kerb", children=[
        part("Block A", "box", first, (0, 0, -KERB_PIECE / 2), (KERB_WIDTH, 0.22, KERB_PIECE)),
        part("Block B", "box", second, (0, 0, KERB_PIECE / 2), (KERB_WIDTH, 0.22, KERB_PIECE)),
    ])


def lane_dash_pair():
    return obj("Dashes", children=[part("Dash %s" % side, "box", "road_edge", (x, 0, 0), (0.12, 0.012, 1.6))
                                   for side, x in (("L", -1.07), ("R", 1.07))])


def road_surface(length):
    """The road as one piece whose light and dark bands are tiled to its length."""
    end = length + FINISH_EXTRA
    return obj("Surface", children=[tiled_road("Floor", end - ROAD_START_Z, (ROAD_START_Z + end) / 2,
                                               2 * ROAD_HALF_WIDTH, TILE_LENGTH)])


def kerbs(length, stage):
    # Red and white blocks, 2 units each, laid in pairs; the right kerb stops short of the helipad.
    colours = KERB_SCHEMES[stage]
    pieces = []
    end = length + FINISH_EXTRA
    for side, x in (("Left", -KERB_X), ("Right", KERB_X)):
        z = ROAD_START_Z
        k = 0
        stop = end if side == "Left" else length - 3.5
        while stop - z >= 2 * KERB_PIECE - 1e-6:
            pieces.append(instance(kerb_pair_name(stage), "Kerb %s %03d" % (side, k), pos=(x, 0.0, z + KERB_PIECE)))
            z += 2 * KERB_PIECE
            k += 2
        while z < stop - 1e-6:  # the end: single blocks, the last one cut short
            piece = min(KERB_PIECE, stop - z)
            pieces.append(part("Kerb %s %03d" % (side, k), "box", colours[k % 2], (x, 0.0, z + piece / 2),
                               (KERB_WIDTH, 0.22, piece)))
            z += piece
            k += 1
    return obj("Kerbs", children=pieces)


def lane_markings(length):
    dashes = []
    z = 2.0
    k = 0
    while z < length - 4:
        dashes.append(instance("road_dashes", "Dashes %02d" % k, pos=(0, 0.006, z)))
        z += 5.0
        k += 1
    start = [part("Start Line", "box", "finish_checker", (0, 0.008, 1.4), (2 * ROAD_HALF_WIDTH, 0.016, 0.9))]
    return obj("Markings", children=start + dashes)


def helicopter():
    """Cabin open on its -x side, facing the road; child 3 is the point the squad flies to."""
    body = "helicopter"
    rotor_blades = [
        part("Blade A", "box", "gun_dark", (0, 0, 0), (0.28, 0.05, 6.0)),
        part("Blade B", "box", "gun_dark", (0, 0, 0), (6.0, 0.05, 0.28)),
        part("Hub", "cylinder", "gun_dark", (0, 0, 0), (0.42, 0.16, 0.42)),
    ]
    tail_blades = [
        part("Blade A", "box", "gun_dark", (0, 0, 0), (0.04, 1.3, 0.16)),
        part("Blade B", "box", "gun_dark", (0, 0, 0), (0.04, 0.16, 1.3)),
    ]
    children = [
        part("Floor", "rounded_box", body, (0, 0, 0), (2.0, 0.3, 3.2), shadow=True),
        part("Roof", "rounded_box", body, (0, 1.85, 0), (2.0, 0.32, 3.2)),
        part("Wall", "box", body, (0.88, 0.92, 0), (0.24, 1.7, 3.2)),
        obj("Target", pos=HELICOPTER_TARGET_LOCAL),
        part("Back", "rounded_box", body, (0, 0.92, -1.5), (2.0, 2.1, 0.34)),
        part("Nose", "sphere", "glass", (0, 0.95, 1.55), (1.95, 1.75, 1.7)),
        part("Chin", "rounded_box", body, (0, 0.22, 1.75), (1.9, 0.5, 1.2)),
        part("Stripe", "box", "road_edge", (0.99, 0.55, 0), (0.04, 0.28, 3.0)),
        part("Door Frame", "box", "road_edge", (-0.98, 0.92, 1.45), (0.08, 1.7, 0.14)),
        part("Tail Boom", "cylinder", body, (0, 1.35, -3.3), (0.46, 3.4, 0.46), rot=(90, 0, 0)),
        part("Tail Fin", "box", body, (0, 1.95, -4.85), (0.16, 1.3, 0.7)),
        part("Tail Stripe", "box", "gold", (0, 1.35, -2.2), (0.5, 0.5, 0.3)),
        obj("Tail Rotor", pos=(0.2, 1.95, -4.85), children=tail_blades,
            comps=[tween("LocalEuler", (360, 0, 0), 0.22, ease="Linear", loops=-1, relative=True)]),
        part("Mast", "cylinder", "gun_dark", (0, 2.15, 0), (0.22, 0.4, 0.22)),
        obj("Main Rotor", pos=(0, 2.38, 0), children=rotor_blades,
            comps=[tween("LocalEuler", (0, 360, 0), 0.3, ease="Linear", loops=-1, relative=True)]),
        part("Skid Left", "cylinder", "gun_dark", (-0.82, -0.62, 0.1), (0.13, 3.3, 0.13), rot=(90, 0, 0)),
        part("Skid Right", "cylinder", "gun_dark", (0.82, -0.62, 0.1), (0.13, 3.3, 0.13), rot=(90, 0, 0)),
        part("Strut Front Left", "box", "gun_dark", (-0.72, -0.35, 0.9), (0.08, 0.55, 0.08), rot=(0, 0, -18)),
        part("Strut Back Left", "box", "gun_dark", (-0.72, -0.35, -0.8), (0.08, 0.55, 0.08), rot=(0, 0, -18)),
        part("Strut Front Right", "box", "gun_dark", (0.72, -0.35, 0.9), (0.08, 0.55, 0.08), rot=(0, 0, 18)),
        part("Strut Back Right", "box", "gun_dark", (0.72, -0.35, -0.8), (0.08, 0.55, 0.08), rot=(0, 0, 18)),
    ]
    bob = tween("LocalY", (0, HELICOPTER_LOCAL[1] + 0.22, 0), 1.3, ease="InOutSine", loops=-1, loop_type="Yoyo")
    return obj("Helicopter", pos=HELICOPTER_LOCAL, rot=(0, -8, 0), comps=[bob], children=children)


ARCH_MATERIALS = {1: "enemy_red", 2: "hex_block", 3: "gold", 4: "squad_blue"}


def finish():
    """Child 0 the helicopter (its child 3 the target), child 1 the jump point; placed at the path end."""
    arch_material = ARCH_MATERIALS[1]  # the stages paint their own gate
    jump = obj("Jump Point", pos=(JUMP_X, 0, 0), children=[
        part("Pad", "cylinder", "gold", (0, 0.01, 0), (2.2, 0.04, 2.2)),
        part("Pad Ring", "cylinder", "road_edge", (0, 0.025, 0), (1.6, 0.04, 1.6)),
        part("Pad Core", "cylinder", "gold", (0, 0.04, 0), (1.1, 0.04, 1.1)),
    ])
    platform = [
        part("Helipad", "box", "grinder_metal", (5.3, -0.1, 0.8), (4.2, 0.2, 8.0)),
        part("Helipad Edge Front", "box", "road_edge", (5.3, 0.0, 4.85), (4.2, 0.22, 0.3)),
        part("Helipad Edge Back", "box", "road_edge", (5.3, 0.0, -3.25), (4.2, 0.22, 0.3)),
        part("Helipad Edge Side", "box", "road_edge", (7.45, 0.0, 0.8), (0.3, 0.22, 8.4)),
    ]
    # The finish gate stands well before the path end, so the camera has passed it when the squad stops.
    gz = -14.0
    gate = [
        part("Finish Line", "box", "finish_checker", (0, 0.01, gz), (2 * ROAD_HALF_WIDTH, 0.02, 1.2)),
        part("Gate Left", "box", arch_material, (-3.95, 2.2, gz), (0.5, 4.4, 0.5), shadow=True),
        part("Gate Right", "box", arch_material, (3.95, 2.2, gz), (0.5, 4.4, 0.5), shadow=True),
        part("Gate Banner", "box", "finish_checker", (0, 4.2, gz), (8.4, 0.9, 0.3)),
        part("Gate Cap Left", "sphere", "gold", (-3.95, 4.6, gz), (0.7, 0.7, 0.7)),
        part("Gate Cap Right", "sphere", "gold", (3.95, 4.6, gz), (0.7, 0.7, 0.7)),
    ]
    # The road ends in a row of barriers a few steps past the squad's stop.
    road_end = [part("Stop Line", "box", "road_edge", (0, 0.01, 0.9), (2 * ROAD_HALF_WIDTH, 0.02, 0.25))]
    for k, x in enumerate((-2.2, 0.0, 2.2)):
        road_end.append(instance("prop_barrier" if k % 2 == 0 else "prop_barrier_white", "End Barrier %d" % k,
                                 pos=(x, 0, FINISH_EXTRA - 0.8), rot=(0, 90, 0)))
    return obj("Finish", children=[helicopter(), jump, obj("Helipad", children=platform),
                                   obj("Finish Gate", children=gate), obj("Road End", children=road_end)])


def finish_at(length, stage):
    m = ARCH_MATERIALS[stage]
    paint = {} if m == ARCH_MATERIALS[1] else {"Finish Gate/Gate Left/MeshRenderer.material": m,
                                               "Finish Gate/Gate Right/MeshRenderer.material": m}
    return instance("stage_finish", "Finish", pos=(0, 0, length), overrides=paint or None)


def road(length, stage):
    end = length + FINISH_EXTRA
    collider = obj("Ground Collider", layer="Ground", pos=(0, -0.1, (ROAD_START_Z + end) / 2),
                   comps=[box_collider((2 * KERB_X + KERB_WIDTH, 0.2, end - ROAD_START_Z))])
    return obj("Road", children=[road_surface(length), kerbs(length, stage), lane_markings(length), collider,
                                 finish_at(length, stage)])


def roadside(length, stage):
    """Props right beside the road, in the stage's own style."""
    items = []
    z0, z1 = ROAD_START_Z + 2, length - 6
    if stage == 1:
        z = z0
        k = 0
        while z < z1:
            for side, x in (("L", -4.35), ("R", 4.35)):
                items.append(instance("prop_fence", "Fence %s %02d" % (side, k), pos=(x, 0, z + 2)))
            if k % 4 == 0:
                items.append(instance("prop_lamp", "Lamp L %02d" % k, pos=(-4.9, 0, z + 2)))
                items.append(instance("prop_lamp", "Lamp R %02d" % k, pos=(4.9, 0, z + 2), rot=(0, 180, 0)))
            z += 4
            k += 1
    elif stage == 2:
        z = z0
        k = 0
        while z < z1:
            for side, x in (("L", -4.3), ("R", 4.3)):
                items.append(instance("prop_barrier" if k % 2 == 0 else "prop_barrier_white",
                                      "Barrier %s %02d" % (side, k), pos=(x, 0, z + 1)))
            if k % 6 == 3:
                cloth = ["squad_blue", "gold", "enemy_red"][(k // 6) % 3]
                for side, x in (("L", -5.0), ("R", 5.0)):
                    items.append(instance("prop_flag", "Flag %s %02d" % (side, k), pos=(x, 0, z + 1),
                                          rot=(0, 0 if x > 0 else 180, 0),
                                          overrides={"Cloth/MeshRenderer.material": cloth}))
            z += 2
            k += 1
    elif stage == 3:
        z = z0 + 8
        k = 0
        while z < z1 - 6:
            items.append(instance("prop_arch", "Gate %02d" % k, pos=(0, 0, z), overrides={
                "Pillar Left/MeshRenderer.material": "gold", "Pillar Right/MeshRenderer.material": "gold",
                "Beam/MeshRenderer.material": "hex_block"}))
            z += 30
            k += 1
        z = z0
        k = 0
        while z < z1:
            for side, x in (("L", -4.6), ("R", 4.6)):
                items.append(instance("prop_traffic_cone", "Cone %s %02d" % (side, k), pos=(x, 0, z)))
            z += 6
            k += 1
    else:
        z = z0 + 10
        k = 0
        while z < z1 - 6:
            items.append(instance("prop_arch", "Arch %02d" % k, pos=(0, 0, z)))
            z += 26
            k += 1
        z = z0
        k = 0
        while z < z1:
            items.append(instance("prop_lamp", "Lamp L %02d" % k, pos=(-4.5, 0, z)))
            items.append(instance("prop_lamp", "Lamp R %02d" % k, pos=(4.5, 0, z + 5), rot=(0, 180, 0)))
            z += 10
            k += 1
        for k, z in enumerate(range(int(z0) + 20, int(z1), 45)):
            side = -1 if k % 2 == 0 else 1
            items.append(instance("prop_billboard", "Billboard %02d" % k, pos=(side * 7.5, 0, z),
                                  rot=(0, side * 25, 0),
                                  overrides={"Picture/MeshRenderer.material": ["squad_blue", "enemy_red",
                                                                               "helicopter"][k % 3]}))
    return obj("Roadside", children=items)


def stage(s):
    info = STAGES[s]
    length = info["length"]
    # Child 2: the stage's enemy spawner, which only the active stage runs.
    return obj("Stage %d %s" % (s, info["name"]), active=False, children=[
        road(length, s), roadside(length, s), spawner(length, info["duration"], "gameController")])


def stage_template_makers():
    """The road pieces every stage repeats, as templates."""
    makers = {"road_dashes": lane_dash_pair, "stage_finish": finish}
    for stage in KERB_SCHEMES:
        makers[kerb_pair_name(stage)] = (lambda c=KERB_SCHEMES[stage]: kerb_pair(*c))
    return makers


def levels():
    """Child 0 is a placeholder the level choice never picks; children 1..4 are the stages."""
    return obj("Levels", id="levels", children=[obj("Stage 0 Unused", active=False)] + [stage(s) for s in (1, 2, 3, 4)])
