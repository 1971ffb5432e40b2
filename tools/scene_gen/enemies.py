"""The enemy template, and the spawner each stage places beyond the end of its squad's path."""

from builders import comp, obj, ref, vec
from guns import burst

# Triggers the enemy code fires, and the states behind them (state names the figure renderer poses).
# The hit reaction holds the enemy still through its hook and always leads back to the run; the
# triggers set on every physics step ("idle", "enemyVictory") lead to states that never restart.
ENEMY_STATES = [
    {"name": "run", "length": 0.55, "loop": True},
    {"name": "hit", "length": 0.35, "hooks": ["EnemyAnimationEvents"]},
    {"name": "idle", "length": 1.4, "loop": True},
    {"name": "victory", "length": 1.0, "loop": True},
    {"name": "death", "length": 0.9},
    {"name": "headShot", "length": 0.7},
]
ENEMY_TRANSITIONS = [
    {"fromAnyState": True, "to": "death", "trigger": "death"},
    {"fromAnyState": True, "to": "headShot", "trigger": "headShot"},
    {"from": "run", "to": "hit", "trigger": "getHit"},
    {"from": "idle", "to": "hit", "trigger": "getHit"},
    {"from": "hit", "to": "hit", "trigger": "getHit"},
    {"from": "hit", "to": "run", "exitTime": 1},
    {"from": "run", "to": "idle", "trigger": "idle"},
    {"from": "run", "to": "victory", "trigger": "enemyVictory"},
    {"from": "idle", "to": "victory", "trigger": "enemyVictory"},
    {"from": "hit", "to": "victory", "trigger": "enemyVictory"},
]

BODY_CENTER = (0, 0.45, 0)   # the figure stands about one unit tall
HEAD_CENTER = (0, 0.9, 0)
HEALTH_BAR = (0, 1.3, 0)     # just over the head


def with_sound(effect, clip, volume=1.0):
    """The effect object with an audio source that plays `clip` when the controller plays the effect."""
    effect["components"].append(comp("AudioSource", {"clip": clip, "volume": volume}))
    return effect


def health_bar():
    """Hidden until the first wound; the controller fills it with the share of health left."""
    return obj("Health Bar", id="healthBarObject", active=False, pos=HEALTH_BAR, comps=[
        comp("WorldText", {"bar": True, "barSize": vec(100, 16), "fontSize": 48, "color": "#7cf05a",
                           "barBackColor": "#1a0d0dc0", "referenceDistance": 8, "minScale": 0.8},
             id="healthBar")])


def enemy():
    """Root: controller, animator, body collider ("Enemy"); child 0 the head collider ("headShot")."""
    head_shot = burst("Head Shot", "#ff3b30", count=14, life=(0.25, 0.45), speed=(2.0, 4.0), size=(0.06, 0.12),
                      gravity=1.6, play_on_enable=False, end_colour="#7a0f0a")
    head_shot["id"] = "headShotPs"
    head_shot["position"] = vec(*HEAD_CENTER)
    with_sound(head_shot, "headShot")
    # A kill by health lands as hard as a head shot: a burst of the body's colour and a crunch.
    kill = burst("Kill", "#ff5040", count=18, life=(0.3, 0.55), speed=(2.0, 4.5), size=(0.09, 0.16), gravity=1.4,
                 play_on_enable=False, end_colour="#5a0c08", palette=["#ffffff", "#ff8a70", "#ff3b30"])
    kill["id"] = "killPs"
    kill["position"] = vec(*BODY_CENTER)
    with_sound(kill, "enemyDown")
    # One effect: the controller plays it, and effects do not play their children.
    blast = burst("Explosion", "#ffd23c", count=26, life=(0.3, 0.6), speed=(2.0, 5.0), size=(0.3, 0.6), gravity=0.3,
                  drag=3, grow=(0.8, 1.8), palette=["#ffffff", "#ffe08a", "#ff9a1f", "#ff5a1f"],
                  end_colour="#5a5a62", play_on_enable=False)
    blast["id"] = "explodePs"
    blast["position"] = vec(*BODY_CENTER)
    with_sound(blast, "explosion", 0.7)
    controller = comp("EnemyController", {
        "_headShotPs": ref("headShotPs"),
        "_animator": ref("enemyAnimator"),
        "health": 9,
        "_moveSpeed": 3.5,
        "_obstaclesLayer": ["Obstacle"],
        "_stickmanLayer": ["Stickman"],
        "_barrelRollingLayer": ["KillZone"],
        "_renderer": ref("enemyBody"),
        "_collider": ref("enemyCollider"),
        "_headShotCollider": ref("headCollider"),
        "_deathMaterial": "enemy_dead",
        "_explodePs": ref("explodePs"),
        "_healthBar": ref("healthBar"),
        "_killPs": ref("killPs"),
    })
    return obj("Enemy", tag="Enemy", layer="Enemy", comps=[
        controller,
        comp("Animator", {"states": ENEMY_STATES, "transitions": ENEMY_TRANSITIONS, "defaultState": "run"},
             id="enemyAnimator"),
        comp("CapsuleCollider", {"center": vec(*BODY_CENTER), "radius": 0.2, "height": 0.9}, id="enemyCollider"),
    ], children=[
        obj("Head", tag="headShot", layer="Enemy", pos=HEAD_CENTER,
            comps=[comp("SphereCollider", {"radius": 0.15}, id="headCollider")]),
        obj("Body", comps=[comp("FigureRenderer", {"kind": "enemy", "hasGun": False, "material": "enemy_red",
                                                   "blobShadow": True}, id="enemyBody")]),
        head_shot,
        blast,
        kill,
        health_bar(),
    ])


def enemy_template_makers():
    return {"enemy": enemy}


def spawner_depth(length, duration, bonus=0.75):
    """How far down the road the enemies start, for a path of `length` run in `duration` seconds.

    An enemy released at t from depth D at speed S + b meets the squad (speed S) at time
    (D + (S + b)·t) / (2S + b). One second of the squad's run beyond the path end lets the last
    enemies, released just before duration - 1, meet it about half a second before it stops.
    """
    speed = length / (duration - 1)
    last = duration - 1
    depth = length + speed
    meet = (depth + (speed + bonus) * last) / (2 * speed + bonus)
    if meet >= duration:
        raise ValueError("the last enemy would meet the squad after the path end (%.1f s)" % meet)
    return round(depth, 2)


def spawner(length, duration, controller_id):
    """Tagged "enemyCreator", axes aligned with the world's: the enemies become its children."""
    return obj("Enemy Creator", tag="enemyCreator", pos=(0, 0, spawner_depth(length, duration)), comps=[
        comp("EnemyCreator", {"enemyNumber": 45, "enemyHealth": 9, "enemy": {"template": "enemy"},
                              "_gameController": ref(controller_id)}),
    ])
