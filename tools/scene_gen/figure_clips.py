"""The figures' clips (config/figure_clips.json): for each clip whether it loops, the animator state
names it answers to, and keys of its pose channels, unarmed and where an armed figure differs.

The clips are written here as a few sines and eases over normalised time, tuned to read at phone
size, and sampled into keys with their slopes (cubic Hermite curves); a kink gets a key with a
slope on each side, a jump two keys at the same time. Keys are added until every channel keeps
within TOLERANCE of the formula everywhere, which `figure_clips()` checks before writing."""

import math

CHANNELS = ["lift", "lean", "fall", "twist", "headPitch", "legSwingL", "legSwingR", "kneeL", "kneeR", "legSpread",
            "armSwingL", "armSwingR", "armRaiseL", "armRaiseR", "elbowL", "elbowR"]
# Largest gap allowed between a curve and its formula: degrees for angles, units for the lift.
TOLERANCE = {"degrees": 0.25, "lift": 0.001}


def smooth(a, b, x):
    t = min(max((x - a) / (b - a), 0.0), 1.0)
    return t * t * (3 - 2 * t)


def hold_gun(p, bob):
    p["armSwingR"] = 84 + bob  # gun arm straight ahead
    p["armRaiseR"] = 6
    p["elbowR"] = 6
    p["armSwingL"] = 70 + bob  # support hand under the gun
    p["armRaiseL"] = -22
    p["elbowL"] = 38


def run_cycle(p, t, armed, stride, lean):
    a = 2 * math.pi * t
    s, c = math.sin(a), math.cos(a)
    p["legSwingL"], p["legSwingR"] = stride * s, -stride * s
    p["kneeL"], p["kneeR"] = 12 + 58 * max(0.0, c), 12 + 58 * max(0.0, -c)
    p["lift"] = 0.035 * abs(s)
    p["lean"] = lean
    if armed:
        hold_gun(p, 3 * s)
    else:
        p["armSwingL"], p["armSwingR"] = -stride * 0.9 * s, stride * 0.9 * s
        p["armRaiseL"] = p["armRaiseR"] = 8
        p["elbowL"] = p["elbowR"] = 75


def both(p, name, v):
    p[name + "L"] = p[name + "R"] = v


def idle(p, t, armed):
    a = 2 * math.pi * t
    p["lift"] = 0.006 * math.sin(a)
    p["lean"] = 2
    both(p, "knee", 4)
    if armed:
        hold_gun(p, 2 * math.sin(a))
    else:
        both(p, "armRaise", 10 + 3 * math.sin(a))
        both(p, "elbow", 12)


def hit(p, t, armed):
    k = math.sin(math.pi * t)  # thrown back and recovering
    p["lean"], p["headPitch"], p["twist"] = -24 * k, -28 * k, 12 * k
    both(p, "armRaise", 10 + 30 * k)
    both(p, "armSwing", -15 * k)
    both(p, "elbow", 25)
    both(p, "knee", 12 * k)


def death(p, t, armed):
    s = smooth(0.0, 0.6, t)  # topples onto its back
    p["fall"], p["lift"], p["headPitch"] = 90 * s, 0.07 * s, -15 * s
    both(p, "armRaise", 10 + 60 * s)
    both(p, "armSwing", 20 * s)
    p["legSpread"] = 10 * s
    p["kneeL"], p["kneeR"] = 25 * (1 - s), 10 * (1 - s)


def head_shot(p, t, armed):
    s = smooth(0.0, 0.3, t)  # snapped back, faster and limper than a death
    p["fall"], p["lift"] = 90 * s, 0.07 * s
    p["headPitch"] = -55 * smooth(0.0, 0.12, t)
    p["twist"] = 20 * s
    both(p, "armRaise", 10 + 140 * s)
    both(p, "elbow", 20 * s)
    p["legSpread"] = 14 * s


def victory(p, t, armed):
    a = 2 * math.pi * t
    s = abs(math.sin(a))  # hops with both arms up
    p["lift"] = 0.11 * s
    both(p, "armRaise", 160 + 14 * math.sin(2 * a))
    both(p, "elbow", 18)
    p["legSpread"] = 8
    both(p, "knee", 24 * (1 - s))


def jump(p, t, armed):
    if t < 0.25:  # crouch
        c = smooth(0.0, 0.25, t)
        both(p, "knee", 70 * c)
        both(p, "legSwing", 35 * c)
        p["lean"], p["lift"] = 22 * c, -0.07 * c
        both(p, "armSwing", -30 * c)
    elif t < 0.8:  # leap with arms up and knees tucked
        f = (t - 0.25) / 0.55
        p["lift"] = 0.6 * math.sin(math.pi * f)
        both(p, "knee", 75)
        both(p, "legSwing", 45)
        both(p, "armRaise", 150)
        p["lean"] = 8
    else:  # land
        s = smooth(0.8, 1.0, t)
        both(p, "knee", 45 * (1 - s))
        both(p, "legSwing", 25 * (1 - s))
        both(p, "armRaise", 150 * (1 - s) + 10 * s)


