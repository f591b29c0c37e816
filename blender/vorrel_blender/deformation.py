"""The deformation of a mesh: its rest shape, kept as the point attribute "vorrel_rest"
(so that it is saved with the file and removing Vorrel restores it), through
vorrel.deform with the object's settings, written to the mesh's vertices."""
import bpy
import numpy as np
import vorrel
from bpy.app.handlers import persistent

from . import settings

REST = "vorrel_rest"
# Mesh -> (vertex, loop and polygon counts, rest positions, faces): read once, not on every
# frame. Undo and loading make meshes anew, so they empty it.
_surfaces = {}


def is_applied(obj):
    return obj is not None and obj.type == "MESH" and REST in obj.data.attributes


def _surface(mesh):
    counts = (len(mesh.vertices), len(mesh.loops), len(mesh.polygons))
    cached = _surfaces.get(mesh.as_pointer())
    if cached and cached[0] == counts:
        return cached[1], cached[2]
    rest = np.empty(counts[0] * 3, np.float32)
    mesh.attributes[REST].data.foreach_get("vector", rest)
    sizes = np.empty(counts[2], np.int32)
    starts = np.empty(counts[2], np.int32)
    indices = np.empty(counts[1], np.int32)
    mesh.polygons.foreach_get("loop_total", sizes)
    mesh.polygons.foreach_get("loop_start", starts)
    mesh.loops.foreach_get("vertex_index", indices)
    if np.any(starts != np.cumsum(sizes) - sizes):  # loops out of polygon order: gather them
        indices = np.concatenate([indices[s:s + n] for s, n in zip(starts, sizes)]) if len(sizes) else indices
    surface = (rest.reshape(-1, 3).astype(np.float64), {"counts": sizes, "indices": indices})
    _surfaces[mesh.as_pointer()] = (counts, *surface)
    return surface


def deform(obj, scene, depsgraph=None):
    """Shows obj's rest shape deformed at the scene's frame, with the settings it has
    there (animated ones as the depsgraph evaluated them)."""
    if not is_applied(obj) or obj.mode == "EDIT":
        return
    positions, faces = _surface(obj.data)
    source = obj.evaluated_get(depsgraph) if depsgraph is not None else obj
    moved = vorrel.deform(positions, faces, settings=settings.values(source.vorrel), frame=scene.frame_current,
                          fps=scene.render.fps / scene.render.fps_base)
    obj.data.vertices.foreach_set("co", moved.astype(np.float32).ravel())
    obj.data.update()


def apply(obj):
    mesh = obj.data
    co = np.empty(len(mesh.vertices) * 3, np.float32)
    mesh.vertices.foreach_get("co", co)
    mesh.attributes.new(REST, "FLOAT_VECTOR", "POINT").data.foreach_set("vector", co)
    deform(obj, bpy.context.scene)


def remove(obj):
    mesh = obj.data
    rest = np.empty(len(mesh.vertices) * 3, np.float32)
    mesh.attributes[REST].data.foreach_get("vector", rest)
    mesh.attributes.remove(mesh.attributes[REST])
    _surfaces.pop(mesh.as_pointer(), None)
    mesh.vertices.foreach_set("co", rest)
    mesh.update()


@persistent
def _frame_changed(scene, depsgraph):
    for obj in scene.objects:
        deform(obj, scene, depsgraph)


@persistent
def _meshes_remade(*_):
    _surfaces.clear()


_handlers = ((bpy.app.handlers.frame_change_post, _frame_changed), (bpy.app.handlers.undo_post, _meshes_remade),
             (bpy.app.handlers.redo_post, _meshes_remade), (bpy.app.handlers.load_post, _meshes_remade))


def register():
    for handlers, handler in _handlers:
        handlers.append(handler)


def unregister():
    for handlers, handler in _handlers:
        handlers.remove(handler)
    _surfaces.clear()
