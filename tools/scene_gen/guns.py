"""The player's nine guns in shop order: their models, bullets and impact effects, and the squad's bullet.

A gun's root lies on its barrel's axis and looks along +z, so a bullet leaving the muzzle flies straight
at the point the gun is turned to; the body, grip and stock hang below and behind that axis.
"""

import math

from builders import comp, image, obj, part, ref, tween, ui, vec

# A player bullet's impact effect is a template of its own: the bullet's look-ahead copies it to the
# hit point, where it plays once and is removed.


# ---- effects -------------------------------------------------------------------------------------

def burst(name, colour, *, count=12, life=(0.15, 0.35), speed=(2.0, 4.5), size=(0.05, 0.11), gravity=1.0, drag=2.0,
          shape="sphere", cone=25, radius=0.0, grow=(1.0, 0.2), end_alpha="00", palette=None, end_colour=None,
          play_on_enable=True):
    """One short particle burst; `colour` is "#rrggbb"."""
    f = {"burstCount": count, "duration": 0.1, "maxParticles": count, "playOnEnable": play_on_enable,
         "lifetime": vec(*life), "startSpeed": vec(*speed), "startSize": vec(*size), "shape": shape,
         "gravity": gravity, "drag": drag, "sizeOverLife": vec(*grow),
         "startColor": colour, "endColor": (end_colour or colour) + end_alpha}
    if shape == "cone":
        f["coneAngle"] = cone
    if radius:
        f["radius"] = radius
    if palette:
        f["palette"] = palette
    return obj(name, comps=[comp("ParticleEffect", f)])


def hit_effect(spark, flash=None, *, sparks=14, spark_size=(0.1, 0.18), spark_speed=(3.0, 6.0),
               flash_size=(0.9, 1.1), dust=True, extra=None):
    """A flash and sparks in the gun's colour, and a puff of road dust; sized to read a road's length away."""
    kids = [
        burst("Flash", flash or spark, count=1, life=(0.08, 0.11), speed=(0, 0), size=flash_size, gravity=0, drag=0,
              grow=(0.5, 1.4)),
        burst("Core", "#ffffff", count=1, life=(0.05, 0.07), speed=(0, 0), size=(flash_size[0] * 0.45,
                                                                               flash_size[1] * 0.45),
              gravity=0, drag=0, grow=(1.0, 0.6)),
        burst("Sparks", spark, count=sparks, life=(0.2, 0.4), speed=spark_speed, size=spark_size, gravity=1.5,
              drag=3, grow=(1.0, 0.3)),
    ]
    if dust:
        kids.append(burst("Dust", "#d8d4cc", count=5, life=(0.4, 0.6), speed=(0.5, 1.4), size=(0.3, 0.45),
                          gravity=-0.05, drag=3, grow=(0.7, 1.6), end_colour="#b8b4ae"))
    return kids + (extra or [])


def explosion():
    """The rocket's blast: fireball, smoke, embers."""
    return [
        burst("Fireball", "#ffd23c", count=12, life=(0.25, 0.45), speed=(1.5, 3.5), size=(0.8, 1.2), gravity=0,
              drag=4, grow=(0.8, 2.0), palette=["#ffffff", "#ffe08a", "#ff9a1f"], end_colour="#ff5a1f"),
        burst("Smoke", "#5a5a62", count=9, life=(0.6, 0.9), speed=(0.8, 2.0), size=(0.8, 1.2), gravity=-0.15,
              drag=2.5, grow=(0.6, 2.0), end_colour="#8a8a92"),
        burst("Embers", "#ff9a1f", count=16, life=(0.3, 0.6), speed=(5.0, 9.0), size=(0.1, 0.18), gravity=1.2,
              drag=1.5, grow=(1.0, 0.3)),
    ]


def impact(name, children):
    return obj(name, children=children)


# ---- bullets -------------------------------------------------------------------------------------

def slug(material, diameter, length):
    """A round-nosed bullet lying along z (the capsule is half a unit wide at scale 1)."""
    return part("Slug", "capsule", material, (0, 0, 0), (diameter * 2, length, diameter * 2), rot=(90, 0, 0))


