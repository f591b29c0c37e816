"""obj.vorrel_host: what the host application decides rather than the plug-in. The vertex
group whose weights scale the displacement (0 to 1, as Blender's Displace takes them) and
whether it is inverted are kept on the object's Vorrel modifier itself, so the modifier's
own panel and this one always agree; its node group mixes them in. The direction, the axis
scale and the falloff are handed to the module with each deformation, in the object's own
coordinates, and a change of any of them deforms the object again."""
import bpy

from . import node_group


def _getter(name, empty):
    def get(options):
        mod = node_group.modifier(options.id_data)
        return empty if mod is None else type(empty)(node_group.get(mod, name))
    return get


def _setter(name):
    def set_(options, value):
        mod = node_group.modifier(options.id_data)
        if mod is not None:
            node_group.put(mod, name, value)
    return set_


def _changed(options, _context):
    options.id_data.update_tag()


_DIRECTIONS = (("NORMAL", "Normal", "Along each point's normal"), ("X", "X", "Along the object's X axis"),
               ("Y", "Y", "Along the object's Y axis"), ("Z", "Z", "Along the object's Z axis"),
               ("RADIAL", "Radial", "Away from the radial centre"))
_FALLOFFS = (("NONE", "None", "Every point takes all of the displacement"),
             ("SPHERE", "Sphere", "All of it within the inner radius of the centre, none beyond the outer"),
             ("BOX", "Box", "All of it inside the box shrunk by the soft edge, none on the box or outside"),
             ("PLANE", "Plane", "All of it on the normal's side of the plane, none at the width behind it"))


def _vector(name, description, default, subtype="TRANSLATION"):
    return bpy.props.FloatVectorProperty(name=name, description=description, size=3, default=default,
                                         subtype=subtype, update=_changed)


def _distance(name, description, default):
    return bpy.props.FloatProperty(name=name, description=description, default=default, min=0.0,
                                   subtype="DISTANCE", update=_changed)


class VorrelHostOptions(bpy.types.PropertyGroup):
    vertex_group: bpy.props.StringProperty(
        name="Vertex Group", description="Weights from 0 to 1 that scale the displacement; none: all of it",
        get=_getter(node_group.VERTEX_GROUP, ""), set=_setter(node_group.VERTEX_GROUP))
    invert_vertex_group: bpy.props.BoolProperty(
        name="Invert", description="Scale the displacement by 1 minus the weight",
        get=_getter(node_group.INVERT, False), set=_setter(node_group.INVERT))
    direction: bpy.props.EnumProperty(
        name="Direction", description="The way each point moves, in the object's own coordinates",
        items=_DIRECTIONS, default="NORMAL", update=_changed)
    radial_center: _vector("Radial Centre", "The point that radial moves lead away from, in the object's coordinates",
                           (0.0, 0.0, 0.0))
    axis_scale: _vector("Axis Scale", "Each axis's share of the move", (1.0, 1.0, 1.0), subtype="XYZ")
    falloff: bpy.props.EnumProperty(
        name="Falloff", description="A weight that fades with the place of each point as the mesh has it",
        items=_FALLOFFS, default="NONE", update=_changed)
    falloff_center: _vector("Centre", "The sphere's or the box's centre, or a point of the plane", (0.0, 0.0, 0.0))
    falloff_inner: _distance("Inner Radius", "Within it, all of the displacement", 0.5)
    falloff_outer: _distance("Outer Radius", "Beyond it, none of the displacement", 1.0)
    falloff_half_size: _vector("Half Size", "The box's half sizes along X, Y and Z", (1.0, 1.0, 1.0), subtype="XYZ")
    falloff_soft: _distance("Soft Edge", "How far inside the box the fade starts (0: a hard edge)", 0.25)
    falloff_normal: _vector("Normal", "The side of the plane that takes all of the displacement", (0.0, 0.0, 1.0),
                            subtype="DIRECTION")
    falloff_width: _distance("Width", "How far behind the plane the fade ends", 1.0)


# What each falloff shape needs, in the order of the module's text form.
FALLOFF_NUMBERS = {"SPHERE": ("falloff_center", "falloff_inner", "falloff_outer"),
                   "BOX": ("falloff_center", "falloff_half_size", "falloff_soft"),
                   "PLANE": ("falloff_center", "falloff_normal", "falloff_width")}


def _number(value):
    """The shortest text that reads back as the very float Blender keeps, 2 for 2.0."""
    text = repr(float(value))
    return text[:-2] if text.endswith(".0") else text


def _text(options, names):
    numbers = []
    for name in names:
        value = getattr(options, name)
        numbers.extend([value] if isinstance(value, float) else value)
    return ",".join(map(_number, numbers))


def text_form(options):
    """The falloff as the module takes it, or None."""
    if options.falloff == "NONE":
        return None
    return options.falloff.lower() + ":" + _text(options, FALLOFF_NUMBERS[options.falloff])


def run(options):
    """The keywords of the module's deform call that these options make."""
    direction = options.direction.lower()
    if direction == "radial":
        direction += ":" + _text(options, ("radial_center",))
    return {"direction": direction, "axis_scale": tuple(float(s) for s in options.axis_scale),
            "falloff": text_form(options)}


def register():
    bpy.utils.register_class(VorrelHostOptions)
    bpy.types.Object.vorrel_host = bpy.props.PointerProperty(type=VorrelHostOptions)


def unregister():
    del bpy.types.Object.vorrel_host
    bpy.utils.unregister_class(VorrelHostOptions)