def finish(p, t, armed):
    p["legSpread"] = 12
    both(p, "knee", 8)
    p["lift"] = 0.005 * math.sin(2 * math.pi * t)
    if armed:
        hold_gun(p, 14)  # gun raised, ready
    else:
        both(p, "armRaise", 42)  # hands on hips
        both(p, "elbow", 115)
        both(p, "armSwing", -12)


# name, loops, the formula, where it has a kink, where it jumps, and the animator state names
# (matched without regard to case or separators) that play it besides its own name.
CLIPS = [
    ("idle", True, idle, [], [], ["stand"]),
    ("run", True, lambda p, t, armed: run_cycle(p, t, armed, 38, 12), [0.25, 0.5, 0.75], [], ["running"]),
    ("joinRun", True, lambda p, t, armed: run_cycle(p, t, armed, 48, 18), [0.25, 0.5, 0.75], [], ["runningToGroup"]),
    ("hit", False, hit, [], [], ["getHit", "hitReaction"]),
    ("death", False, death, [0.6], [], ["dead", "die"]),
    ("headShot", False, head_shot, [0.12, 0.3], [], []),
    ("victory", True, victory, [0.5], [], ["enemyVictory", "dance"]),
    ("jump", False, jump, [], [0.25, 0.8], ["jumping"]),
    ("finish", True, finish, [], [], ["finishPath", "finishStance"]),
]


def sample(formula, t, armed):
    p = dict.fromkeys(CHANNELS, 0.0)
    formula(p, t, armed)
    return p


def slope(f, t, side):
    """One-sided slope of f at t, from the side given (-1: before, 1: after)."""
    e = 1e-5
    a, b, c = f(t + side * 1e-9), f(t + side * e), f(t + side * 2 * e)
    return side * (-3 * a + 4 * b - c) / (2 * e)


def hermite(keys, t):
    for i in range(len(keys) - 1):
        (t0, v0, _, out0), (t1, v1, in1, _) = keys[i], keys[i + 1]
        if t0 <= t <= t1 and t1 > t0 and (t < t1 or i == len(keys) - 2 or keys[i + 2][0] > t1):
            h = t1 - t0
            s = (t - t0) / h
            return ((2 * s ** 3 - 3 * s ** 2 + 1) * v0 + (s ** 3 - 2 * s ** 2 + s) * h * out0 +
                    (-2 * s ** 3 + 3 * s ** 2) * v1 + (s ** 3 - s ** 2) * h * in1)
    return keys[-1][1]


def rounded(x):
    x = round(x, 4)
    return int(x) if x == int(x) else x


def curve(f, kinks, jumps, tolerance):
    """A channel as a number when it never changes, else keys [time, value, slope in, slope out]."""
    for n in (4, 8, 16, 24, 32, 48, 64):
        times = sorted(set([i / n for i in range(n + 1)] + kinks + jumps))
        keys = []
        for t in times:
            if t in jumps:
                keys.append([t, f(t - 1e-9), slope(f, t, -1), 0.0])
                keys.append([t, f(t), 0.0, slope(f, t, 1)])
            else:
                din = slope(f, t, -1) if t > 0 else slope(f, t, 1)
                dout = slope(f, t, 1) if t < 1 else din
                keys.append([t, f(t), din, dout])
        keys = [[rounded(x) for x in k] for k in keys]
        values = [k[1] for k in keys]
        if max(values) == min(values) and all(k[2] == 0 and k[3] == 0 for k in keys):
            return values[0]
        worst = max(abs(hermite(keys, i / 2000) - f(i / 2000)) for i in range(2001))
        if worst <= tolerance:
            return keys
    raise ValueError("a figure clip channel does not fit its keys within %g" % tolerance)


def channels(formula, kinks, jumps, armed, only=None):
    out = {}
    for name in CHANNELS:
        f = lambda t, name=name: sample(formula, min(max(t, 0.0), 1.0), armed)[name]
        c = curve(f, kinks, jumps, TOLERANCE["lift" if name == "lift" else "degrees"])
        if (only is None and c != 0) or (only is not None and c != only.get(name, 0)):
            out[name] = c
    return out


def figure_clips():
    clips = []
    for name, loops, formula, kinks, jumps, aliases in CLIPS:
        pose = channels(formula, kinks, jumps, False)
        entry = {"clip": name, "loops": loops, "aliases": aliases, "pose": pose}
        armed = channels(formula, kinks, jumps, True, pose)
        if armed:
            entry["armed"] = armed
        clips.append(entry)
    return {"note": "Written by tools/scene_gen (figure_clips.py). Angles in degrees, the lift in units; each "
                    "curve's keys are [time, value, slope in, slope out] over the clip's normalised time.",
            "clips": clips}
