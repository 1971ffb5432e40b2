"""The rolling grinder, the treasure chest and the gun block: their templates and how a layout places them;
and the tiled road piece every stage lays its surface with."""

from builders import box_collider, comp, event, instance, obj, part, ref, tween, vec
from guns import burst

# ---- the rolling grinder -------------------------------------------------------------------------

GRINDER_WIDTH = 2.4  # across the road


def kill_zone(name, size, center):
    """A kill zone of an opened grinder: off until the grinder opens, found by the enemies' probe."""
    return obj(name, id=name.lower().replace(" ", "_"), layer="KillZone",
               comps=[comp("BoxCollider", {"size": vec(*size), "center": vec(*center), "isTrigger": True},
                           enabled=False)])


def health_number(name, value, colour, outline, height):
    return obj(name, id="health", pos=(0, height, 0), comps=[
        comp("WorldText", {"text": str(value), "fontSize": 72, "color": colour, "outline": True,
                           "outlineColor": outline, "referenceDistance": 9}, id="health_text")])


def grinder():
    """Child 0 the body the bullets hit (tagged "rollingGrinder"); the drum's blades spring out and it spins
    when the animator enters "open"."""
    half = GRINDER_WIDTH / 2
    blades = []
    for k in range(6):
        blades.append(part("Blade %d" % k, "box", "road_edge", (0, 0, 0), (GRINDER_WIDTH - 0.3, 0.12, 1.25),
                           rot=(k * 30, 0, 0)))
    drum = obj("Drum", pos=(0, 0.62, 0), comps=[
        tween("LocalEuler", (-360, 0, 0), 0.45, ease="Linear", loops=-1, relative=True, autoplay=False,
              cid="drum_spin")], children=[
        part("Core", "cylinder", "grinder_metal", (0, 0, 0), (0.7, GRINDER_WIDTH - 0.2, 0.7), rot=(0, 0, 90),
             shadow=True),
        obj("Blades", scale=(1, 0.35, 0.35), comps=[
            tween("LocalScale", (1, 1, 1), 0.35, ease="OutBack", autoplay=False, cid="blades_out")],
            children=blades),
    ])
    frame = [
        part("Post Left", "box", "gun_dark", (-half, 0.45, 0), (0.18, 0.9, 0.5), shadow=True),
        part("Post Right", "box", "gun_dark", (half, 0.45, 0), (0.18, 0.9, 0.5), shadow=True),
        part("Axle", "cylinder", "gun_dark", (0, 0.62, 0), (0.16, GRINDER_WIDTH + 0.2, 0.16), rot=(0, 0, 90)),
        part("Stripe Left", "box", "hex_block", (-half, 0.75, -0.26), (0.2, 0.16, 0.02)),
        part("Stripe Right", "box", "hex_block", (half, 0.75, -0.26), (0.2, 0.16, 0.02)),
    ]
    body = obj("Body", tag="rollingGrinder", comps=[box_collider((GRINDER_WIDTH + 0.2, 1.3, 1.2), (0, 0.62, 0))])
    hit_ps = obj("Hit Sparks", id="hit_ps", pos=(0, 0.8, -0.5), children=[], comps=burst(
        "x", "#d8dce6", count=10, life=(0.15, 0.3), speed=(2, 4), size=(0.06, 0.1), play_on_enable=False)["components"])
    open_ps = obj("Open Burst", id="open_ps", pos=(0, 0.7, 0), comps=burst(
        "x", "#ffb02a", count=24, life=(0.3, 0.6), speed=(3, 6), size=(0.1, 0.2), play_on_enable=False,
        palette=["#ffffff", "#ffd23c", "#a0a6b4"])["components"] + [
        comp("AudioSource", {"clip": "blockOpen"})])
    states = [
        {"name": "idle", "length": 1, "loop": True},
        {"name": "open", "length": 0.6, "onEnter": [event("blades_out", "Play"), event("drum_spin", "Play")]},
    ]
    controller = comp("RollingGrander", {
        "targetPosMoveSpeed": 0, "_multiplierHealth": 3,
        "_healthTxt": ref("health_text"), "_healthGo": ref("health"),
        "_collider": ref("kill_zone_a"), "_colliderTwo": ref("kill_zone_b"), "_colliderThree": ref("kill_zone_c"),
        "_animator": ref("grinder_animator"), "_obstancleOpenPs": ref("open_ps"), "_obstaclesHitPs": ref("hit_ps"),
    })
    animator = comp("Animator", {"states": states, "transitions": [{"from": "idle", "to": "open", "trigger": "open"}],
                                 "defaultState": "idle"}, id="grinder_animator")
    return obj("Grinder", comps=[controller, animator], children=[
        body, drum, obj("Frame", children=frame),
        health_number("Health", 3, "#ffffff", "#30343e", 1.75),
        kill_zone("Kill Zone A", (GRINDER_WIDTH, 1.4, 1.4), (0, 0.7, 0)),
        kill_zone("Kill Zone B", (0.6, 1.4, 1.0), (-half - 0.3, 0.7, 0)),
        kill_zone("Kill Zone C", (0.6, 1.4, 1.0), (half + 0.3, 0.7, 0)),
        hit_ps, open_ps,
    ])


