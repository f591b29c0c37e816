"""A frame change on a 1M-vertex mesh in Blender, in one run: the add-on's Vorrel modifier
against Blender's own Displace modifier with a Clouds texture, each animated so that
every frame is evaluated anew, measured in turns (the machine's other work falls on
both). Run by `make bench` inside `blender -b --factory-startup`, the add-on installed
from the zip in VORREL_BLENDER_ZIP (into a scratch user folder)."""
import os
import sys
import time

import bpy

ROUNDS, FRAMES = 3, 6
LAST = 60  # the keys' last frame

bpy.ops.preferences.addon_install(filepath=os.environ["VORREL_BLENDER_ZIP"], overwrite=True)
bpy.ops.preferences.addon_enable(module="vorrel_blender")
from vorrel_blender import deformation  # noqa: E402
from vorrel_blender.vorrel_module import vorrel  # noqa: E402


def fastest(run, frames):
    """The fastest of the runs, in seconds: the others waited on the machine."""
    times = []
    for frame in frames:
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
    owner.keyframe_insert(name, frame=LAST)


def vorrel_frames(results):
    """One frame after the other (playback), and frames far apart (a jump on the time line)."""
    obj = grid()
    bpy.ops.object.vorrel_apply()
    keyed(obj.vorrel, "Perlin_time", 0.0, 8.0)
    scene = bpy.context.scene
    scene.frame_set(1)  # reads the faces and builds the module's host once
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
    try:
        results["playback"].append(fastest(timed_frame, range(2, FRAMES + 2)))
        results["in handlers"].append(min(in_handler))
        results["jump"].append(fastest(scene.frame_set, [40, 13, 51, 27, 45, 19][:FRAMES]))
    finally:
        deformation.refresh = refresh
    rest = deformation.positions(obj.data)
    kept = vorrel.Deformer(deformation.topology(obj.data).faces)
    settings = {name: getattr(obj.vorrel, name) for name in type(obj.vorrel).__annotations__}
    kept.deform(rest, settings=settings)
    results["module"].append(fastest(lambda f: kept.deform(rest, settings=dict(settings, Perlin_time=f), frame=f),
                                     range(2, FRAMES + 2)))
    results["vertices"] = len(obj.data.vertices)


def displace_frames(results):
    obj = grid()
    displace = obj.modifiers.new("Displace", "DISPLACE")
    displace.texture = bpy.data.textures.new("Clouds", "CLOUDS")
    keyed(displace, "strength", 0.0, 1.0)
    scene = bpy.context.scene
    scene.frame_set(1)
    results["displace"].append(fastest(scene.frame_set, range(2, FRAMES + 2)))


results = {"playback": [], "in handlers": [], "jump": [], "module": [], "displace": []}
for _ in range(ROUNDS):
    vorrel_frames(results)
    displace_frames(results)
ms = {k: min(v) * 1000 for k, v in results.items() if isinstance(v, list)}
print(f"{results['vertices']} vertices, fastest of {FRAMES} frames in each of {ROUNDS} rounds:")
print(f"  Vorrel modifier, the next frame      {ms['playback']:8.1f} ms   ({ms['playback'] / ms['displace']:.2f}x Displace's)")
print(f"    in the add-on's frame handlers     {ms['in handlers']:8.1f} ms   (settings, the points written)")
print(f"  Vorrel modifier, a frame far off     {ms['jump']:8.1f} ms   ({ms['jump'] / ms['displace']:.2f}x Displace's)")
print(f"  vorrel.Deformer alone, kept host     {ms['module']:8.1f} ms")
print(f"  Displace with Clouds, a frame        {ms['displace']:8.1f} ms")
sys.stdout.flush()