def player_bullet(name, key, velocity, body):
    return obj("Bullet " + name, comps=[
        comp("Projectile", {"_stickmanBullet": False, "velocity": velocity, "lifeTime": 2,
                            "impactEffect": {"template": "impact_" + key}}),
    ], children=body)


def pellets():
    """Seven pellets flying as one tight cloud."""
    spots = [(0, 0), (0.07, 0.03), (-0.07, 0.02), (0.03, -0.06), (-0.04, -0.05), (0.05, 0.07), (-0.03, 0.07)]
    return [part("Pellet %d" % k, "sphere", "bullet_yellow", (x * 1.6, y * 1.6, 0.06 * (k % 3)), (0.08, 0.08, 0.08))
            for k, (x, y) in enumerate(spots)]


def bolt(core, diameter, length):
    """A beam segment: a bright core in a pale see-through sheath."""
    return [part("Core", "cylinder", core, (0, 0, 0), (diameter, length, diameter), rot=(90, 0, 0)),
            part("Glow", "cylinder", "glass", (0, 0, 0), (diameter * 2.6, length * 1.1, diameter * 2.6),
                 rot=(90, 0, 0))]


def rocket():
    trail = obj("Trail", pos=(0, 0, -0.22), comps=[comp("ParticleEffect", {
        "burstCount": 0, "rate": 60, "duration": 2, "maxParticles": 28, "playOnEnable": True,
        "lifetime": [0.3, 0.45], "startSpeed": [0.1, 0.4], "startSize": [0.16, 0.24], "shape": "sphere",
        "radius": 0.08, "drag": 2, "sizeOverLife": [0.6, 2.0], "startColor": "#ffd080", "endColor": "#b4b4bc00"})])
    return [
        part("Body", "cylinder", "white", (0, 0, 0), (0.07, 0.26, 0.07), rot=(90, 0, 0)),
        part("Nose", "cone", "enemy_red", (0, 0, 0.17), (0.07, 0.08, 0.07), rot=(90, 0, 0)),
        part("Fin Left", "box", "enemy_red", (0, 0, -0.1), (0.14, 0.01, 0.06)),
        part("Fin Up", "box", "enemy_red", (0, 0, -0.1), (0.01, 0.14, 0.06)),
        part("Flame", "cone", "bullet_yellow", (0, 0, -0.17), (0.05, 0.09, 0.05), rot=(-90, 0, 0)),
        trail,
    ]


# ---- gun models ----------------------------------------------------------------------------------
# Each returns (parts, muzzle z). Lengths are in world units as the gun is held.

def pistol():
    return [
        part("Slide", "rounded_box", "gun_dark", (0, 0.005, -0.04), (0.07, 0.075, 0.32)),
        part("Barrel", "cylinder", "grinder_metal", (0, 0, 0.13), (0.035, 0.05, 0.035), rot=(90, 0, 0)),
        part("Frame", "box", "gun_dark", (0, -0.045, -0.02), (0.062, 0.04, 0.26)),
        part("Grip", "rounded_box", "chest_wood", (0, -0.13, -0.15), (0.06, 0.16, 0.075), rot=(-16, 0, 0)),
        part("Guard", "box", "gun_dark", (0, -0.085, -0.06), (0.02, 0.012, 0.08)),
        part("Front Sight", "box", "gold", (0, 0.05, 0.09), (0.012, 0.02, 0.02)),
        part("Rear Sight", "box", "gold", (0, 0.05, -0.18), (0.045, 0.018, 0.015)),
        part("Stripe", "box", "gold", (0, 0.005, -0.04), (0.074, 0.012, 0.26)),
    ], 0.16


def revolver():
    return [
        part("Barrel", "cylinder", "grinder_metal", (0, 0, 0.06), (0.045, 0.3, 0.045), rot=(90, 0, 0)),
        part("Rib", "box", "grinder_metal", (0, 0.027, 0.06), (0.018, 0.018, 0.3)),
        part("Drum", "cylinder", "captive_grey", (0, -0.025, -0.13), (0.11, 0.1, 0.11), rot=(90, 0, 0)),
        part("Drum Flutes", "cylinder", "gun_dark", (0, -0.025, -0.13), (0.08, 0.104, 0.08), rot=(90, 0, 0)),
        part("Frame", "box", "gun_dark", (0, -0.03, -0.16), (0.07, 0.09, 0.2)),
        part("Hammer", "box", "gold", (0, 0.03, -0.25), (0.022, 0.04, 0.04), rot=(-30, 0, 0)),
        part("Grip", "rounded_box", "chest_wood", (0, -0.14, -0.27), (0.065, 0.17, 0.08), rot=(-22, 0, 0)),
        part("Guard", "cylinder", "gold", (0, -0.1, -0.17), (0.06, 0.012, 0.06), rot=(0, 0, 90)),
        part("Front Sight", "box", "gold", (0, 0.035, 0.2), (0.01, 0.02, 0.02)),
    ], 0.21


