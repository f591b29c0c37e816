"""The settings page in the object properties: what Vorrel has to say about the object,
the host's options (the vertex group, the direction, the axis scale and the falloff), then
the page drawn from vorrel.layout(): its tabs as a row of buttons, its groups as boxes, its
rows and controls as the page has them."""
import textwrap

import bpy

from . import host_options, node_group, object_warnings
from .vorrel_module import vorrel

_layout = []
_tabs = []  # the menu's items: Blender keeps no copy of their strings


def _wrapped(layout, text, icon="NONE"):
    """Text in lines that fit the panel; with an icon, the lines after the first indented
    as far as it."""
    column = layout.column(align=True)
    for paragraph in text.splitlines():
        for i, piece in enumerate(textwrap.wrap(paragraph, 60) or [""]):
            column.label(text=piece, icon=icon if i == 0 or icon == "NONE" else "BLANK1")


def _draw_aim(layout, host):
    """The direction (with its centre when radial), the axis scale and the falloff with the
    numbers its shape takes."""
    layout.prop(host, "direction", text="Direction")
    if host.direction == "RADIAL":
        layout.prop(host, "radial_center", text="Centre")
    layout.prop(host, "axis_scale", text="Axis Scale")
    layout.prop(host, "falloff", text="Falloff")
    for name in host_options.FALLOFF_NUMBERS.get(host.falloff, ()):
        layout.prop(host, name)


class OBJECT_PT_vorrel(bpy.types.Panel):
    bl_label = "Vorrel"
    bl_space_type = "PROPERTIES"
    bl_region_type = "WINDOW"
    bl_context = "object"

    @classmethod
    def poll(cls, context):
        return context.object is not None and context.object.type == "MESH"

    def draw(self, context):
        obj = context.object
        if node_group.modifier(obj) is None:
            self.layout.operator("object.vorrel_apply")
            return
        buttons = self.layout.row(align=True)
        buttons.operator("object.vorrel_remove")
        buttons.operator("object.vorrel_bake")
        said = object_warnings.warnings(obj)
        if said:
            box = self.layout.box()
            for warning in said:
                _wrapped(box, warning, icon="ERROR")
        host = self.layout.row(align=True)
        host.prop_search(obj.vorrel_host, "vertex_group", obj, "vertex_groups", text="Vertex Group")
        host.prop(obj.vorrel_host, "invert_vertex_group", text="", icon="ARROW_LEFTRIGHT")
        _draw_aim(self.layout, obj.vorrel_host)
        self.layout.row().prop(context.window_manager, "vorrel_tab", expand=True)
        tab = _layout[int(context.window_manager.vorrel_tab)]
        for group in tab["groups"]:
            box = self.layout.box() if group["title"] else self.layout
            if group["title"]:
                box.label(text=group["title"])
            for row in group["rows"]:
                line = box.row()
                for control in row:
                    if control["kind"] == "text":
                        _wrapped(line, control["text"])
                    else:
                        line.prop(obj.vorrel, control["name"], text=control["label"])


def register():
    _layout[:] = vorrel.layout()
    _tabs[:] = [(str(i), t["title"], t["title"]) for i, t in enumerate(_layout)]
    bpy.types.WindowManager.vorrel_tab = bpy.props.EnumProperty(name="Tab", items=_tabs)
    bpy.utils.register_class(OBJECT_PT_vorrel)


def unregister():
    bpy.utils.unregister_class(OBJECT_PT_vorrel)
    del bpy.types.WindowManager.vorrel_tab
