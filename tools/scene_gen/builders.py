"""Small builders for scene-file entries: objects, instances, components and field values."""

import math


def _num(v):
    """A number rounded for the file: ints stay ints, floats keep 4 decimals."""
    if isinstance(v, bool):
        return v
    if isinstance(v, int):
        return v
    r = round(float(v), 4)
    if r == int(r) and abs(r) < 1e9:
        return int(r)
    return r


def vec(*xs):
    return [_num(x) for x in xs]


def _header(e, id, active, pos, rot, scale, *, tag=None, layer=None):
    """The entry keys objects and instances share, written only when they differ from the default."""
    if id is not None:
        e["id"] = id
    if tag is not None:
        e["tag"] = tag
    if layer is not None:
        e["layer"] = layer
    if active is not None:
        e["active"] = active
    if pos is not None and any(pos):
        e["position"] = vec(*pos)
    if rot is not None and any(rot):
        e["rotation"] = vec(*rot)
    if scale is not None and tuple(scale) != (1, 1, 1):
        e["scale"] = vec(*scale)


def obj(name, *, id=None, tag=None, layer=None, active=None, pos=None, rot=None, scale=None,
        comps=None, children=None):
    """An object entry; keys left out take the loader's defaults."""
    if "/" in name:
        raise ValueError("object names may not contain '/': %r" % name)
    e = {"name": name}
    _header(e, id, active, pos, rot, scale, tag=tag, layer=layer)
    if comps:
        e["components"] = comps
    if children:
        e["children"] = children
    return e


def instance(template, name, *, id=None, active=None, pos=None, rot=None, scale=None, overrides=None,
             children=None):
    e = {"instance": template, "name": name}
    _header(e, id, active, pos, rot, scale)
    if overrides:
        e["overrides"] = overrides
    if children:
        e["children"] = children
    return e


def comp(type_name, fields=None, *, id=None, enabled=None):
    c = {"type": type_name}
    if id is not None:
        c["id"] = id
    if enabled is not None:
        c["enabled"] = enabled
    if fields:
        c["fields"] = fields
    return c


def ref(id_):
    return {"ref": id_}


def event(target_id, method, arg=None, type_name=None):
    e = {"target": ref(target_id)}
    if type_name:
        e["type"] = type_name
    e["method"] = method
    if arg is not None:
        e["arg"] = arg
    return e


# ---- 3D -----------------------------------------------------------------------------------------

def mesh(mesh_name, material, shadow=False):
    f = {"mesh": mesh_name, "material": material}
    if shadow:
        f["blobShadow"] = True
    return comp("MeshRenderer", f)


def part(name, mesh_name, material, pos=(0, 0, 0), scale=(1, 1, 1), rot=None, shadow=False, **kw):
    """A visible primitive: one object with one mesh renderer."""
    return obj(name, pos=pos, rot=rot, scale=scale, comps=[mesh(mesh_name, material, shadow)] + kw.pop("extra", []),
               **kw)


def box_collider(size, center=(0, 0, 0), trigger=False):
    f = {"size": vec(*size)}
    if any(center):
        f["center"] = vec(*center)
    if trigger:
        f["isTrigger"] = True
    return comp("BoxCollider", f)


def tween(prop, end, duration, *, id=None, ease=None, loops=None, loop_type=None, relative=None, delay=None,
          autoplay=None, target=None, on_complete=None, second_id=None, cid=None):
    f = {"property": prop, "endValue": vec(*end), "duration": _num(duration)}
    if delay:
        f["delay"] = _num(delay)
    if ease:
        f["ease"] = ease
    if loops is not None:
        f["loops"] = loops
    if loop_type:
        f["loopType"] = loop_type
    if relative:
        f["relative"] = True
    if id:
        f["id"] = id
    if second_id:
        f["secondId"] = second_id
    if autoplay is not None:
        f["autoplay"] = autoplay
    if target:
        f["target"] = ref(target)
    if on_complete:
        f["onComplete"] = on_complete
    return comp("TweenComponent", f, id=cid)


def look_euler(frm, to):
    """Euler degrees [x, y, z] that turn +z from `frm` toward `to` (pitch down is +x)."""
    dx, dy, dz = (to[i] - frm[i] for i in range(3))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    return (pitch, yaw, 0)


# ---- interface ----------------------------------------------------------------------------------

def rect(size=(100, 100), anchor=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5)):
    f = {"anchorMin": vec(*anchor), "anchorMax": vec(*(anchor_max or anchor)), "pivot": vec(*pivot),
         "size": vec(*size)}
    return comp("RectTransform", f)


def stretch(inset=0):
    """Fills the parent, `inset` reference units in from every edge."""
    return comp("RectTransform", {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": vec(-2 * inset, -2 * inset)})


def image(sprite=None, color=None, *, type_=None, touch=None, preserve=None, cid=None):
    f = {}
    if sprite:
        f["sprite"] = sprite
    if color is not None:
        f["color"] = color
    if type_:
        f["type"] = type_
    if touch is not None:
        f["touchTarget"] = touch
    if preserve:
        f["preserveAspect"] = True
    return comp("Image", f, id=cid)


def text(value, size=40, color="#ffffff", *, align=None, outline=None, outline_color=None, cid=None):
    f = {"text": value, "fontSize": _num(size), "color": color}
    if align:
        f["alignment"] = align
    if outline is not None:
        f["outline"] = outline
    if outline_color:
        f["outlineColor"] = outline_color
    return comp("Text", f, id=cid)


def ui(name, size=(100, 100), pos=(0, 0), *, anchor=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5), comps=None,
       children=None, rot=None, scale=None, **kw):
    """An interface element: a rect transform plus its components."""
    return obj(name, pos=(pos[0], pos[1], 0), rot=rot, scale=scale,
               comps=[rect(size, anchor, anchor_max, pivot)] + (comps or []), children=children, **kw)


def label(name, value, size, pos=(0, 0), box=None, color="#ffffff", *, anchor=(0.5, 0.5), pivot=(0.5, 0.5),
          align=None, outline=True, outline_color="#1c2340", cid=None, **kw):
    box = box or (max(200, len(value) * size * 0.7), size * 1.4)
    return ui(name, box, pos, anchor=anchor, pivot=pivot,
              comps=[text(value, size, color, align=align, outline=outline, outline_color=outline_color, cid=cid)],
              **kw)


def filled(name, inset=0, *, comps=None, children=None, **kw):
    """An interface element that fills its parent, `inset` units in from every edge."""
    return obj(name, comps=[stretch(inset)] + (comps or []), children=children, **kw)
