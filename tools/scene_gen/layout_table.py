"""What the twenty obstacle layouts place along their roads: one row of numbers and one line of beats each.

A layout is a line of beats, evenly spread from just after the start line to just before the path end, so
something worth shooting comes into view every few seconds. Each beat is one token or two joined by "+"
(two things side by side: the player has time for one of them). A token is SIDE:THING:

    SIDE   L or R: the left or right half of the road (a captive joins the row on its block's side)
    hN     a hex block holding a captive numbered N (a power of two)
    h=     a hex block whose captive merges: numbered like the member it will stand beside when the blocks
           before it were shot in order (the outermost on its side, or the leader when that side is empty)
    B      a rolling barrel: a kill zone for enemies for a moment when it bursts
    G      a rolling grinder that stays where it opens; S one that slides across the road once open
    C      a treasure chest
    W      a gun block (scenery: a spinning gun on its stand, nothing to shoot)

Tuning, per layout (the row of numbers in PLANS):
    reach      how far from the squad's line the hex blocks stand (x); nearer is easier to hit
    hex        (shots for a captive numbered 1, extra shots per doubling of the captive): harder = more;
               shots are rounded, so with 0.5 per doubling a base of 1.5 to 1.9 gives the same blocks and
               2.0 to 2.4 adds one shot to every other captive
    barrel     shots that burst a barrel
    grinder    shots that open a grinder
    chest      hits that open a chest
Harder: fewer or smaller captives (a narrower row, fewer late joiners), fewer barrels and grinders. Easier:
the reverse. Unopened blocks and barrels also stop enemies, so more shots per block is not always harder.
The beats stay evenly spread whatever their number, so adding or removing a beat changes the pace a little.
"""

from collections import namedtuple

from enemies import spawner_depth
from measures import STAGES, stage_of_layout

Plan = namedtuple("Plan", "reach hex barrel grinder chest slide beats")

# The first beat stands this far past the squad's start, the last this far before its path end.
FIRST_BEAT_Z = 12.0
LAST_BEAT_MARGIN = 8.0
# The longest a player should wait between two things worth shooting, in seconds of the squad's run.
MAX_GAP_SECONDS = 4.0
# Barrels and grinders stand at least this far beyond where the first enemy meets the squad.
KILL_ZONE_LEAD = 4.0

# Where things other than hex blocks stand across the road, by kind (|x|). The squad runs along x = 0;
# everything solid keeps clear of it and stays on the road (the content checker holds both).
SIDE_X = {"B": 1.8, "G": 1.85, "S": 1.85, "C": 1.9, "W": 2.4}

def grow(doublings):
    """Captives that double the leader one after another: each stands beside it while its side is empty."""
    return ["RL"[k % 2] + ":h=" for k in range(doublings)]


def stair(numbers):
    """A staircase on both sides of the leader, biggest first: each side falls outward, so a captive fed to
    its outer end merges in a chain toward the leader."""
    return [side + ":h%d" % n for n in numbers for side in "RL"]


def line(*parts):
    return " ".join(t for p in parts for t in (p.split() if isinstance(p, str) else p))


