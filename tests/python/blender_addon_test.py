"""The Blender add-on, inside Blender: a UV sphere with Vorrel, settings set and keyed through
obj.vorrel, a frame set; the evaluated mesh against vorrel.deform of the rest shape."""
import os
import subprocess
import sys
import tempfile
import types
import unittest

import bpy
import numpy as np

PATHS = [os.environ["VORREL_BLENDER_ADDONS"], *os.environ["PYTHONPATH"].split(os.pathsep)]
sys.path[:0] = PATHS
import vorrel  # noqa: E402
import vorrel_blender  # noqa: E402
import vorrel_blender.panel  # noqa: E402


def positions(obj, evaluated=True):
    if evaluated:
        obj = obj.evaluated_get(bpy.context.evaluated_depsgraph_get())
    co = np.empty(len(obj.data.vertices) * 3, np.float32)
    obj.data.vertices.foreach_get("co", co)
    return co.reshape(-1, 3)


def faces(mesh):
    return [list(p.vertices) for p in mesh.polygons]


class Drawing:
    """A panel's layout that records what is drawn on it, from every row, box and column."""

    def __init__(self, calls=None):
        self.calls = [] if calls is None else calls

    def _part(self, *_, **__):
        return Drawing(self.calls)

    row = box = column = _part

    def label(self, text):
        self.calls.append(("label", text))

    def operator(self, name, **_):
        self.calls.append(("operator", name))

    def prop(self, data, name, text="", **_):
        getattr(data, name)  # the property exists
        self.calls.append(("prop", name, text) if text else ("prop", name))


def setUpModule():
    vorrel_blender.register()


def tearDownModule():
    vorrel_blender.unregister()


class AddOn(unittest.TestCase):
    def setUp(self):
        bpy.ops.wm.read_factory_settings(use_empty=True)
        bpy.ops.mesh.primitive_uv_sphere_add(segments=24, ring_count=12, radius=1.5)
        self.sphere = bpy.context.active_object
        self.rest = positions(self.sphere, evaluated=False).copy()
        self.scene = bpy.context.scene

    def expected(self, frame):
        """vorrel.deform of the rest shape with the settings obj.vorrel shows at the frame."""
        settings = {p["name"]: getattr(self.sphere.vorrel, p["name"]) for p in vorrel.parameters()}
        return vorrel.deform(self.rest.astype(np.float64), faces(self.sphere.data), settings=settings, frame=frame,
                             fps=self.scene.render.fps)

    def test_the_settings_are_the_plugins_parameters(self):
        rna = type(self.sphere.vorrel).bl_rna.properties
        for p in vorrel.parameters():
            with self.subTest(p["name"]):
                prop = rna[p["name"]]
                self.assertEqual(prop.name, p["label"])
                if p["choices"]:
                    self.assertEqual([(i.identifier, i.value) for i in prop.enum_items], p["choices"])
                elif p["type"] != "bool":
                    got = (prop.default, prop.hard_min, prop.hard_max, prop.soft_min, prop.soft_max)
                    want = tuple(p[k] for k in ("default", "min", "max", "soft_min", "soft_max"))
                    np.testing.assert_array_equal(np.float32(got), np.float32(want))
                else:
                    self.assertEqual(prop.default, p["default"])

    def test_the_panel_draws_each_tab_of_the_page(self):
        drawn = Drawing()
        context = types.SimpleNamespace(object=self.sphere, window_manager=bpy.context.window_manager)
        vorrel_blender.panel.OBJECT_PT_vorrel.draw(types.SimpleNamespace(layout=drawn), context)
        self.assertEqual(drawn.calls, [("operator", "object.vorrel_apply")])
        bpy.ops.object.vorrel_apply()
        for index, tab in enumerate(vorrel.layout()):
            with self.subTest(tab["title"]):
                context.window_manager.vorrel_tab = str(index)
                drawn = Drawing()
                vorrel_blender.panel.OBJECT_PT_vorrel.draw(types.SimpleNamespace(layout=drawn), context)
                wanted = [("prop", c["name"], c["label"]) for g in tab["groups"] for r in g["rows"] for c in r
                          if c["kind"] != "text"]
                self.assertEqual([c for c in drawn.calls if c[0] == "prop" and c[1] != "vorrel_tab"], wanted)
                # Group titles, and the page's texts wrapped to the panel's width: the same words in order.
                words = [w for g in tab["groups"] for w in (g["title"] or "").split() +
                         [w for r in g["rows"] for c in r if c["kind"] == "text" for w in c["text"].split()]]
                self.assertEqual(" ".join(c[1] for c in drawn.calls if c[0] == "label").split(), words)

    def test_a_frame_shows_the_deformed_rest_shape_and_removing_gives_it_back(self):
        self.assertEqual(bpy.ops.object.vorrel_apply(), {"FINISHED"})
        v = self.sphere.vorrel
        v.Displacement, v.Perlin_frequency, v.Perlin_rotx, v.Perlin_rot_order = 0.4, 2.5, 30, "ZYX"
        v.Perlin_time = 0
        v.keyframe_insert("Perlin_time", frame=1)
        v.Perlin_time = 3
        v.keyframe_insert("Perlin_time", frame=10)
        self.scene.frame_set(6)
        self.assertTrue(0 < v.Perlin_time < 3, v.Perlin_time)  # Blender's animation gives the value
        at6 = positions(self.sphere)
        np.testing.assert_array_equal(at6, self.expected(6).astype(np.float32))
        self.assertGreater(np.abs(at6 - self.rest).max(), 0.05)

        self.scene.frame_set(9)
        self.assertFalse(np.array_equal(positions(self.sphere), at6))
        np.testing.assert_array_equal(positions(self.sphere), self.expected(9).astype(np.float32))

        v.Displacement = 0.9  # a change of a setting shows at once
        np.testing.assert_array_equal(positions(self.sphere), self.expected(9).astype(np.float32))

        self.assertEqual(bpy.ops.object.vorrel_remove(), {"FINISHED"})
        np.testing.assert_array_equal(positions(self.sphere), self.rest)
        self.scene.frame_set(3)
        np.testing.assert_array_equal(positions(self.sphere), self.rest)

    def test_a_bake_holds_each_frame_in_shape_keys(self):
        bpy.ops.object.vorrel_apply()
        v = self.sphere.vorrel
        v.Perlin_time = 0
        v.keyframe_insert("Perlin_time", frame=1)
        v.Perlin_time = 2
        v.keyframe_insert("Perlin_time", frame=3)
        wanted = {}
        for frame in (1, 2, 3):
            self.scene.frame_set(frame)
            wanted[frame] = self.expected(frame).astype(np.float32)
        self.assertEqual(bpy.ops.object.vorrel_bake(frame_start=1, frame_end=3), {"FINISHED"})
        self.assertEqual(len(self.sphere.data.shape_keys.key_blocks), 4)
        np.testing.assert_array_equal(positions(self.sphere, evaluated=False), self.rest)  # Vorrel is off
        for frame in (1, 2, 3):
            self.scene.frame_set(frame)
            np.testing.assert_allclose(positions(self.sphere), wanted[frame], rtol=0, atol=1e-6)


