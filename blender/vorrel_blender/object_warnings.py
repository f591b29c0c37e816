"""What the panel tells the artist about an object's Vorrel: settings that do nothing
here, a deformation that is off or waits, and what the module warned of."""
import numpy as np

from . import deformation, node_group


# Blender's modifiers that move the vertices and keep them as they are, one for one.
_MOVING_POINTS_ONLY = {"ARMATURE", "CAST", "CORRECTIVE_SMOOTH", "CURVE", "DISPLACE", "HOOK", "LAPLACIANDEFORM",
                       "LAPLACIANSMOOTH", "LATTICE", "MESH_CACHE", "MESH_DEFORM", "SHRINKWRAP", "SIMPLE_DEFORM",
                       "SMOOTH", "SURFACE_DEFORM", "WARP", "WAVE"}


def _identity(matrix):
    return np.array_equal(np.array(matrix), np.identity(4))


def warnings(obj):
    mod = node_group.modifier(obj)
    if mod is None:
        return []
    said = []
    if deformation.can_deform(obj) is not None:
        said.append("Vorrel is off: it deforms meshes without shape keys, and this one has some")
    if obj.data.is_editmode:
        said.append("In Edit Mode the last deformation moves with your edits; "
                    "Vorrel deforms the edited mesh when you leave Edit Mode")
    group = node_group.get(mod, node_group.VERTEX_GROUP)
    if group and group not in obj.vertex_groups:
        said.append(f'There is no vertex group "{group}": every weight is 0')
    v = obj.vorrel
    if v.Swim and _identity(obj.matrix_world):
        said.append("Swim is on, but the object's world matrix is the identity: "
                    "world space is object space, so Swim changes nothing")
    if v.Surface_decay != "None":
        said.append(f'Nurbs surface decay "{v.Surface_decay}" fades NURBS surfaces only, '
                    "and this is a mesh: it changes nothing")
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
