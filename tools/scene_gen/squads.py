"""The four squad groups: each runs its stage's road on a path, holds the leader at slot 0 and merges its row."""

from builders import comp, event, obj
from measures import STAGES
from stickmen import leader, merge_list


def path_waypoints(length):
    # Straight down the road's middle, starting where the group stands; the row of slots stays square to the road.
    n = 4
    return [[0, 0, round(length * k / n, 3)] for k in range(n + 1)]


def squad(s, controller_id):
    info = STAGES[s]
    path = comp("PathAnimation", {
        "waypoints": path_waypoints(info["length"]),
        "duration": info["duration"],
        "ease": "Linear",
        "id": "stickmanPath",
        "autoplay": False,
        "onEnd": [event(controller_id, "StickmanEndPath")],
    })
    group = comp("StickmanGroup", {"_stickman2048": merge_list()})
    return obj("Squad %d" % (s - 1), id="squad%d" % (s - 1), layer="Stickman", active=False, comps=[path, group],
               children=[leader()])


def squads(controller_id):
    """Group S matches stage S + 1."""
    return obj("Squads", id="squads", children=[squad(s, controller_id) for s in (1, 2, 3, 4)])
