"""What the panel tells the artist about an object's Vorrel: a deformation that is off or
waits, a value the module refuses, modifiers around it, and the module's checks of its
settings (the same words as every face's)."""
from . import deformation, node_group


# Blender's modifiers that move the vertices and keep them as they are, one for one.
_MOVING_POINTS_ONLY = {"ARMATURE", "CAST", "CORRECTIVE_SMOOTH", "CURVE", "DISPLACE", "HOOK", "LAPLACIANDEFORM",
                       "LAPLACIANSMOOTH", "LATTICE", "MESH_CACHE", "MESH_DEFORM", "SHRINKWRAP", "SIMPLE_DEFORM",
                       "SMOOTH", "SURFACE_DEFORM", "WARP", "WAVE"}


def warnings(obj):
    mod = node_group.modifier(obj)
    if mod is None:
        return []
    said = []
    if deformation.can_deform(obj) is not None:
        said.append("Vorrel is off: it deforms meshes without shape keys, and this one has some")
    error = deformation.module_error(obj)
    if error is not None:
        said.append("Vorrel is off until this is put right: " + error)
    if obj.data.is_editmode:
        said.append("In Edit Mode the last deformation moves with your edits; "
                    "Vorrel deforms the edited mesh when you leave Edit Mode")
    group = node_group.get(mod, node_group.VERTEX_GROUP)
    if group and group not in obj.vertex_groups:
        said.append(f'There is no vertex group "{group}": every weight is 0')
    above = [m for m in obj.modifiers[:list(obj.modifiers).index(mod)] if m.show_viewport]
    moving = [m.name for m in above if m.type in _MOVING_POINTS_ONLY]
    remaking = [m.name for m in above if m.type not in _MOVING_POINTS_ONLY]
    if moving:
        said.append("Vorrel deforms the mesh itself; what " + ", ".join(moving) +
                    " above it makes gets the same offsets")
    if remaking:
        said.append(", ".join(remaking) + " above Vorrel may make other vertices than the mesh's, "
                    "which get the offsets of the mesh's vertices by number: put Vorrel above it")
    return said + deformation.module_warnings(obj)