def smg():
    return [
        part("Body", "rounded_box", "squad_blue", (0, -0.01, -0.06), (0.08, 0.1, 0.36)),
        part("Barrel", "cylinder", "gun_dark", (0, 0, 0.17), (0.035, 0.12, 0.035), rot=(90, 0, 0)),
        part("Shroud", "cylinder", "gun_dark", (0, 0, 0.1), (0.055, 0.08, 0.055), rot=(90, 0, 0)),
        part("Magazine", "box", "gun_dark", (0, -0.16, 0.03), (0.045, 0.22, 0.06), rot=(8, 0, 0)),
        part("Grip", "rounded_box", "gun_dark", (0, -0.13, -0.17), (0.055, 0.15, 0.07), rot=(-14, 0, 0)),
        part("Stock", "box", "gun_dark", (0, -0.03, -0.3), (0.03, 0.05, 0.14)),
        part("Stock Pad", "box", "squad_blue", (0, -0.045, -0.37), (0.06, 0.1, 0.025)),
        part("Top Rail", "box", "gun_dark", (0, 0.05, -0.06), (0.03, 0.02, 0.28)),
        part("Sight", "box", "gold", (0, 0.07, -0.18), (0.04, 0.03, 0.03)),
    ], 0.23


def shotgun():
    return [
        part("Barrel Left", "cylinder", "grinder_metal", (-0.028, 0, 0.1), (0.05, 0.5, 0.05), rot=(90, 0, 0)),
        part("Barrel Right", "cylinder", "grinder_metal", (0.028, 0, 0.1), (0.05, 0.5, 0.05), rot=(90, 0, 0)),
        part("Barrel Band", "box", "gun_dark", (0, 0, 0.3), (0.11, 0.055, 0.03)),
        part("Pump", "rounded_box", "chest_wood", (0, -0.05, 0.08), (0.1, 0.06, 0.18)),
        part("Receiver", "rounded_box", "gun_dark", (0, -0.02, -0.2), (0.1, 0.1, 0.16)),
        part("Stock", "rounded_box", "chest_wood", (0, -0.08, -0.4), (0.08, 0.12, 0.28), rot=(-10, 0, 0)),
        part("Grip", "rounded_box", "chest_wood", (0, -0.11, -0.27), (0.06, 0.11, 0.07), rot=(-24, 0, 0)),
        part("Bead", "sphere", "gold", (0, 0.035, 0.34), (0.02, 0.02, 0.02)),
    ], 0.36


def rifle():
    return [
        part("Barrel", "cylinder", "gun_dark", (0, 0, 0.22), (0.03, 0.32, 0.03), rot=(90, 0, 0)),
        part("Muzzle Brake", "cylinder", "gun_dark", (0, 0, 0.38), (0.045, 0.05, 0.045), rot=(90, 0, 0)),
        part("Handguard", "rounded_box", "helicopter", (0, -0.01, 0.12), (0.075, 0.08, 0.24)),
        part("Receiver", "rounded_box", "gun_dark", (0, -0.02, -0.12), (0.08, 0.1, 0.26)),
        part("Sight", "box", "gun_dark", (0, 0.075, -0.02), (0.035, 0.03, 0.05)),
        part("Sight Glass", "box", "enemy_red", (0, 0.08, -0.047), (0.025, 0.018, 0.004)),
        part("Magazine", "box", "gun_dark", (0, -0.15, -0.04), (0.045, 0.2, 0.07), rot=(18, 0, 0)),
        part("Grip", "rounded_box", "gun_dark", (0, -0.13, -0.2), (0.05, 0.14, 0.06), rot=(-18, 0, 0)),
        part("Stock", "rounded_box", "helicopter", (0, -0.05, -0.38), (0.06, 0.1, 0.2)),
        part("Rail", "box", "gun_dark", (0, 0.045, -0.08), (0.03, 0.02, 0.22)),
        part("Front Post", "box", "gun_dark", (0, 0.05, 0.2), (0.012, 0.06, 0.015)),
    ], 0.41


