"""Vorrel in Blender: the noise deformer on mesh objects, as a modifier in their stacks.

The settings live on each object as obj.vorrel, one property per parameter of the loaded
plug-in, and the host's own options as obj.vorrel_host. On every frame change, edit and
change of a setting the object's "Vorrel" modifier shows its mesh deformed at that frame;
the mesh itself is never changed."""

bl_info = {
    "name": "Vorrel",
    "author": "Vorrel",
    "version": (1, 6, 0),
    "blender": (3, 4, 0),
    "location": "Properties > Object > Vorrel",
    "description": "Moves every point along its normal by fractal 4D Perlin noise",
    "category": "Object",
}

from . import deformation, host_options, operators, panel, settings  # noqa: E402

_parts = (settings, host_options, deformation, operators, panel)


def register():
    for part in _parts:
        part.register()


def unregister():
    for part in reversed(_parts):
        part.unregister()