PLANS = {
    # The leader doubles up to 32 first, then staircases fill both sides: a wide row shoots across every
    # lane. Barrels and grinders stand in the second half of every road, where the enemies run while the
    # squad is still short of them.
    1: Plan(1.1, (1.5, 0.5), 1, 2, 3, 1.2,
            line(grow(4), stair([16, 8]), "R:h4+L:C L:h4+R:B R:C+L:W L:C+R:W R:h2+L:B L:h2+R:C L:G+R:C R:B+L:C L:C+R:G R:B+L:C")),
    2: Plan(1.1, (1.2, 0.4), 1, 2, 3, 1.5,
            line(grow(5), stair([32, 16, 8]), "L:h4+R:C R:h4+L:B R:B+L:G L:h2+R:B R:h2+L:B L:B+R:W R:G+L:B R:B+L:C L:B+R:G L:B+R:B")),
    3: Plan(1.1, (1.0, 0.4), 1, 2, 3, 1.5,
            line(grow(5), stair([32, 16, 8]), "R:h4+L:W L:h4+R:B L:B+R:G R:h2+L:B L:h2+R:C R:B+L:B L:G+R:B L:B+R:C R:B+L:G L:C+R:B")),
    # Stage 3: more enemies; the leader reaches 64 and a chain feed late on makes 128.
    4: Plan(1.2, (1.2, 0.5), 1, 2, 4, 2.0,
            line(grow(5), stair([32, 16, 8]), "R:h4+L:C L:h4+R:B R:B+L:G L:h2+R:B R:h2+L:S L:B+R:C R:G+L:B L:B+R:B R:h=+L:W L:G+R:B R:B+L:S")),
    5: Plan(1.2, (1.2, 0.5), 1, 2, 5, 1.5,
            line(grow(5), stair([32, 16, 8]), "L:h4+R:W R:h4+L:B L:B+R:G R:h2+L:B L:h2+R:S R:B+L:C L:G+R:B R:B+L:B L:h=+R:C R:G+L:B L:B+R:S")),
    6: Plan(1.3, (1.2, 0.5), 2, 2, 5, 1.8,
            line(grow(5), stair([32, 16, 8]), "R:h4+L:C L:h4+R:B R:B+L:S L:h2+R:B R:h2+L:G L:B+R:C R:S+L:B L:B+R:B R:h=+L:W L:G+R:B R:B+L:C")),
    # The long road: the leader reaches 128, chain feeds make 256.
    7: Plan(1.3, (1.3, 0.5), 2, 2, 5, 1.5,
            line(grow(6), stair([64, 32, 16, 8]), "R:h4+L:C L:h4+R:B R:B+L:G L:h2+R:B R:h2+L:S L:B+R:C R:G+L:B L:B+R:B R:h=+L:C L:G+R:B R:B+L:S L:h=+R:B")),
    8: Plan(1.4, (1.5, 0.5), 2, 3, 6, 2.0,
            line(grow(6), stair([64, 32, 16, 8]), "L:h4+R:W R:h4+L:B L:B+R:G R:h2+L:B L:h2+R:S R:B+L:C L:G+R:B R:B+L:B L:h=+R:C R:G+L:B L:B+R:S R:h=+L:B")),
    9: Plan(1.4, (1.4, 0.5), 2, 3, 6, 2.0,
            line(grow(6), stair([64, 32, 16, 8]), "R:h4+L:C L:h4+R:B R:B+L:S L:h2+R:B R:h2+L:G L:B+R:C R:S+L:B L:B+R:B R:h=+L:W L:G+R:B R:B+L:C L:h=+R:B")),
    # From level 10 the leader reaches 256 and chain feeds make 512, and captives joining the row's ends
    # meet the last and toughest enemies. From 12 on the layouts differ only a little: a career's upgrades
    # keep pace with the enemies, and near-equal layouts keep its win rate from swinging from level to level.
    # 12 bursts its barrels with one shot; most later ones take a shot more on every other captive (hex 2.0),
    # since the upgrades bought on the way would otherwise make each equal layout easier than the last.
    10: Plan(1.3, (1.3, 0.5), 1, 3, 7, 2.0,
             line(grow(7), stair([128, 64, 32, 16]), "L:h8+R:C R:h8+L:B L:B+R:G R:h4+L:B L:h4+R:S R:B+L:W L:G+R:B R:B+L:C L:h=+R:B R:G+L:B L:B+R:S R:h=+L:C L:h64+R:h64 R:h32+L:h32 L:h16+R:h16 R:h8+L:h8")),
    11: Plan(1.2, (1.3, 0.5), 2, 2, 7, 2.5,
             line(grow(7), stair([128, 64, 32, 16]), "R:h8+L:W L:h8+R:B R:B+L:G L:h4+R:B R:h4+L:S L:B+R:C R:G+L:B L:B+R:W R:h=+L:B L:G+R:B R:B+L:S L:h=+R:C L:h64+R:h64 R:h32+L:h32 L:h16+R:h16")),
    12: Plan(1.5, (1.8, 0.5), 1, 3, 8, 3.0,
             line(grow(7), stair([128, 64, 32, 16]), "L:h8+R:C R:h8+L:B L:B+R:S R:h4+L:B L:h4+R:G R:B+L:C L:S+R:B R:B+L:W L:h=+R:B R:G+L:B L:B+R:C R:h=+L:B L:h64+R:h16")),
    13: Plan(1.5, (2.0, 0.5), 2, 3, 8, 3.0,
             line(grow(7), stair([128, 64, 32, 16]), "R:h8+L:C L:h8+R:B R:B+L:G L:h4+R:B R:h4+L:S L:B+R:W R:G+L:B L:B+R:C R:h=+L:B L:S+R:B R:B+L:C L:h=+R:W L:h64+R:h8")),
    14: Plan(1.5, (1.8, 0.5), 2, 3, 8, 3.0,
             line(grow(7), stair([128, 64, 32, 16]), "L:h8+R:W R:h8+L:B L:B+R:S R:h4+L:B L:h4+R:G R:B+L:C L:G+R:B R:B+L:B L:h=+R:C R:S+L:B L:B+R:W R:h=+L:C L:h64+R:h16")),
    15: Plan(1.5, (1.8, 0.5), 2, 3, 8, 3.0,
             line(grow(7), stair([128, 64, 32, 16]), "R:h8+L:C L:h8+R:B R:B+L:G L:h4+R:B R:h4+L:S L:B+R:W R:G+L:B L:B+R:C R:h=+L:B L:S+R:B R:B+L:C L:h=+R:B L:h64+R:h16")),
    16: Plan(1.5, (2.0, 0.5), 3, 3, 8, 3.0,
             line(grow(7), stair([128, 64, 32, 16]), "L:h8+R:W R:h8+L:B L:B+R:S R:h4+L:B L:h4+R:G R:B+L:C L:G+R:B R:B+L:W L:h=+R:B R:S+L:B L:B+R:C R:h=+L:B L:h64+R:h32")),
    17: Plan(1.5, (2.0, 0.5), 2, 3, 8, 3.0,
             line(grow(7), stair([128, 64, 32, 16]), "R:h8+L:C L:h8+R:B R:B+L:S L:h4+R:B R:h4+L:G L:B+R:W R:S+L:B L:B+R:C R:h=+L:B L:G+R:B R:B+L:W L:h=+R:C L:h64+R:h16")),
    18: Plan(1.5, (1.8, 0.5), 2, 3, 8, 3.0,
             line(grow(7), stair([128, 64, 32, 16]), "L:h8+R:C R:h8+L:B L:B+R:G R:h4+L:B L:h4+R:S R:B+L:C L:S+R:B R:B+L:B L:h=+R:W R:G+L:B L:B+R:C R:h=+L:B L:h64+R:h16")),
    19: Plan(1.5, (2.0, 0.5), 2, 3, 8, 3.0,
             line(grow(7), stair([128, 64, 32, 16]), "R:h8+L:W L:h8+R:B R:B+L:S L:h4+R:B R:h4+L:G L:B+R:C R:G+L:B L:B+R:W R:h=+L:C L:S+R:B R:B+L:B L:h=+R:C L:h64+R:h16")),
    20: Plan(1.5, (2.0, 0.5), 2, 3, 8, 3.0,
             line(grow(7), stair([128, 64, 32, 16]), "L:h8+R:C R:h8+L:B L:B+R:G R:h4+L:B L:h4+R:S R:B+L:W L:S+R:B R:B+L:C L:h=+R:B R:G+L:B L:B+R:W R:h=+L:C L:h64+R:h16")),
}

