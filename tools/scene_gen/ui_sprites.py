"""The interface's sprites (config/ui_sprites.json): for each its size, nine-slice border and
layers, each a tree of distance shapes in one colour, which the engine paints into its atlas.

Numbers the engine once worked out in single precision (radii from a sprite's size, star points)
are worked out here the same way, so the painted pixels stay what they were."""

import math
import struct

WHITE = [255, 255, 255]
PI = 3.14159265


def f32(x):
    """x rounded to single precision, as the engine holds it."""
    return struct.unpack("f", struct.pack("f", x))[0]


def num(x):
    """The shortest decimal that reads back as the same single-precision number."""
    x = f32(x)
    if x == int(x):
        return int(x)
    for digits in range(6, 10):
        s = float("%.*g" % (digits, x))
        if f32(s) == x:
            return s
    return x


def vec(*xs):
    return [num(x) for x in xs]


# ---- shapes -------------------------------------------------------------------------------------

def circle(radius, center=(0, 0)):
    s = {"shape": "circle", "radius": num(radius)}
    if tuple(center) != (0, 0):
        s["center"] = vec(*center)
    return s


def round_box(half, radius, center=(0, 0)):
    s = {"shape": "roundBox", "halfSize": vec(*half), "radius": num(radius)}
    if tuple(center) != (0, 0):
        s["center"] = vec(*center)
    return s


def capsule(a, b, radius):
    return {"shape": "capsule", "from": vec(*a), "to": vec(*b), "radius": num(radius)}


def polygon(points, center=(0, 0)):
    s = {"shape": "polygon", "points": [vec(*p) for p in points]}
    if tuple(center) != (0, 0):
        s["center"] = vec(*center)
    return s


def half_plane(normal, offset):
    """Inside where dot(p, normal) < offset."""
    return {"shape": "halfPlane", "normal": vec(*normal), "offset": num(offset)}


def stroke(shape, width):
    return {"shape": "stroke", "width": num(width), "of": [shape]}


def union(*shapes):
    return {"shape": "union", "of": list(shapes)}


def intersect(*shapes):
    return {"shape": "intersect", "of": list(shapes)}


def subtract(shape, hole):
    return {"shape": "subtract", "of": [shape, hole]}


def rotate(angle, shape):
    return {"shape": "rotate", "angle": num(angle), "of": [shape]}


def star(outer, inner, center=(0, 0)):
    """Five points, the first straight up."""
    points = []
    for i in range(10):
        a = f32(f32(f32(PI) * 0.5) + f32(f32(i * f32(PI)) / 5))
        r = inner if i % 2 else outer
        points.append((f32(f32(math.cos(a)) * r), f32(f32(math.sin(a)) * r)))
    return polygon(points, center)


# ---- sprites ------------------------------------------------------------------------------------

def rgb(r, g, b):
    return [r, g, b]


def sprite(name, w, h, border, *layers):
    return {"name": name, "size": [w, h], "border": list(border),
            "layers": [{"color": color, "shape": shape} for color, shape in layers]}


def panel(name, w, h, border, radius):
    return sprite(name, w, h, border, (WHITE, round_box((w / 2 - 1, h / 2 - 1), radius)))


def case_card(name, fill, frame, width):
    """A shop case: a light card framed in its state's colour, readable at a glance."""
    h = 47
    return sprite(name, 96, 96, (40, 40, 40, 40), (frame, round_box((h, h), 30)),
                  (fill, round_box((h - width, h - width), 30 - width)))


def coin():
    r = 62
    return sprite("coin", 128, 128, (0, 0, 0, 0),
                  (rgb(214, 140, 20), circle(r)),
                  (rgb(255, 200, 40), circle(r - 9)),
                  (rgb(236, 165, 30), stroke(circle(r - 20), 4)),
                  (rgb(236, 160, 25), star(f32(r * f32(0.42)), f32(r * f32(0.18)))))


