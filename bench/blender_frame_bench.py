"""A frame change on a 1M-vertex mesh in Blender, in one run: the add-on's Vorrel modifier
against Blender's own Displace modifier with a Clouds texture, each animated so that
every frame is evaluated anew. Run by `make bench` inside `blender -b --factory-startup`,
the add-on installed from the zip in VORREL_BLENDER_ZIP (into a scratch user folder)."""
import os
import sys
import time

import bpy
import numpy as np

FRAMES = 6

bpy.ops.preferences.addon_install(filepath=os.environ["VORREL_BLENDER_ZIP"], overwrite=True)
bpy.ops.preferences.addon_enable(module="vorrel_blender")
from vorrel_blender import deformation  # noqa: E402
from vorrel_blender.vorrel_module import vorrel  # noqa: E402


def best(run):
    """The fastest of FRAMES runs, in seconds: the others waited on the machine."""
    times = []
    for frame in range(2, FRAMES + 2):
        start = time.perf_counter()
        run(frame)
        times.append(time.perf_counter() - start)
    return min(times)


def grid():
    bpy.ops.wm.read_homefile(use_empty=True, use_factory_startup=True)
    bpy.ops.mesh.primitive_grid_add(x_subdivisions=1000, y_subdivisions=1000, size=4)
    return bpy.context.active_object


def keyed(owner, name, first, last):
    setattr(owner, name, first)
    owner.keyframe_insert(name, frame=1)
    setattr(owner, name, last)
    owner.keyframe_insert(name, frame=FRAMES + 2)


# Vorrel: the handler before the frame deforms the mesh, Blender evaluates the modifier,
# the handler after the frame checks the settings that Blender's animation gave.
obj = grid()
mesh = obj.data
bpy.ops.object.vorrel_apply()
keyed(obj.vorrel, "Perlin_time", 0.0, 8.0)
scene = bpy.context.scene
scene.frame_set(1)  # reads the faces once

in_handler = []
refresh = deformation.refresh


def timed_refresh(*args, **kwargs):
    start = time.perf_counter()
    refresh(*args, **kwargs)
    in_handler[-1] += time.perf_counter() - start


def timed_frame(frame):
    in_handler.append(0.0)
    scene.frame_set(frame)


deformation.refresh = timed_refresh
add_on = best(timed_frame)
handler = min(in_handler)
deformation.refresh = refresh

rest = deformation.positions(mesh)
faces = deformation.topology(mesh).faces
settings = {name: getattr(obj.vorrel, name) for name in type(obj.vorrel).__annotations__}
kept = vorrel.Deformer(faces)
module = best(lambda frame: kept.deform(rest, settings=dict(settings, Perlin_time=frame), frame=frame))
vertices, polygons = len(mesh.vertices), len(mesh.polygons)

# Displace with a Clouds texture, its strength keyed.
obj = grid()
displace = obj.modifiers.new("Displace", "DISPLACE")
displace.texture = bpy.data.textures.new("Clouds", "CLOUDS")
keyed(displace, "strength", 0.0, 1.0)
scene = bpy.context.scene
scene.frame_set(1)
blender = best(scene.frame_set)

print(f"{vertices} vertices, {polygons} faces, best of {FRAMES}:")
print(f"  Vorrel modifier, one frame change   {add_on * 1000:8.1f} ms   ({add_on / blender:.2f}x Displace's)")
print(f"    in the add-on's frame handlers    {handler * 1000:8.1f} ms   (settings, deformation, the points written)")
print(f"    Blender's evaluation              {(add_on - handler) * 1000:8.1f} ms   (of the points and the modifier)")
print(f"  vorrel.Deformer alone, kept host    {module * 1000:8.1f} ms")
print(f"  Displace with Clouds, one frame     {blender * 1000:8.1f} ms")
sys.stdout.flush()