LEADER = 2  # every squad starts with a leader numbered 2

Row = namedtuple("Row", "kind x z value shots")  # value: a captive's number, a grinder's slide speed


def shots_for_captive(plan, number):
    """Bigger captives take more shots: the plan's base plus its extra per doubling, rounded half up."""
    base, per_doubling = plan.hex
    return max(1, int(base + per_doubling * (number.bit_length() - 1) + 0.5))


def _token_row(plan, token, z, where, row):
    side, _, thing = token.partition(":")
    if side not in ("L", "R") or not thing:
        raise ValueError("%s: token %r is not SIDE:THING" % (where, token))
    sign = -1.0 if side == "L" else 1.0
    kind = thing[0]
    if kind == "h":
        number = _beside(row, sign > 0) if thing == "h=" else int(thing[1:])
        if number < 1 or number & (number - 1):
            raise ValueError("%s: captive %d is not a power of two" % (where, number))
        return Row("hex", sign * plan.reach, z, number, shots_for_captive(plan, number))
    if len(thing) != 1 or kind not in SIDE_X:
        raise ValueError("%s: unknown thing %r" % (where, thing))
    x = sign * SIDE_X[kind]
    if kind == "B":
        return Row("barrel", x, z, None, plan.barrel)
    if kind in "GS":
        return Row("grinder", x, z, plan.slide if kind == "S" else 0.0, plan.grinder)
    if kind == "C":
        return Row("chest", x, z, None, plan.chest)
    return Row("gun", x, z, None, None)


def _beside(row, right):
    """The number a joiner on that side would stand beside: the outermost member there, or the leader."""
    step = 1 if right else -1
    return row[max((s for s in row if s * step >= 0), key=lambda s: s * step)]


def beat_zs(i, count):
    """Where layout i's beats stand: evenly from the first beat to the last, in units along the road."""
    last = STAGES[stage_of_layout(i)]["length"] - LAST_BEAT_MARGIN
    if count == 1:
        return [FIRST_BEAT_Z]
    step = (last - FIRST_BEAT_Z) / (count - 1)
    return [round(FIRST_BEAT_Z + k * step, 2) for k in range(count)]


def rows(i):
    """Layout i's rows in the order the squad meets them."""
    plan = PLANS[i]
    beats = plan.beats.split()
    out = []
    row = {0: LEADER}  # the squad's row as the captives before this one left it
    for k, (beat, z) in enumerate(zip(beats, beat_zs(i, len(beats)))):
        for token in beat.split("+"):
            r = _token_row(plan, token, z, "layout %d beat %d" % (i, k + 1), row)
            if r.kind == "hex":
                join(row, r.value, r.x >= 0)
            out.append(r)
    return out


