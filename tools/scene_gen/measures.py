"""Shared measures of the level content: road, stages, squad paths, finale points."""

ROAD_HALF_WIDTH = 3.2      # the road surface spans x = -3.2 .. 3.2 (enemies use -2.7 .. 2.7)
KERB_X = 3.45              # kerb centre line on either side
KERB_WIDTH = 0.5
ROAD_START_Z = -14.0       # the road begins behind the squad so the opening view shows road under it
TILE_LENGTH = 4.0          # one road tile: one light and one dark band
FINISH_EXTRA = 8.0         # road beyond the path end

# Stage s (1..4): the road length the squad runs (path end z) and the run's duration in seconds.
STAGES = {
    1: {"length": 96.0, "duration": 44.0, "name": "Meadow Run"},
    2: {"length": 118.0, "duration": 46.0, "name": "Barrier Sprint"},
    3: {"length": 144.0, "duration": 54.0, "name": "Golden Gates"},
    4: {"length": 172.0, "duration": 54.0, "name": "Neon Highway"},
}

JUMP_X = 4.2                         # the jump point: beside the path end, on the helipad
HELICOPTER_LOCAL = (8.6, 2.4, 0.8)    # the helicopter, relative to the path end
HELICOPTER_TARGET_LOCAL = (0.0, 0.22, -0.1)  # the cabin floor, relative to the helicopter

# Obstacle layout i (1..20) is played on one stage only: the level picks both.
def stage_of_layout(i):
    if i == 1:
        return 1
    if i <= 3:
        return 2
    if i <= 6:
        return 3
    return 4


def finish_zs():
    return [s["length"] for s in STAGES.values()]
