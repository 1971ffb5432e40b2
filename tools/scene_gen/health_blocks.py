"""Health blocks: the hex block that holds a captive and the rolling barrel with its kill zone."""

from builders import box_collider, comp, instance, obj, ref
from stickmen import burst, captive

HEX_TEMPLATE = "hex_block"
BARREL_TEMPLATE = "rolling_barrel"


def hex_hit_effect():
    """Cloned on every hit that the block holds; plays on its own as soon as it exists."""
    return obj("Hex Hit", comps=[
        comp("ParticleEffect", {"burstCount": 10, "duration": 0.1, "maxParticles": 10, "playOnEnable": True,
                                "lifetime": [0.2, 0.4], "startSpeed": [1.5, 3.0], "startSize": [0.06, 0.12],
                                "shape": "sphere", "gravity": 1.0, "drag": 2.0, "sizeOverLife": [1, 0.2],
                                "startColor": "#ffb347", "endColor": "#ffb34700"}),
    ], pos=(0, 0.5, -0.6))


def hex_block():
    """A low hex pedestal the captive stands in up to its knees; child 0 of the block is the captive's
    place, filled per layout. The hit collider is a child tagged "hex" (bullets look up its parent)."""
    return obj("Hex Block", layer="Obstacle", comps=[
        comp("HexControl", {
            "_hitMaterial": "white",
            "_multiplierHealth": 2,
            "_txt": ref("healthTxt"),
            "_model": ref("model"),
            "_collider": ref("hit"),
            "_renderer": ref("modelMesh"),
            "_hitPs": {"template": "hex_hit_effect"},
            "_openPs": ref("openPs"),
        }),
    ], children=[
        obj("Model", id="model", scale=(1.25, 0.55, 1.25), pos=(0, 0.275, 0), comps=[
            comp("MeshRenderer", {"mesh": "hex_prism", "material": "hex_block", "blobShadow": True},
                 id="modelMesh")]),
        obj("Hit", tag="hex", layer="Obstacle", comps=[box_collider((1.2, 1.4, 1.1), center=(0, 0.7, 0))],
            id="hit"),
        obj("Health", pos=(0, 0.15, -0.66), comps=[
            comp("WorldText", {"text": "2", "fontSize": 70, "color": "#ffffff", "outline": True,
                               "outlineColor": "#7a3a00", "referenceDistance": 8, "minScale": 0.55},
                 id="healthTxt")]),
        burst("Open Effect", "openPs", "#ffa530", clip="blockOpen"),
    ])


def rolling_barrel():
    """A barrel lying across the road: bullets hit its tagged child; its kill zone is a trigger on the
    KillZone layer, off until the barrel bursts."""
    return obj("Rolling Barrel", layer="Obstacle", comps=[
        comp("RollingBarrel", {
            "_multiplierHealth": 3,
            "_healthTxt": ref("healthTxt"),
            "_healthGo": ref("health"),
            "_collider": ref("killZone"),
            "_obstancleOpenPs": ref("openPs"),
            "_obstaclesHitPs": ref("hitPs"),
            "_meshRenderer": ref("mesh"),
            "_hitCollider": ref("hit"),
        }),
    ], children=[
        obj("Barrel", pos=(0, 0.5, 0), rot=(0, 0, 90), scale=(1.0, 1.6, 1.0), comps=[
            comp("MeshRenderer", {"mesh": "cylinder", "material": "barrel", "blobShadow": True}, id="mesh")]),
        obj("Hit", tag="rollingBarrel", layer="Obstacle", comps=[box_collider((1.6, 1.0, 1.0), center=(0, 0.5, 0))],
            id="hit"),
        obj("Kill Zone", layer="KillZone", comps=[
            comp("BoxCollider", {"size": [2.6, 1.6, 2.4], "center": [0, 0.8, 0], "isTrigger": True},
                 id="killZone", enabled=False)]),
        obj("Health", id="health", pos=(0, 1.35, -0.3), comps=[
            comp("WorldText", {"text": "3", "fontSize": 70, "color": "#ffffff", "outline": True,
                               "outlineColor": "#5a2a08", "referenceDistance": 8, "minScale": 0.55},
                 id="healthTxt")]),
        burst("Open Effect", "openPs", "#ff7a1a", clip="explosion", count=40),
        burst("Hit Effect", "hitPs", "#c97a3a", count=8, speed=(1.5, 3.0), size=(0.06, 0.12)),
    ])


def health_block_template_makers():
    return {HEX_TEMPLATE: hex_block, BARREL_TEMPLATE: rolling_barrel, "hex_hit_effect": hex_hit_effect}


def hex_with_captive(name, pos, number, multiplier, uid):
    """A hex block at `pos` holding a captive numbered `number`, opening on its `multiplier`-th hit; `uid`
    makes the captive's id unique in the scene."""
    cap = captive(number, "Captive %d" % number)
    cap["id"] = "captive_" + uid
    return instance(HEX_TEMPLATE, name, pos=pos, overrides={
        "HexControl._multiplierHealth": multiplier,
        "HexControl._stickman": ref(cap["id"]),
    }, children=[cap])


def barrel(name, pos, multiplier):
    return instance(BARREL_TEMPLATE, name, pos=pos, overrides={"RollingBarrel._multiplierHealth": multiplier})