def sniper():
    return [
        part("Barrel", "cylinder", "gun_dark", (0, 0, 0.25), (0.028, 0.5, 0.028), rot=(90, 0, 0)),
        part("Muzzle", "cylinder", "gun_dark", (0, 0, 0.5), (0.04, 0.05, 0.04), rot=(90, 0, 0)),
        part("Body", "rounded_box", "chest_wood", (0, -0.035, -0.12), (0.075, 0.09, 0.36)),
        part("Bolt", "sphere", "grinder_metal", (0.05, 0.0, -0.15), (0.03, 0.03, 0.03)),
        part("Scope", "cylinder", "gun_dark", (0, 0.085, -0.1), (0.05, 0.3, 0.05), rot=(90, 0, 0)),
        part("Scope Front", "cylinder", "gun_dark", (0, 0.085, 0.05), (0.07, 0.05, 0.07), rot=(90, 0, 0)),
        part("Lens", "cylinder", "stickman_bullet", (0, 0.085, -0.252), (0.04, 0.005, 0.04), rot=(90, 0, 0)),
        part("Mount", "box", "gun_dark", (0, 0.045, -0.1), (0.02, 0.04, 0.12)),
        part("Grip", "rounded_box", "chest_wood", (0, -0.13, -0.24), (0.05, 0.13, 0.06), rot=(-20, 0, 0)),
        part("Stock", "rounded_box", "chest_wood", (0, -0.07, -0.42), (0.06, 0.14, 0.22)),
        part("Magazine", "box", "gun_dark", (0, -0.1, -0.06), (0.04, 0.08, 0.06)),
        part("Bipod Left", "box", "grinder_metal", (-0.03, -0.07, 0.2), (0.01, 0.14, 0.01), rot=(20, 0, 20)),
        part("Bipod Right", "box", "grinder_metal", (0.03, -0.07, 0.2), (0.01, 0.14, 0.01), rot=(20, 0, -20)),
    ], 0.53


def minigun():
    barrels = [part("Barrel %d" % k, "cylinder", "grinder_metal", (x, y, 0), (0.026, 0.46, 0.026), rot=(90, 0, 0))
               for k, (x, y) in enumerate([(0.045, 0), (0.0225, 0.039), (-0.0225, 0.039), (-0.045, 0),
                                           (-0.0225, -0.039), (0.0225, -0.039)])]
    barrels += [part("Front Ring", "cylinder", "gun_dark", (0, 0, 0.2), (0.13, 0.025, 0.13), rot=(90, 0, 0)),
                part("Middle Ring", "cylinder", "gun_dark", (0, 0, 0.02), (0.13, 0.025, 0.13), rot=(90, 0, 0))]
    spin = obj("Barrels", pos=(0, 0, 0.14), children=barrels,
               comps=[tween("LocalEuler", (0, 0, 360), 0.35, ease="Linear", loops=-1, relative=True)])
    return [
        spin,
        part("Housing", "cylinder", "gun_dark", (0, 0, -0.18), (0.16, 0.22, 0.16), rot=(90, 0, 0)),
        part("Motor", "rounded_box", "gun_dark", (0, -0.02, -0.34), (0.13, 0.13, 0.14)),
        part("Ammo Box", "rounded_box", "helicopter", (0.1, -0.1, -0.24), (0.08, 0.14, 0.16)),
        part("Ammo Belt", "box", "gold", (0.06, -0.04, -0.16), (0.04, 0.02, 0.08), rot=(0, 0, -30)),
        part("Handle", "box", "hex_block", (0, 0.11, -0.22), (0.03, 0.03, 0.18)),
        part("Handle Post", "box", "gun_dark", (0, 0.08, -0.14), (0.02, 0.05, 0.02)),
        part("Grip", "rounded_box", "gun_dark", (0, -0.13, -0.34), (0.05, 0.12, 0.06), rot=(-10, 0, 0)),
    ], 0.38


