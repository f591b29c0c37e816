"""obj.vorrel: a property group made from the parameters that the loaded plug-in defines,
with their labels, defaults and ranges; a parameter with a combo on the page becomes a
menu of its choices. A change of a setting tags the object, and the deformation follows
it on the next update of the scene."""
import bpy

from .vorrel_module import vorrel

_group = None


def _precision(layout):
    """Decimals that the page asks for, by script name."""
    return {c["name"]: int(c["attributes"]["Decimals"]) for tab in layout for g in tab["groups"] for row in g["rows"]
            for c in row if c["kind"] != "text" and "Decimals" in c["attributes"]}


def _settings_changed(group, _context):
    group.id_data.update_tag()


def _property(p, precision):
    common = {"name": p["label"], "description": p["description"], "update": _settings_changed}
    choices = [(c["label"], c["value"]) for c in p["choices"]]
    if choices and p["default"] in [v for _, v in choices]:
        items = [(label, label, label, value) for label, value in choices]
        default = next(label for label, value in choices if value == p["default"])
        return bpy.props.EnumProperty(items=items, default=default, **common)
    if p["type"] == "boolean":
        return bpy.props.BoolProperty(default=p["default"], **common)
    ranges = {k: p[k] for k in ("min", "max", "soft_min", "soft_max")}
    if p["type"] == "integer":
        return bpy.props.IntProperty(default=p["default"], **ranges, **common)
    return bpy.props.FloatProperty(default=p["default"], precision=precision.get(p["name"], 3), **ranges, **common)


def values(group):
    """The settings as vorrel takes them: a choice by its label."""
    return {name: getattr(group, name) for name in group.__annotations__}


def register():
    global _group
    precision = _precision(vorrel.layout())
    annotations = {p["name"]: _property(p, precision) for p in vorrel.parameters()}
    _group = type("VorrelSettings", (bpy.types.PropertyGroup,), {"__annotations__": annotations})
    bpy.utils.register_class(_group)
    bpy.types.Object.vorrel = bpy.props.PointerProperty(type=_group)


def unregister():
    del bpy.types.Object.vorrel
    bpy.utils.unregister_class(_group)
