"""Putting Vorrel on the selected meshes, taking it off, and baking a frame range to shape keys."""
import bpy

from . import deformation, node_group, points


def _meshes(context):
    return [o for o in context.selected_objects if o.type == "MESH" and o.library is None]


class OBJECT_OT_vorrel_apply(bpy.types.Operator):
    """Put Vorrel on the selected meshes, as a modifier at the end of their stacks"""
    bl_idname = "object.vorrel_apply"
    bl_label = "Apply Vorrel"
    bl_options = {"REGISTER", "UNDO"}

    def execute(self, context):
        applied = 0
        for obj in _meshes(context):
            if node_group.modifier(obj) is not None:
                continue
            if deformation.can_deform(obj) is not None:
                self.report({"WARNING"}, f"{obj.name} has shape keys: Vorrel deforms meshes without them")
                continue
            points.make(obj, node_group.add(obj))
            applied += 1
        if not applied:
            self.report({"WARNING"}, "Please select one or more mesh objects without Vorrel and without shape keys.")
            return {"CANCELLED"}
        if any(o.data.is_editmode for o in _meshes(context)):
            self.report({"INFO"}, "Vorrel deforms the edited mesh when you leave Edit Mode")
        return {"FINISHED"}


def remove(obj):
    """Takes the modifier and its points away; the mesh was never changed."""
    obj.modifiers.remove(node_group.modifier(obj))
    points.remove_unused()
    deformation.forget(obj)


class OBJECT_OT_vorrel_remove(bpy.types.Operator):
    """Take Vorrel off the selected meshes: its modifier and the positions it kept"""
    bl_idname = "object.vorrel_remove"
    bl_label = "Remove Vorrel"
    bl_options = {"REGISTER", "UNDO"}

    def execute(self, context):
        for obj in _meshes(context):
            if node_group.modifier(obj) is not None:
                remove(obj)
        return {"FINISHED"}


class OBJECT_OT_vorrel_bake(bpy.types.Operator):
    """Bake the deformation of a frame range to shape keys, one per frame, and take Vorrel off"""
    bl_idname = "object.vorrel_bake"
    bl_label = "Bake Vorrel to Shape Keys"
    bl_options = {"REGISTER", "UNDO"}

    frame_start: bpy.props.IntProperty(name="Start", default=1)
    frame_end: bpy.props.IntProperty(name="End", default=250)

    def invoke(self, context, event):
        self.frame_start, self.frame_end = context.scene.frame_start, context.scene.frame_end
        return context.window_manager.invoke_props_dialog(self)

    def execute(self, context):
        scene = context.scene
        objects = []
        for o in _meshes(context):
            mod = node_group.modifier(o)
            if mod is None or deformation.can_deform(o) is not None:
                continue
            if o.data.is_editmode or any(m != mod and m.show_viewport for m in o.modifiers):
                # Only Vorrel's deformation goes into the keys: another modifier's would be baked too.
                self.report({"WARNING"}, f"{o.name}: bake needs Vorrel as its only modifier, in Object Mode")
                continue
            objects.append(o)
        if not objects or self.frame_end < self.frame_start:
            self.report({"WARNING"}, "Nothing to bake: select meshes with Vorrel and a frame range")
            return {"CANCELLED"}
        frames = range(self.frame_start, self.frame_end + 1)
        current = scene.frame_current
        shapes = {o.name: [] for o in objects}
        for frame in frames:
            scene.frame_set(frame)  # the frame handler deforms each mesh
            depsgraph = context.evaluated_depsgraph_get()
            for o in objects:
                shapes[o.name].append(deformation.positions(o.evaluated_get(depsgraph).data).ravel())
        for o in objects:
            remove(o)
            o.shape_key_add(name="Basis", from_mix=False)
            for frame, co in zip(frames, shapes[o.name]):
                key = o.shape_key_add(name=f"Vorrel {frame:04d}", from_mix=False)
                key.data.foreach_set("co", co)
                # Full on its own frame, off on its neighbours'.
                for f, value in ((frame - 1, 0.0), (frame, 1.0), (frame + 1, 0.0)):
                    key.value = value
                    key.keyframe_insert("value", frame=f)
        scene.frame_set(current)
        return {"FINISHED"}


_classes = (OBJECT_OT_vorrel_apply, OBJECT_OT_vorrel_remove, OBJECT_OT_vorrel_bake)


def _object_menu(menu, context):
    menu.layout.operator(OBJECT_OT_vorrel_apply.bl_idname)


def register():
    for c in _classes:
        bpy.utils.register_class(c)
    bpy.types.VIEW3D_MT_object.append(_object_menu)


def unregister():
    bpy.types.VIEW3D_MT_object.remove(_object_menu)
    for c in reversed(_classes):
        bpy.utils.unregister_class(c)