def laser():
    coils = [part("Coil %d" % k, "cylinder", "stickman_bullet", (0, 0, 0.02 + 0.07 * k), (0.075, 0.02, 0.075),
                  rot=(90, 0, 0)) for k in range(3)]
    return coils + [
        part("Emitter", "cylinder", "white", (0, 0, 0.09), (0.05, 0.26, 0.05), rot=(90, 0, 0)),
        part("Tip", "sphere", "stickman_bullet", (0, 0, 0.23), (0.045, 0.045, 0.045)),
        part("Tip Glow", "sphere", "glass", (0, 0, 0.23), (0.08, 0.08, 0.08)),
        part("Body", "rounded_box", "white", (0, -0.03, -0.16), (0.1, 0.11, 0.3)),
        part("Fin", "box", "squad_blue", (0, 0.04, -0.2), (0.015, 0.05, 0.18)),
        part("Side Light Left", "box", "stickman_bullet", (-0.052, -0.03, -0.16), (0.006, 0.02, 0.2)),
        part("Side Light Right", "box", "stickman_bullet", (0.052, -0.03, -0.16), (0.006, 0.02, 0.2)),
        part("Cell", "rounded_box", "squad_blue", (0, -0.12, -0.1), (0.05, 0.1, 0.07)),
        part("Grip", "rounded_box", "gun_dark", (0, -0.14, -0.24), (0.05, 0.13, 0.06), rot=(-16, 0, 0)),
    ], 0.26


def rocket_launcher():
    return [
        part("Tube", "cylinder", "helicopter", (0, 0, -0.08), (0.14, 0.72, 0.14), rot=(90, 0, 0)),
        part("Front Cuff", "cylinder", "gun_dark", (0, 0, 0.27), (0.16, 0.05, 0.16), rot=(90, 0, 0)),
        part("Back Cuff", "cylinder", "gun_dark", (0, 0, -0.43), (0.17, 0.06, 0.17), rot=(90, 0, 0)),
        part("Warhead", "cone", "enemy_red", (0, 0, 0.36), (0.1, 0.14, 0.1), rot=(90, 0, 0)),
        part("Stripe", "cylinder", "gold", (0, 0, 0.12), (0.142, 0.03, 0.142), rot=(90, 0, 0)),
        part("Sight", "box", "gun_dark", (-0.085, 0.06, 0.0), (0.03, 0.06, 0.08)),
        part("Sight Glass", "box", "glass", (-0.085, 0.1, 0.0), (0.028, 0.03, 0.06)),
        part("Grip", "rounded_box", "gun_dark", (0, -0.13, -0.05), (0.05, 0.13, 0.06), rot=(-12, 0, 0)),
        part("Front Grip", "rounded_box", "gun_dark", (0, -0.12, 0.14), (0.045, 0.11, 0.05)),
        part("Exhaust", "cylinder", "gun_dark", (0, 0, -0.46), (0.12, 0.02, 0.12), rot=(90, 0, 0)),
    ], 0.44


# ---- the gun list --------------------------------------------------------------------------------

def gun(key, name, clip, recoil, returns, model, velocity, bullet, impact_children):
    return {"key": key, "name": name, "clip": clip, "recoilZ": recoil, "returnSpeed": returns, "model": model,
            "velocity": velocity, "bullet": bullet, "impact": impact_children}