def squad_speed(i):
    stage = STAGES[stage_of_layout(i)]
    return stage["length"] / stage["duration"]


def longest_wait(i):
    """The longest run, in seconds, between two beats with something to shoot. The first beat is in view
    from the start line."""
    zs = sorted({r.z for r in rows(i) if r.kind != "gun"})
    gaps = [b - a for a, b in zip(zs, zs[1:])]
    return max(gaps) / squad_speed(i)


def first_meeting_z(i, bonus=0.75):
    """Where the first enemy, released from the spawner as the run starts, meets the squad on layout i's road.
    A barrel or grinder short of it is passed before any enemy gets there."""
    stage = STAGES[stage_of_layout(i)]
    speed = stage["length"] / (stage["duration"] - 1)
    return speed * spawner_depth(stage["length"], stage["duration"]) / (2 * speed + bonus)


def join(row, number, right, made=None):
    """A captive numbered `number` joins the row ({slot: number}) on its side, as the squad does it.

    It takes the first free slot beyond the outermost member on its side, steps inward over empty slots
    and merges with an equal inner neighbour; the merged stickman is tested again, so merges chain toward
    the centre. The numbers the merges make are appended to `made`."""
    step = 1 if right else -1
    slot = step * (1 + len([s for s in row if s * step > 0]))
    row[slot] = number
    while slot != 0:
        inner = slot - step
        if inner not in row:
            row[inner] = row.pop(slot)
        elif row[inner] == row[slot]:
            row[inner] = 2 * row.pop(slot)
            if made is not None:
                made.append(row[inner])
        else:
            break
        slot = inner


def merges(i):
    """The row and merges of layout i when every block is shot open in the order the squad meets them."""
    row, made = {0: LEADER}, []
    for r in rows(i):
        if r.kind == "hex":
            join(row, r.value, r.x >= 0, made)
    return row, made


def _ordinal(n):
    return "%d%s" % (n, "th" if 10 <= n % 100 < 20 else {1: "st", 2: "nd", 3: "rd"}.get(n % 10, "th"))


def stuck(row):
    """The first pair of the row ({slot: number}) that can never merge again, as (inner, outer), or None.

    Merges only move members toward the centre, and a member grows only by taking in an equal outer
    neighbour; so an outer member bigger than its inner neighbour (32-4-32: both 32s beside a 4 leader)
    never merges into it, and nothing fed beyond it merges past it."""
    for step in (1, -1):
        slot = 0
        while slot + step in row:
            if row[slot + step] > row[slot]:
                return row[slot], row[slot + step]
            slot += step
    return None


def validate():
    """Raises ValueError when a layout breaks the pacing, makes no merges, feeds a row that never merges
    or repeats another."""
    seen = {}
    for i in sorted(PLANS):
        plan = PLANS[i]
        if plan.beats in seen:
            raise ValueError("layout %d repeats layout %d" % (i, seen[plan.beats]))
        seen[plan.beats] = i
        wait = longest_wait(i)
        if wait > MAX_GAP_SECONDS:
            raise ValueError("layout %d leaves %.1f s with nothing to shoot (at most %.1f)" % (i, wait, MAX_GAP_SECONDS))
        if len(merges(i)[1]) < 2:
            raise ValueError("layout %d makes fewer than two merges when its blocks are shot in order" % i)
        row = {0: LEADER}
        for k, r in enumerate(x for x in rows(i) if x.kind == "hex"):
            join(row, r.value, r.x >= 0)
            pair = stuck(row)
            if pair:
                raise ValueError("layout %d: captive %d (the %s on the road) leaves a row that never merges: %s beside %s "
                                 "(row %s)" % (i, r.value, _ordinal(k + 1), pair[1], pair[0], [row[s] for s in sorted(row)]))
        for r in rows(i):
            # Far enough that the first enemies reach it while the squad is still a few steps short of it.
            if r.kind in ("barrel", "grinder") and r.z < first_meeting_z(i) + KILL_ZONE_LEAD:
                raise ValueError("layout %d: a %s at z %.1f is passed before the first enemies reach it (z %.1f)"
                                 % (i, r.kind, r.z, first_meeting_z(i) + KILL_ZONE_LEAD))
            if r.kind == "hex" and abs(r.x) < 1.0:
                raise ValueError("layout %d: a hex block at x %.2f stands in the squad's way" % (i, r.x))


if __name__ == "__main__":
    validate()
    for n in sorted(PLANS):
        row, made = merges(n)
        captives = [r.value for r in rows(n) if r.kind == "hex"]
        print("layout %2d: %2d beats, longest wait %.1f s, captives %s, merges %s, row %s" % (
            n, len(PLANS[n].beats.split()), longest_wait(n), captives, made, [row[s] for s in sorted(row)]))