# ---- the treasure chest --------------------------------------------------------------------------

SAFEBOX_SCALE = 0.3  # the safe box's rest scale; its parts are drawn in its own units
COIN_ROWS = [(-0.36, -0.18), (0.0, -0.18), (0.36, -0.18), (-0.36, 0.18), (0.0, 0.18), (0.36, 0.18)]


def safe_box():
    """Children 0 and 3 are the side walls with colliders (switched off after the burst); 4 the lid."""
    w, h, d = 4.4, 2.4, 3.2  # in the box's own units: 1.32 x 0.72 x 0.96 at rest
    wall = lambda name, x: part(name, "box", "chest_wood", (x, h / 2, 0), (0.3, h, d), shadow=True,
                                extra=[box_collider((1, 1, 1))])
    lid = obj("Lid", pos=(0, h, d / 2), comps=[
        tween("LocalEuler", (115, 0, 0), 0.45, ease="OutBack", autoplay=False, cid="lid_swing")], children=[
        part("Lid Top", "rounded_box", "chest_wood", (0, 0.25, -d / 2), (w + 0.2, 0.5, d + 0.1)),
        part("Lid Band", "box", "gold", (0, 0.26, -d / 2), (0.5, 0.54, d + 0.14)),
        part("Lock", "box", "gold", (0, -0.05, -d - 0.02), (0.7, 0.7, 0.14)),
    ])
    return obj("Safe Box", id="safe_box", pos=(0, 0.12, 0), scale=(SAFEBOX_SCALE,) * 3, children=[
        wall("Wall Left", -w / 2 + 0.15),
        part("Floor", "box", "chest_wood", (0, 0.15, 0), (w, 0.3, d)),
        obj("Ends", children=[part("Front", "box", "chest_wood", (0, h / 2, -d / 2 + 0.15), (w, h, 0.3)),
                              part("Back", "box", "chest_wood", (0, h / 2, d / 2 - 0.15), (w, h, 0.3)),
                              part("Band Front", "box", "gold", (0, h * 0.55, -d / 2 - 0.02), (0.5, h * 0.9, 0.06))]),
        wall("Wall Right", w / 2 - 0.15),
        lid,
    ])


def coin_pieces():
    """Gold coins stacked in the safe box; kinematic until the burst hands them to the simulation."""
    pieces = []
    k = 0
    for layer in range(2):
        for x, z in COIN_ROWS:
            pieces.append(part("Coin %02d" % k, "cylinder", "gold", (x, 0.06 + layer * 0.09, z), (0.3, 0.07, 0.3),
                               extra=[box_collider((1, 1, 1)),
                                      comp("Rigidbody", {"mass": 2.5, "isKinematic": True, "drag": 0.2})]))
            k += 1
    return obj("Money", id="money", pos=(0, 0.24, 0), children=pieces)