# Shop order; key "usingGun" indexes it. recoilZ is the smallest kick along world z (toward the camera).
GUNS = [
    gun("pistol", "Pistol", "shotPistol", -0.04, 12, pistol, 55,
         lambda: [slug("bullet_yellow", 0.07, 0.26)], lambda: hit_effect("#ffc83c")),
    gun("revolver", "Revolver", "shotRevolver", -0.07, 9, revolver, 60,
         lambda: [slug("bullet_yellow", 0.09, 0.32)],
         lambda: hit_effect("#ff9a1f", sparks=16, spark_size=(0.12, 0.2), flash_size=(1.1, 1.3))),
    gun("smg", "SMG", "shotSmg", -0.03, 15, smg, 65,
         lambda: [slug("bullet_yellow", 0.06, 0.22)],
         lambda: hit_effect("#ffe46a", sparks=9, spark_size=(0.08, 0.14), flash_size=(0.7, 0.85))),
    gun("shotgun", "Shotgun", "shotShotgun", -0.11, 8, shotgun, 50, pellets,
         lambda: hit_effect("#ffb347", sparks=24, spark_speed=(3.0, 7.0), flash_size=(1.3, 1.5))),
    gun("rifle", "Rifle", "shotRifle", -0.06, 11, rifle, 75,
         lambda: [slug("bullet_yellow", 0.065, 0.5)],
         lambda: hit_effect("#ffb020", sparks=14, flash_size=(1.0, 1.2))),
    gun("sniper", "Sniper", "shotSniper", -0.12, 8, sniper, 90,
         lambda: bolt("stickman_bullet", 0.045, 0.9),
         lambda: hit_effect("#6fe6ff", sparks=18, spark_speed=(4.0, 8.0), flash_size=(1.2, 1.4))),
    gun("minigun", "Minigun", "shotMinigun", -0.03, 15, minigun, 70,
         lambda: [slug("bullet_yellow", 0.06, 0.34)],
         lambda: hit_effect("#ffd84a", sparks=9, spark_size=(0.08, 0.14), flash_size=(0.7, 0.85))),
    gun("laser", "Laser", "shotLaser", -0.03, 14, laser, 80,
         lambda: bolt("stickman_bullet", 0.06, 1.0),
         lambda: hit_effect("#52d6ff", sparks=14, dust=False, flash_size=(1.1, 1.3),
                            extra=[burst("Ring", "#b8f0ff", count=12, life=(0.2, 0.28), speed=(4.0, 4.5),
                                         size=(0.12, 0.16), gravity=0, drag=5)])),
    gun("rocket", "Rocket Launcher", "shotRocket", -0.12, 8, rocket_launcher, 40, rocket, explosion),
]


# The models are drawn at this size under the camera's gun holder: big enough to read at the bottom of a
# phone screen, small enough to leave the road in view.
MODEL_SCALE = 1.3


def gun_template(g):
    parts, muzzle_z = g["model"]()
    s = MODEL_SCALE
    return obj("Gun " + g["name"], layer="Player", comps=[
        comp("Shooter", {"debugDraw": False, "isRecoil": True, "recoilZ": g["recoilZ"],
                         "returnSpeed": g["returnSpeed"], "barrel": ref("muzzle"), "shootSfx": g["clip"]}),
    ], children=[obj("Model", scale=(s, s, s), children=parts), obj("Muzzle", id="muzzle", pos=(0, 0, muzzle_z * s))])


def bullet_template(g):
    return player_bullet(g["name"], g["key"], g["velocity"], g["bullet"]())


def impact_template(g):
    return impact("Impact " + g["name"], g["impact"]())


def stickman_bullet(damage=1, size=0.12):
    """Fired by the squad: hits by trigger contact and carries its own hit effect. A bigger number's
    bullet deals more and is a little bigger."""
    hit = burst("Hit", "#78dcff", count=8, life=(0.15, 0.3), speed=(1.5, 3.5), size=(0.05, 0.1),
                play_on_enable=False)
    hit["id"] = "hit"
    return obj("Stickman Bullet", layer="Bullet", comps=[
        comp("Projectile", {"_stickmanBullet": True, "velocity": 40, "lifeTime": 2, "damage": damage,
                            "impactEffect": ref("hit")}),
        comp("SphereCollider", {"radius": max(0.08, size * 0.66), "isTrigger": True}),
    ], children=[part("Ball", "sphere", "stickman_bullet", (0, 0, 0), (size, size, size * 1.8)), hit])


def gun_records():
    """The controller's `guns` list."""
    return [{"Id": i, "Name": g["name"], "Template": {"template": "gun_" + g["key"]},
             "Bullet": {"template": "bullet_" + g["key"]}} for i, g in enumerate(GUNS)]


def gun_template_makers():
    """Template name -> builder, for the template files."""
    makers = {}
    for g in GUNS:
        makers["gun_" + g["key"]] = (lambda g=g: gun_template(g))
        makers["bullet_" + g["key"]] = (lambda g=g: bullet_template(g))
        makers["impact_" + g["key"]] = (lambda g=g: impact_template(g))
    return makers


# ---- icons ---------------------------------------------------------------------------------------
# A gun's shop icon is its model seen from the side, muzzle to the right: every part becomes a flat
# interface shape in its material's colour, so each case shows its own gun.

