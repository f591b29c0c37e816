"""obj.vorrel_host: what the host application decides rather than the plug-in, here the
vertex group whose weights scale the displacement (0 to 1, as Blender's Displace takes
them) and whether it is inverted. They are kept on the object's Vorrel modifier itself,
so the modifier's own panel and this one always agree."""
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


class VorrelHostOptions(bpy.types.PropertyGroup):
    vertex_group: bpy.props.StringProperty(
        name="Vertex Group", description="Weights from 0 to 1 that scale the displacement; none: all of it",
        get=_getter(node_group.VERTEX_GROUP, ""), set=_setter(node_group.VERTEX_GROUP))
    invert_vertex_group: bpy.props.BoolProperty(
        name="Invert", description="Scale the displacement by 1 minus the weight",
        get=_getter(node_group.INVERT, False), set=_setter(node_group.INVERT))


def register():
    bpy.utils.register_class(VorrelHostOptions)
    bpy.types.Object.vorrel_host = bpy.props.PointerProperty(type=VorrelHostOptions)


def unregister():
    del bpy.types.Object.vorrel_host
    bpy.utils.unregister_class(VorrelHostOptions)
