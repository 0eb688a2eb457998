"""Small builders for scene nodes, components, interface widgets and button bindings."""

import json
import os

OUT_DEFAULT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scenes"))


def num(x):
    """A number as the files keep it: whole numbers without a fraction, others to 4 places."""
    if isinstance(x, bool):
        return x
    if isinstance(x, int):
        return x
    r = round(float(x), 4)
    if r == int(r) and abs(r) < 1e9:
        return int(r)
    return r


def v3(x, y, z):
    return [num(x), num(y), num(z)]


def clean(value):
    """Rounds every float inside a value so the files stay short and stable."""
    if isinstance(value, float):
        return num(value)
    if isinstance(value, list):
        return [clean(v) for v in value]
    if isinstance(value, tuple):
        return [clean(v) for v in value]
    if isinstance(value, dict):
        return {k: clean(v) for k, v in value.items()}
    return value


def obj(name, comps=None, children=None, tag=None, layer=None, active=None, pos=None, rot=None, scale=None,
        template=None):
    n = {}
    if template is not None:
        n["template"] = template
    n["name"] = name
    if tag is not None:
        n["tag"] = tag
    if layer is not None:
        n["layer"] = layer
    if active is not None:
        n["active"] = active
    if pos is not None:
        n["position"] = v3(*pos)
    if rot is not None:
        n["rotation"] = v3(*rot)
    if scale is not None:
        n["scale"] = v3(*scale)
    if comps:
        n["components"] = [c for c in comps if c is not None]
    if children:
        n["children"] = [c for c in children if c is not None]
    return n


def comp(type_, **fields):
    c = {"type": type_}
    for k, v in fields.items():
        if v is None:
            continue
        c[k] = clean(v)
    return c


def bind(target, component, op, arg=None):
    """A button or slider binding; `arg` is a number, a string, or an object path given as ("obj", path)."""
    b = {"target": target, "component": component, "op": op}
    if arg is not None:
        if isinstance(arg, tuple) and arg[0] == "obj":
            b["arg"] = {"object": arg[1]}
        else:
            b["arg"] = arg
    return b


# ---- interface ------------------------------------------------------------------------------

def rect(amin=(0.5, 0.5), amax=None, size=(100, 100), offset=(0, 0), pivot=(0.5, 0.5)):
    if amax is None:
        amax = amin
    return comp("RectBox", anchorMin=list(amin), anchorMax=list(amax), pivot=list(pivot), offset=list(offset),
                size=list(size))


def full_rect():
    return rect((0, 0), (1, 1), size=(0, 0))


def ui_image(name, r, color=(1, 1, 1, 1), sprite=None, children=None, active=None, extra=None, fill=None,
             raycast=None, image_enabled=None):
    comps = [r, comp("Image", sprite=sprite, color=list(color), fillAmount=fill, raycastTarget=raycast,
                     enabled=image_enabled)]
    if extra:
        comps += extra
    return obj(name, comps, children, active=active)


def ui_text(name, r, text="", size=28, color=(1, 1, 1, 1), align=1, active=None, extra=None, children=None):
    comps = [r, comp("Text", text=text, fontSize=size, color=list(color), alignment=align)]
    if extra:
        comps += extra
    return obj(name, comps, children, active=active)


def label(text, size=26, color=(1, 1, 1, 1)):
    return ui_text("Label", full_rect(), text, size=size, color=color)


def ui_button(name, r, bindings, text=None, color=(0.18, 0.32, 0.16, 0.92), sprite="button", children=None,
              active=None, text_size=26, image_enabled=None, extra=None):
    kids = []
    if text is not None:
        kids.append(label(text, text_size))
    if children:
        kids += children
    comps = [r, comp("Image", sprite=sprite, color=list(color), enabled=image_enabled),
             comp("Button", onClick=bindings)]
    if extra:
        comps += extra
    return obj(name, comps, kids, active=active)


# ---- files ----------------------------------------------------------------------------------

OMIT = set()


def _omit(node):
    if isinstance(node, dict):
        if "components" in node:
            node["components"] = [c for c in node["components"] if c.get("type") not in OMIT]
        for v in node.values():
            _omit(v)
    elif isinstance(node, list):
        for v in node:
            _omit(v)


def write_file(out_dir, name, data):
    if OMIT:
        _omit(data)
    path = os.path.join(out_dir, name + ".json")
    text = json.dumps(data, indent=1, ensure_ascii=False, separators=(",", ": "))
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text + "\n")
    return path