MATERIAL_COLOURS = {
    "gun_dark": "#2a2c34", "grinder_metal": "#a0a6b4", "chest_wood": "#aa6830", "gold": "#ffcc32",
    "captive_grey": "#bec0c8", "squad_blue": "#348cff", "helicopter": "#56965c", "enemy_red": "#ec3a34",
    "stickman_bullet": "#78dcff", "white": "#f4f6fa", "hex_block": "#ff9e28", "glass": "#bfe8ffb0",
    "bullet_yellow": "#ffd63c",
}


def _euler_matrix(rx, ry, rz):
    """Rotation matrix of euler degrees applied z, then x, then y (+x pitches +z down toward -y)."""
    cx, sx = math.cos(math.radians(rx)), math.sin(math.radians(rx))
    cy, sy = math.cos(math.radians(ry)), math.sin(math.radians(ry))
    cz, sz = math.cos(math.radians(rz)), math.sin(math.radians(rz))
    rot_x = [[1, 0, 0], [0, cx, -sx], [0, sx, cx]]
    rot_y = [[cy, 0, sy], [0, 1, 0], [-sy, 0, cy]]
    rot_z = [[cz, -sz, 0], [sz, cz, 0], [0, 0, 1]]

    def mul(a, b):
        return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]
    return mul(rot_y, mul(rot_x, rot_z))


def _side_shapes(entries, offset=(0, 0, 0)):
    """(mesh, material, centre (z, y), size (w, h), turn in degrees) for every part, in drawing order."""
    shapes = []
    for e in entries:
        pos = e.get("position", [0, 0, 0])
        at = [offset[i] + pos[i] for i in range(3)]
        renderer = next((c for c in e.get("components", []) if c["type"] == "MeshRenderer"), None)
        if renderer:
            size = e.get("scale", [1, 1, 1])
            rx, ry, rz = e.get("rotation", [0, 0, 0])
            centre = (at[2], at[1])
            if ry == 0 and rz == 0:
                # Turned about x only: the side view is the part's own y-z rectangle, turned.
                shapes.append((renderer["fields"]["mesh"], renderer["fields"]["material"], centre,
                               (size[2], size[1]), -rx))
            else:
                m = _euler_matrix(rx, ry, rz)
                half = [size[i] / 2 for i in range(3)]
                zs, ys = [], []
                for corner in range(8):
                    local = [half[i] * (1 if corner >> i & 1 else -1) for i in range(3)]
                    zs.append(sum(m[2][k] * local[k] for k in range(3)))
                    ys.append(sum(m[1][k] * local[k] for k in range(3)))
                shapes.append((renderer["fields"]["mesh"], renderer["fields"]["material"], centre,
                               (max(zs) - min(zs), max(ys) - min(ys)), 0))
        shapes += _side_shapes(e.get("children", []), at)
    return shapes


def gun_icon(g, box=(200, 100)):
    """Interface elements drawing gun `g` from the side, fitted into `box` reference units."""
    parts, _ = g["model"]()
    shapes = _side_shapes(parts)
    lo_x = min(c[0] - max(s) / 2 for _, _, c, s, _ in shapes)
    hi_x = max(c[0] + max(s) / 2 for _, _, c, s, _ in shapes)
    lo_y = min(c[1] - max(s) / 2 for _, _, c, s, _ in shapes)
    hi_y = max(c[1] + max(s) / 2 for _, _, c, s, _ in shapes)
    k = min(box[0] / (hi_x - lo_x), box[1] / (hi_y - lo_y))
    mid = ((lo_x + hi_x) / 2, (lo_y + hi_y) / 2)
    kids = []
    for n, (mesh_name, material, c, s, turn) in enumerate(shapes):
        w, h = max(s[0] * k, 2), max(s[1] * k, 2)
        sprite = "circle" if mesh_name == "sphere" else None
        if sprite:
            w = h = max(w, h)
        kids.append(ui("Piece %d" % n, (w, h), ((c[0] - mid[0]) * k, (c[1] - mid[1]) * k),
                       rot=(0, 0, turn) if turn else None,
                       comps=[image(sprite, MATERIAL_COLOURS.get(material, "#888888"), touch=False)]))
    return kids