def lock():
    body = round_box((40, 32), 8, (0, -20))
    # Shackle: the upper half of a ring with straight legs down into the body.
    arc = intersect(stroke(circle(24, (0, 22)), 11), half_plane((0, -1), -22))
    legs = union(capsule((-24, 22), (-24, 6), 5.5), capsule((24, 22), (24, 6), 5.5))
    keyhole = union(circle(8, (0, -14)), round_box((3.5, 10), 2, (0, -28)))
    return sprite("lock", 128, 128, (0, 0, 0, 0), (WHITE, subtract(union(body, arc, legs), keyhole)))


def target():
    """A sight: ring, four ticks and a dot (aiming, kills), unlike the cross that reads as "close"."""
    return sprite("target", 128, 128, (0, 0, 0, 0),
                  (WHITE, union(stroke(circle(38), 8), circle(10), capsule((0, 24), (0, 58), 7),
                                capsule((0, -24), (0, -58), 7), capsule((24, 0), (58, 0), 7),
                                capsule((-24, 0), (-58, 0), 7))))


def spinner():
    """Three quarters of a ring: turned, it reads as "on its way"."""
    return sprite("spinner", 128, 128, (0, 0, 0, 0),
                  (WHITE, subtract(stroke(circle(52), 16), round_box((40, 40), 0, (40, 40)))))


def slot():
    return sprite("slot", 128, 128, (36, 36, 36, 36),
                  ([1, 1, 1, 0.35], round_box((62, 62), 22)),
                  (WHITE, stroke(round_box((59, 59), 19), 6)))


def arrow():
    """Points up; turned with the element's rotation."""
    return sprite("arrow", 128, 128, (0, 0, 0, 0),
                  (WHITE, union(polygon([(0, 58), (-44, 4), (44, 4)]), round_box((16, 34), 4, (0, -26)))))


def gun():
    """A side view facing right: slide, barrel, grip and trigger guard."""
    grip = polygon([(-62, -8), (-26, -8), (-38, -58), (-78, -58)])
    guard = intersect(stroke(circle(15, (-8, -14)), 6), half_plane((0, 1), -2))
    return sprite("gun", 256, 128, (0, 0, 0, 0),
                  (WHITE, union(round_box((76, 16), 5, (-6, 14)), round_box((22, 7), 3, (88, 18)),
                                round_box((46, 8), 3, (-30, -4)), grip, guard, round_box((4, 4), 1, (60, 32)))))


def gear():
    """The settings button: a toothed wheel with a hole."""
    teeth = [rotate(f32(f32(i * f32(PI)) / 4), round_box((13, 11), 3, (46, 0))) for i in range(8)]
    return sprite("gear", 128, 128, (0, 0, 0, 0), (WHITE, subtract(union(circle(40), *teeth), circle(17))))


def ui_sprites():
    return {
        "note": "Written by tools/scene_gen (ui_sprites.py); shapes are in pixels from the sprite's centre, y up.",
        "sprites": [
            panel("panel", 96, 96, (40, 40, 40, 40), 30),
            panel("panel_small", 48, 48, (16, 16, 16, 16), 12),
            sprite("panel_outline", 96, 96, (40, 40, 40, 40), (WHITE, stroke(round_box((44, 44), 27), 6))),
            panel("pill", 96, 64, (32, 31, 32, 31), 31),
            case_card("case_owned", rgb(226, 248, 231), rgb(63, 195, 95), 9),
            case_card("case_equipped", rgb(255, 244, 200), rgb(255, 170, 20), 13),
            panel("bar", 64, 32, (16, 15, 16, 15), 15),
            sprite("circle", 128, 128, (0, 0, 0, 0), (WHITE, circle(62))),
            sprite("ring", 128, 128, (0, 0, 0, 0), (WHITE, stroke(circle(55), 13))),
            coin(),
            lock(),
            sprite("check", 128, 128, (0, 0, 0, 0),
                   (WHITE, union(capsule((-38, 2), (-12, -26), 10), capsule((-12, -26), (40, 30), 10)))),
            slot(),
            arrow(),
            sprite("star", 128, 128, (0, 0, 0, 0), (WHITE, star(61, f32(61 * f32(0.45)), (0, -4)))),
            sprite("cross", 128, 128, (0, 0, 0, 0),
                   (WHITE, union(capsule((-34, -34), (34, 34), 10), capsule((-34, 34), (34, -34), 10)))),
            target(),
            spinner(),
            gun(),
            gear(),
        ],
    }
