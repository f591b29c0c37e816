"""The settings page in the object properties, drawn from vorrel.layout(): its tabs as a
row of buttons, its groups as boxes, its rows and controls as the page has them."""
import textwrap

import bpy
import vorrel

from . import deformation

_layout = []
_tabs = []  # the menu's items: Blender keeps no copy of their strings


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
        if not deformation.is_applied(obj):
            self.layout.operator("object.vorrel_apply")
            return
        buttons = self.layout.row(align=True)
        buttons.operator("object.vorrel_remove")
        buttons.operator("object.vorrel_bake")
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
                        column = line.column(align=True)
                        for paragraph in control["text"].splitlines():
                            for piece in textwrap.wrap(paragraph, 60) or [""]:
                                column.label(text=piece)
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
