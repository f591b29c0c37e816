"""Inside Blender: the grid as a mesh of its own points, a Mesh Cache modifier reading each
cache that run_mesh_cache_test.py wrote, and the evaluated points at three scene frames
against the frame files of the same run."""
import os
import sys
import unittest

import bpy

folder = sys.argv[sys.argv.index("--") + 1]


def read_ascii_ply(path):
    with open(path) as f:
        words = f.read().split("end_header\n", 1)
    header, body = words[0], words[1].split("\n")
    count = int(header.split("element vertex ")[1].split()[0])
    points = [tuple(float(v) for v in line.split()[:3]) for line in body[:count]]
    faces = [tuple(int(v) for v in line.split()[1:]) for line in body[count:] if line.strip()]
    return points, faces


class MeshCachePlayback(unittest.TestCase):
    def setUp(self):
        bpy.ops.wm.read_factory_settings(use_empty=True)
        points, faces = read_ascii_ply(os.path.join(folder, "grid.ply"))
        mesh = bpy.data.meshes.new("grid")
        mesh.from_pydata(points, [], faces)
        self.grid = bpy.data.objects.new("grid", mesh)
        bpy.context.scene.collection.objects.link(self.grid)

    def play(self, cache_format, file):
        modifier = self.grid.modifiers.new("cache", "MESH_CACHE")
        modifier.cache_format = cache_format
        modifier.filepath = os.path.join(folder, file)
        modifier.frame_start = 3
        modifier.time_mode = "FRAME"
        modifier.play_mode = "SCENE"
        modifier.interpolation = "NONE"
        shown = {}
        for frame in (3, 6, 9):
            bpy.context.scene.frame_set(frame)
            evaluated = self.grid.evaluated_get(bpy.context.evaluated_depsgraph_get())
            shown[frame] = [tuple(v.co) for v in evaluated.data.vertices]
        return shown

    def check(self, cache_format, file):
        shown = self.play(cache_format, file)
        for frame, points in shown.items():
            expected, _ = read_ascii_ply(os.path.join(folder, "f%04d.ply" % frame))
            self.assertEqual(len(points), len(expected))
            for i, (p, e) in enumerate(zip(points, expected)):
                for c in range(3):
                    self.assertAlmostEqual(p[c], e[c], delta=1e-6, msg="%s frame %d point %d" % (file, frame, i))
        # The frames differ, so a cache shown at the wrong frame would fail above.
        self.assertNotEqual(shown[3], shown[9])

    def test_a_pc2_cache_plays_each_frame_at_its_scene_frame(self):
        self.check("PC2", "grid.pc2")

    def test_an_mdd_cache_plays_each_frame_at_its_scene_frame(self):
        self.check("MDD", "grid.mdd")


result = unittest.main(argv=[sys.argv[0]], exit=False).result
sys.exit(0 if result.wasSuccessful() else 1)