class Rendering(unittest.TestCase):
    def test_a_rendered_animation_shows_each_frames_deformation(self):
        bpy.ops.wm.read_factory_settings(use_empty=False)  # a camera and a light
        bpy.data.objects.remove(bpy.data.objects["Cube"])
        bpy.ops.mesh.primitive_uv_sphere_add(segments=24, ring_count=12)
        bpy.ops.object.vorrel_apply()
        v = bpy.context.active_object.vorrel
        v.Displacement, v.Perlin_time = 0.8, 0
        v.keyframe_insert("Perlin_time", frame=1)
        v.Perlin_time = 4
        v.keyframe_insert("Perlin_time", frame=3)
        scene = bpy.context.scene
        scene.render.engine = "CYCLES"
        scene.cycles.samples, scene.cycles.use_denoising = 1, False
        scene.render.resolution_x = scene.render.resolution_y = 32
        scene.frame_start, scene.frame_end = 2, 3
        with tempfile.TemporaryDirectory() as folder:
            blend = os.path.join(folder, "scene.blend")
            bpy.ops.wm.save_as_mainfile(filepath=blend, copy=True)
            enable = "import sys; sys.path[:0] = %r; import vorrel_blender; vorrel_blender.register()" % PATHS
            for output, frames in (("anim_", ["-a"]), ("alone_", ["-f", "3"])):
                subprocess.run([bpy.app.binary_path, "-b", blend, "--python-expr", enable, "-o",
                                os.path.join(folder, output), "-F", "PNG", *frames], check=True, capture_output=True)
            image = {name: np.array(bpy.data.images.load(os.path.join(folder, name + ".png")).pixels[:])
                     for name in ("anim_0002", "anim_0003", "alone_0003")}
        # Frames differ by the deformation alone; a frame of the animation is the frame rendered alone.
        self.assertFalse(np.array_equal(image["anim_0002"], image["anim_0003"]))
        np.testing.assert_array_equal(image["anim_0003"], image["alone_0003"])


if __name__ == "__main__":
    result = unittest.main(argv=["blender_addon_test"], exit=False, verbosity=2).result
    sys.exit(0 if result.wasSuccessful() else 1)