def chest():
    """Tagged "chest" on its own object; the safe box inside shakes on hits and opens on the last one."""
    states = [{"name": "idle", "length": 1, "loop": True},
              {"name": "open", "length": 0.5, "onEnter": [event("lid_swing", "Play")]}]
    controller = comp("ChestController", {
        "_health": 3, "_safeboxGo": ref("safe_box"), "_animator": ref("chest_animator"), "_collider": ref("chest_box"),
        "_goldPs": ref("gold_ps"), "_healthChest": ref("health_text"), "money": ref("money"),
        "boomPoint": ref("boom_point")})
    gold_ps = obj("Gold Spray", id="gold_ps", pos=(0, 0.8, -0.5), comps=burst(
        "x", "#ffd23c", count=14, life=(0.25, 0.5), speed=(2, 4.5), size=(0.08, 0.14), play_on_enable=False,
        palette=["#ffffff", "#ffe08a", "#ffc21f"])["components"])
    return obj("Chest", tag="chest", comps=[
        controller,
        comp("Animator", {"states": states, "transitions": [{"from": "idle", "to": "open", "trigger": "openChest"}],
                          "defaultState": "idle"}, id="chest_animator"),
        comp("BoxCollider", {"size": vec(1.5, 1.1, 1.1), "center": vec(0, 0.55, 0)}, id="chest_box"),
    ], children=[
        part("Stand", "box", "gun_dark", (0, 0.06, 0), (1.6, 0.12, 1.2), shadow=True),
        safe_box(),
        coin_pieces(),
        obj("Boom Point", id="boom_point", pos=(0, 0.0, 0.7)),  # behind the coins: they fly toward the squad
        health_number("Health", 3, "#ffd23c", "#5a3a10", 1.55),
        gold_ps,
    ])


# ---- the gun block -------------------------------------------------------------------------------

def gun_block():
    """A gun on a stand, spinning about the middle of its body (its pivot lies at the grip)."""
    gun = obj("Gun", pos=(0, 1.35, 0), comps=[comp("GunBlock", {"rotationSpeed": 90})], children=[
        part("Body", "rounded_box", "gun_dark", (0, 0.05, 0.25), (0.22, 0.26, 0.9)),
        part("Barrel", "cylinder", "gun_dark", (0, 0.1, 0.85), (0.1, 0.5, 0.1), rot=(90, 0, 0)),
        part("Grip", "box", "chest_wood", (0, -0.16, -0.05), (0.14, 0.32, 0.16), rot=(-15, 0, 0)),
        part("Sight", "box", "gold", (0, 0.22, 0.35), (0.05, 0.06, 0.22)),
    ])
    return obj("Gun Block", children=[
        part("Stand", "hex_prism", "hex_block", (0, 0.4, 0), (0.9, 0.8, 0.9), shadow=True),
        part("Stand Top", "hex_prism", "gold", (0, 0.82, 0), (0.95, 0.06, 0.95)),
        part("Glow", "cylinder", "stickman_bullet", (0, 0.9, 0), (0.5, 0.04, 0.5)),
        gun,
    ])


# ---- the road ------------------------------------------------------------------------------------

def tiled_road(name, length, centre_z, width, tile_length):
    """One road piece stretched along z; its floor bands repeat every `tile_length` units."""
    return obj(name, pos=(0, -0.1, centre_z), scale=(width, 0.2, length), comps=[
        comp("MeshRenderer", {"mesh": "box", "material": "road"}),
        comp("RoadCreator", {"_floorMaterial": "road", "_tillingMultiplier": 1.0 / tile_length}),
    ])


# ---- placement in the layouts --------------------------------------------------------------------

def grinder_at(name, pos, shots, slide):
    """A grinder opening on its `shots`-th hit; once open it slides `slide` units a second (0: stays)."""
    return instance("obstacle_grinder", name, pos=pos, overrides={"RollingGrander.targetPosMoveSpeed": slide,
                                                                  "RollingGrander._multiplierHealth": shots})


def chest_at(name, pos, hits):
    return instance("obstacle_chest", name, pos=pos, overrides={"ChestController._health": hits})


def gun_block_at(name, pos):
    return instance("obstacle_gun_block", name, pos=pos)


def obstacle_template_makers():
    return {"obstacle_grinder": grinder, "obstacle_chest": chest, "obstacle_gun_block": gun_block}
