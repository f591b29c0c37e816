"""Vorrel in Blender: the noise deformer on mesh objects, through the vorrel Python module.

The settings live on each object as obj.vorrel, one property per parameter of the loaded
plug-in; on every frame change and every change of a setting the mesh shows its rest
shape deformed at that frame."""

bl_info = {
    "name": "Vorrel",
    "author": "Vorrel",
    "version": (1, 6, 0),
    "blender": (3, 4, 0),
    "location": "Properties > Object > Vorrel",
    "description": "Moves every point along its normal by fractal 4D Perlin noise",
    "category": "Object",
}

from . import module_path  # noqa: E402  (before anything imports vorrel)

module_path.add_module_path()

from . import deformation, operators, panel, settings  # noqa: E402

_parts = (settings, deformation, operators, panel)


def register():
    for part in _parts:
        part.register()


def unregister():
    for part in reversed(_parts):
        part.unregister()
