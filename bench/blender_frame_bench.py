"""The Blender add-on's cost per frame change on a 1M-vertex mesh, against vorrel.deform on
the same arrays. Run by `make bench` inside `blender -b --factory-startup`; the module and
the add-on come from the folders in PYTHONPATH and VORREL_BLENDER_ADDONS."""
import os
import sys
import time

import bpy
import numpy as np

sys.path[:0] = [os.environ["VORREL_BLENDER_ADDONS"], *os.environ["PYTHONPATH"].split(os.pathsep)]
import vorrel  # noqa: E402
import vorrel_blender  # noqa: E402

FRAMES = 6


def best(run):
    """The fastest of FRAMES runs, in seconds: the others waited on the machine."""
    times = []
    for frame in range(2, FRAMES + 2):
        start = time.perf_counter()
        run(frame)
        times.append(time.perf_counter() - start)
    return min(times)


vorrel_blender.register()
bpy.ops.wm.read_factory_settings(use_empty=True)
bpy.ops.mesh.primitive_grid_add(x_subdivisions=1000, y_subdivisions=1000, size=4)
grid = bpy.context.active_object
mesh = grid.data
bpy.ops.object.vorrel_apply()
scene = bpy.context.scene
grid.vorrel.Perlin_time = 0
grid.vorrel.keyframe_insert("Perlin_time", frame=1)
grid.vorrel.Perlin_time = 8
grid.vorrel.keyframe_insert("Perlin_time", frame=FRAMES + 2)

co = np.empty(len(mesh.vertices) * 3, np.float32)
mesh.attributes["vorrel_rest"].data.foreach_get("vector", co)
positions = co.reshape(-1, 3).astype(np.float64)
counts = np.empty(len(mesh.polygons), np.int32)
indices = np.empty(len(mesh.loops), np.int32)
mesh.polygons.foreach_get("loop_total", counts)
mesh.loops.foreach_get("vertex_index", indices)
faces = {"counts": counts, "indices": indices}
settings = {name: getattr(grid.vorrel, name) for name in type(grid.vorrel).__annotations__}

# The handler's share of a frame change; the rest is Blender's own evaluation of the changed mesh.
in_handler = []
deform_in_handler = vorrel_blender.deformation.deform


def timed_deform(*args, **kwargs):
    start = time.perf_counter()
    deform_in_handler(*args, **kwargs)
    in_handler.append(time.perf_counter() - start)


vorrel_blender.deformation.deform = timed_deform
scene.frame_set(1)  # reads the rest shape once
in_handler.clear()
add_on = best(scene.frame_set)
handler = min(in_handler)
module = best(lambda frame: vorrel.deform(positions, faces, settings=dict(settings, Perlin_time=frame), frame=frame))
print(f"{len(mesh.vertices)} vertices, {len(mesh.polygons)} faces, best of {FRAMES}:")
print(f"  vorrel.deform            {module * 1000:8.1f} ms")
print(f"  add-on, one frame change {add_on * 1000:8.1f} ms   ({add_on / module:.2f}x vorrel.deform)")
print(f"    in its frame handler   {handler * 1000:8.1f} ms   (reading settings, vorrel.deform, writing the vertices)")
print(f"    Blender's evaluation   {(add_on - handler) * 1000:8.1f} ms   (of the changed mesh)")
