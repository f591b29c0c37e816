"""The Blender add-on inside Blender, installed from its zip as an artist installs it (into a
scratch user folder, nothing on PYTHONPATH): meshes with the Vorrel modifier, settings set
and keyed through obj.vorrel, frames set, edits made; the mesh the artist made against
what it was, the evaluated mesh against vorrel.deform of it."""
import json
import os
import subprocess
import sys
import tempfile
import types
import unittest
import warnings

import bmesh
import bpy
import numpy as np

ZIP = os.environ["VORREL_BLENDER_ZIP"]


def install():
    assert bpy.ops.preferences.addon_install(filepath=ZIP, overwrite=True) == {"FINISHED"}
    assert bpy.ops.preferences.addon_enable(module="vorrel_blender") == {"FINISHED"}


install()
import vorrel_blender  # noqa: E402  (where Blender installed it)
from vorrel_blender import host_options, node_group, panel, points  # noqa: E402
from vorrel_blender.vorrel_module import vorrel  # noqa: E402


def positions(obj, evaluated=True):
    if evaluated:
        obj = obj.evaluated_get(bpy.context.evaluated_depsgraph_get())
    co = np.empty(len(obj.data.vertices) * 3, np.float32)
    obj.data.vertices.foreach_get("co", co)
    return co.reshape(-1, 3)


def faces(mesh):
    return [list(p.vertices) for p in mesh.polygons]


_VALUE = {"FLOAT_VECTOR": "vector", "FLOAT2": "vector", "FLOAT_COLOR": "color", "BYTE_COLOR": "color"}


def mesh_as_made(mesh):
    """Everything of a mesh that the artist made: positions, faces, every attribute by name
    with its domain, type and values, the UV maps and the vertex groups' weights."""
    def values(a):
        key = _VALUE.get(a.data_type, "value")
        return [tuple(getattr(d, key)) if key != "value" else d.value for d in a.data]

    co = np.empty(len(mesh.vertices) * 3, np.float32)
    mesh.vertices.foreach_get("co", co)
    return (co.reshape(-1, 3).tolist(), faces(mesh),
            {a.name: (a.domain, a.data_type, values(a)) for a in mesh.attributes},
            {uv.name: [tuple(d.uv) for d in uv.data] for uv in mesh.uv_layers},
            [[(g.group, g.weight) for g in v.groups] for v in mesh.vertices])


def points_objects():
    """The objects that hold Vorrel's deformed positions."""
    return [o for o in bpy.data.objects if o.get(points.MARK)]


def settings_of(obj):
    return {p["name"]: getattr(obj.vorrel, p["name"]) for p in vorrel.parameters()}


def expected(obj, rest, frame=None, **host):
    """vorrel.deform of rest with the settings obj.vorrel shows at the scene's frame, the
    object where its world matrix puts it, and the host's side given as the module's
    keywords, as float32."""
    scene = bpy.context.scene
    frame = scene.frame_current if frame is None else frame
    return vorrel.deform(np.asarray(rest, np.float64), faces(obj.data), settings=settings_of(obj), frame=frame,
                         fps=scene.render.fps, transform=np.array(obj.matrix_world), **host).astype(np.float32)


HOST_OPTIONS = set(host_options.VorrelHostOptions.__annotations__)


def set_host(obj, **options):
    for name, value in options.items():
        setattr(obj.vorrel_host, name, value)


_HOST_DEFAULTS = {"direction": "NORMAL", "radial_center": (0, 0, 0), "axis_scale": (1, 1, 1), "falloff": "NONE",
                  "falloff_center": (0, 0, 0), "falloff_inner": 0.5, "falloff_outer": 1, "falloff_half_size": (1, 1, 1),
                  "falloff_soft": 0.25, "falloff_normal": (0, 0, 1), "falloff_width": 1}


def reset_host(obj):
    set_host(obj, **_HOST_DEFAULTS)


class Drawing:
    """A panel's layout that records what is drawn on it, from every row, box and column."""

    def __init__(self, calls=None):
        self.calls = [] if calls is None else calls

    def _part(self, *_, **__):
        return Drawing(self.calls)

    row = box = column = _part

    def label(self, text, icon="NONE"):
        self.calls.append(("label", text, icon) if icon != "NONE" else ("label", text))

    def operator(self, name, **_):
        self.calls.append(("operator", name))

    def prop(self, data, name, text="", **_):
        getattr(data, name)  # the property exists
        self.calls.append(("prop", name, text) if text else ("prop", name))

    def prop_search(self, data, name, search_data, search_name, text=""):
        getattr(data, name), getattr(search_data, search_name)
        self.calls.append(("prop_search", name, search_name))


def drawn(obj):
    drawing = Drawing()
    context = types.SimpleNamespace(object=obj, window_manager=bpy.context.window_manager)
    panel.OBJECT_PT_vorrel.draw(types.SimpleNamespace(layout=drawing), context)
    return drawing.calls


def warnings_drawn(obj):
    return " ".join(c[1] for c in drawn(obj) if c[0] == "label" and c[2:] in (("ERROR",), ("BLANK1",)))


def select_only(*objects):
    bpy.ops.object.select_all(action="DESELECT")
    for o in objects:
        o.select_set(True)
    bpy.context.view_layer.objects.active = objects[0]


class Installed(unittest.TestCase):
    def test_the_zip_brings_the_module_and_the_plugin_inside_the_addon(self):
        self.assertEqual(os.environ.get("PYTHONPATH", ""), "")
        folder = os.path.dirname(vorrel_blender.__file__)
        self.assertTrue(folder.startswith(os.environ["BLENDER_USER_SCRIPTS"]), folder)
        self.assertEqual(os.path.dirname(vorrel.__file__), folder)
        self.assertEqual(os.path.dirname(vorrel.plugin_path()), folder)
        self.assertNotIn("vorrel", sys.modules)  # nothing of the same name was found on the path

    def test_the_addons_version_is_the_projects(self):
        version = tuple(int(v) for v in os.environ["VORREL_VERSION"].split("."))
        self.assertEqual(vorrel_blender.bl_info["version"], version + (0,) * (3 - len(version)))


class AddOn(unittest.TestCase):
    def setUp(self):
        bpy.ops.wm.read_homefile(use_empty=True, use_factory_startup=True)
        bpy.ops.mesh.primitive_uv_sphere_add(segments=24, ring_count=12, radius=1.5)
        self.sphere = bpy.context.active_object
        self.made = mesh_as_made(self.sphere.data)
        self.rest = positions(self.sphere, evaluated=False).copy()
        self.scene = bpy.context.scene

    def assertMeshAsMade(self):
        self.assertEqual(mesh_as_made(self.sphere.data), self.made)

    def test_the_settings_are_the_plugins_parameters(self):
        rna = type(self.sphere.vorrel).bl_rna.properties
        for p in vorrel.parameters():
            with self.subTest(p["name"]):
                prop = rna[p["name"]]
                self.assertEqual(prop.name, p["label"])
                if p["choices"]:
                    self.assertEqual([{"label": i.identifier, "value": i.value} for i in prop.enum_items], p["choices"])
                elif p["type"] != "boolean":
                    got = (prop.default, prop.hard_min, prop.hard_max, prop.soft_min, prop.soft_max)
                    want = tuple(p[k] for k in ("default", "min", "max", "soft_min", "soft_max"))
                    np.testing.assert_array_equal(np.float32(got), np.float32(want))
                else:
                    self.assertEqual(prop.default, p["default"])

    def test_the_panel_draws_the_host_options_and_each_tab_of_the_page(self):
        self.assertEqual(drawn(self.sphere), [("operator", "object.vorrel_apply")])
        bpy.ops.object.vorrel_apply()
        for index, tab in enumerate(vorrel.layout()):
            with self.subTest(tab["title"]):
                bpy.context.window_manager.vorrel_tab = str(index)
                calls = drawn(self.sphere)
                self.assertIn(("prop_search", "vertex_group", "vertex_groups"), calls)
                self.assertIn(("prop", "invert_vertex_group"), calls)
                wanted = [("prop", c["name"], c["label"]) for g in tab["groups"] for r in g["rows"] for c in r
                          if c["kind"] != "text"]
                self.assertEqual([c for c in calls if c[0] == "prop" and c[1] != "vorrel_tab"
                                  and c[1] not in HOST_OPTIONS], wanted)
                # Group titles, and the page's texts wrapped to the panel's width: the same words in order.
                words = [w for g in tab["groups"] for w in (g["title"] or "").split() +
                         [w for r in g["rows"] for c in r if c["kind"] == "text" for w in c["text"].split()]]
                self.assertEqual(" ".join(c[1] for c in calls if c[0] == "label").split(), words)

    def test_the_panel_draws_the_direction_axis_scale_and_the_numbers_of_each_falloff(self):
        bpy.ops.object.vorrel_apply()
        aim = ["direction", "axis_scale", "falloff"]
        for direction, falloff, numbers in (
                ("NORMAL", "NONE", aim),
                ("RADIAL", "NONE", ["direction", "radial_center", "axis_scale", "falloff"]),
                ("Z", "SPHERE", aim + ["falloff_center", "falloff_inner", "falloff_outer"]),
                ("X", "BOX", aim + ["falloff_center", "falloff_half_size", "falloff_soft"]),
                ("Y", "PLANE", aim + ["falloff_center", "falloff_normal", "falloff_width"])):
            with self.subTest(direction=direction, falloff=falloff):
                set_host(self.sphere, direction=direction, falloff=falloff)
                self.assertEqual([c[1] for c in drawn(self.sphere) if c[0] == "prop" and c[1] in HOST_OPTIONS
                                  and c[1] != "invert_vertex_group"], numbers)

    def test_direction_axis_scale_and_falloff_deform_as_the_module_does(self):
        bpy.ops.object.vorrel_apply()
        self.sphere.vorrel.Displacement = 0.5
        plain = expected(self.sphere, self.rest)
        distance = np.linalg.norm(self.rest - [0, 0, 1.5], axis=1)
        # Name, the panel's values, the module's keywords for them, each point's coordinates
        # that keep their bits, and the points that take all of the displacement. The numbers
        # are exact in float32, so the module's text form is known to the bit.
        cases = (
            ("x", {"direction": "X"}, {"direction": "x"}, [1, 2], None),
            ("y", {"direction": "Y"}, {"direction": "y"}, [0, 2], None),
            ("z", {"direction": "Z"}, {"direction": "z"}, [0, 1], None),
            ("radial", {"direction": "RADIAL", "radial_center": (0.25, 0, -0.5)},
             {"direction": "radial:0.25,0,-0.5"}, [], None),
            ("axis scale 1,1,0", {"axis_scale": (1, 1, 0)}, {"axis_scale": (1, 1, 0)}, [2], None),
            ("z, axis scale 1,1,0.5", {"direction": "Z", "axis_scale": (1, 1, 0.5)},
             {"direction": "z", "axis_scale": (1, 1, 0.5)}, [0, 1], None),
            ("sphere", {"falloff": "SPHERE", "falloff_center": (0, 0, 1.5), "falloff_inner": 0.75,
                        "falloff_outer": 1.5}, {"falloff": "sphere:0,0,1.5,0.75,1.5"}, [], distance <= 0.75),
            ("box", {"falloff": "BOX", "falloff_center": (0, 0, 0.5), "falloff_half_size": (2, 2, 1),
                     "falloff_soft": 0.5}, {"falloff": "box:0,0,0.5,2,2,1,0.5"}, [],
             np.all(np.abs(self.rest - [0, 0, 0.5]) <= [1.5, 1.5, 0.5], axis=1)),
            ("plane", {"falloff": "PLANE", "falloff_center": (0, 0, 0.25), "falloff_normal": (0, 0, 1),
                       "falloff_width": 0.5}, {"falloff": "plane:0,0,0.25,0,0,1,0.5"}, [], self.rest[:, 2] >= 0.25),
        )
        for name, options, keywords, kept, full in cases:
            with self.subTest(name):
                set_host(self.sphere, **options)  # a change deforms again, from the last case's
                self.assertEqual(host_options.text_form(self.sphere.vorrel_host), keywords.get("falloff"))
                now = positions(self.sphere)
                np.testing.assert_array_equal(now, expected(self.sphere, self.rest, **keywords))
                np.testing.assert_array_equal(now[:, kept], self.rest[:, kept])
                self.assertGreater(np.abs(now - self.rest).max(), 0.05)
                if full is not None:
                    self.assertTrue(full.any() and not full.all())
                    np.testing.assert_array_equal(now[full], plain[full])
                self.assertMeshAsMade()
                reset_host(self.sphere)
        np.testing.assert_array_equal(positions(self.sphere), plain)
        # Beyond the outer radius, at rest, also on a frame worked out ahead of Blender's evaluation.
        set_host(self.sphere, **cases[6][1])
        self.sphere.vorrel.Perlin_time = 0
        self.sphere.vorrel.keyframe_insert("Perlin_time", frame=1)
        self.sphere.vorrel.Perlin_time = 2
        self.sphere.vorrel.keyframe_insert("Perlin_time", frame=5)
        beyond = distance > 1.5
        self.assertTrue(beyond.any())
        for frame in (2, 3):
            self.scene.frame_set(frame)
            np.testing.assert_array_equal(positions(self.sphere)[beyond], self.rest[beyond])
            np.testing.assert_array_equal(positions(self.sphere), expected(self.sphere, self.rest, **cases[6][2]))
        # Keyed, Blender's animation of the host's side gives each frame's.
        reset_host(self.sphere)
        self.sphere.vorrel_host.keyframe_insert("axis_scale", frame=1)
        self.sphere.vorrel_host.axis_scale = (1, 1, 0)
        self.sphere.vorrel_host.keyframe_insert("axis_scale", frame=5)
        for frame in (5, 3):
            self.scene.frame_set(frame)
            scale = tuple(self.sphere.vorrel_host.axis_scale)
            self.assertEqual(frame == 5, scale == (1, 1, 0), scale)
            np.testing.assert_array_equal(positions(self.sphere), expected(self.sphere, self.rest, axis_scale=scale))
            self.assertEqual(frame == 5, np.array_equal(positions(self.sphere)[:, 2], self.rest[:, 2]))

    def test_a_value_the_module_refuses_shows_its_error_and_leaves_the_mesh(self):
        bpy.ops.object.vorrel_apply()
        self.sphere.vorrel.Displacement = 0.5
        good = expected(self.sphere, self.rest)
        for name, options, text in (
                ("box soft past a half size", {"falloff": "BOX", "falloff_half_size": (1, 1, 1), "falloff_soft": 2},
                 "box:0,0,0,1,1,1,2"),
                ("sphere inner past outer", {"falloff": "SPHERE", "falloff_inner": 2, "falloff_outer": 1},
                 "sphere:0,0,0,2,1"),
                ("plane without a normal", {"falloff": "PLANE", "falloff_normal": (0, 0, 0)}, "plane:0,0,0,0,0,0,1")):
            with self.subTest(name):
                with self.assertRaises(vorrel.Error) as refused:
                    vorrel.deform(self.rest, faces(self.sphere.data), falloff=text)
                set_host(self.sphere, **options)
                np.testing.assert_array_equal(positions(self.sphere), self.rest)
                self.assertIn(str(refused.exception), warnings_drawn(self.sphere))
                self.scene.frame_set(self.scene.frame_current + 1)  # a frame change refuses it as well
                np.testing.assert_array_equal(positions(self.sphere), self.rest)
                self.assertIn(str(refused.exception), warnings_drawn(self.sphere))
                self.assertMeshAsMade()
                # Put right, the deformation is back and the error gone.
                reset_host(self.sphere)
                self.scene.frame_set(1)
                np.testing.assert_array_equal(positions(self.sphere), good)
                self.assertEqual(warnings_drawn(self.sphere), "")

    def test_frames_and_settings_deform_through_the_modifier_and_the_mesh_stays_as_made(self):
        self.assertEqual(bpy.ops.object.vorrel_apply(), {"FINISHED"})
        self.assertEqual([m.type for m in self.sphere.modifiers], ["NODES"])
        v = self.sphere.vorrel
        v.Displacement, v.Perlin_frequency, v.Perlin_rotx, v.Perlin_rot_order = 0.4, 2.5, 30, "ZYX"
        v.Perlin_time = 0
        v.keyframe_insert("Perlin_time", frame=1)
        v.Perlin_time = 3
        v.keyframe_insert("Perlin_time", frame=10)
        self.scene.frame_set(6)
        self.assertTrue(0 < v.Perlin_time < 3, v.Perlin_time)  # Blender's animation gives the value
        at6 = positions(self.sphere)
        np.testing.assert_array_equal(at6, expected(self.sphere, self.rest))
        self.assertGreater(np.abs(at6 - self.rest).max(), 0.05)
        self.assertMeshAsMade()

        self.scene.frame_set(9)
        self.assertFalse(np.array_equal(positions(self.sphere), at6))
        np.testing.assert_array_equal(positions(self.sphere), expected(self.sphere, self.rest))
        v.Displacement = 0.9  # a change of a setting shows at once
        np.testing.assert_array_equal(positions(self.sphere), expected(self.sphere, self.rest))
        self.assertMeshAsMade()

        # The modifier's own toggle: off, the mesh as made; on again, the deformation.
        self.sphere.modifiers[0].show_viewport = False
        np.testing.assert_array_equal(positions(self.sphere), self.rest)
        self.sphere.modifiers[0].show_viewport = True
        np.testing.assert_array_equal(positions(self.sphere), expected(self.sphere, self.rest))

    def test_an_edit_is_kept_and_the_deformation_follows_it(self):
        def in_edit_mode(obj):
            bpy.ops.object.mode_set(mode="EDIT")
            edited = bmesh.from_edit_mesh(obj.data)
            edited.verts.ensure_lookup_table()
            edited.verts[0].co.z += 0.5
            bmesh.update_edit_mesh(obj.data)
            # Meanwhile the modifier carries the last deformation along with the edit.
            carried = positions(obj)
            bpy.ops.object.mode_set(mode="OBJECT")
            return carried

        def through_the_api(obj):
            obj.data.vertices[0].co.z += 0.5
            obj.data.update()

        for name, edit in (("in Edit Mode", in_edit_mode), ("through the API", through_the_api)):
            with self.subTest(name):
                self.setUp()
                bpy.ops.object.vorrel_apply()
                self.sphere.vorrel.Displacement = 0.6
                before = positions(self.sphere).copy()
                carried = edit(self.sphere)
                edited = self.rest.copy()
                edited[0, 2] += 0.5
                np.testing.assert_array_equal(positions(self.sphere, evaluated=False), edited)  # kept
                if carried is not None:
                    np.testing.assert_allclose(carried[0], before[0] + [0, 0, 0.5], rtol=0, atol=1e-6)
                np.testing.assert_array_equal(positions(self.sphere), expected(self.sphere, edited))
                self.scene.frame_set(4)
                np.testing.assert_array_equal(positions(self.sphere, evaluated=False), edited)  # still kept
                np.testing.assert_array_equal(positions(self.sphere), expected(self.sphere, edited))

    def test_a_saved_file_opens_deforming_as_it_was_saved(self):
        bpy.ops.object.vorrel_apply()
        self.sphere.vorrel.Displacement = 0.7
        keyed = self.sphere.vorrel
        keyed.Perlin_time = 0
        keyed.keyframe_insert("Perlin_time", frame=1)
        keyed.Perlin_time = 2
        keyed.keyframe_insert("Perlin_time", frame=9)
        self.scene.frame_set(4)
        saved = positions(self.sphere).copy()
        with tempfile.TemporaryDirectory() as folder:
            blend = os.path.join(folder, "saved.blend")
            bpy.ops.wm.save_as_mainfile(filepath=blend)
            bpy.ops.wm.open_mainfile(filepath=blend)
        sphere = bpy.data.objects["Sphere"]
        np.testing.assert_array_equal(positions(sphere), saved)
        self.assertEqual(len(points_objects()), 2)
        bpy.context.scene.frame_set(7)
        np.testing.assert_array_equal(positions(sphere), expected(sphere, self.rest))
        self.assertEqual(mesh_as_made(sphere.data), self.made)

    def test_linked_duplicates_each_have_their_own_settings(self):
        bpy.ops.object.vorrel_apply()
        self.sphere.vorrel.Displacement = 0.5
        bpy.ops.object.duplicate_move_linked()
        twin = bpy.context.active_object
        self.assertIsNot(twin, self.sphere)
        self.assertEqual(twin.data, self.sphere.data)
        twin.vorrel.Displacement, twin.vorrel.Perlin_frequency = 0.0, 3.0
        self.scene.frame_set(2)
        np.testing.assert_array_equal(positions(twin), self.rest)
        np.testing.assert_array_equal(positions(self.sphere), expected(self.sphere, self.rest))
        self.assertGreater(np.abs(positions(self.sphere) - self.rest).max(), 0.05)
        twin.vorrel.Displacement = -0.7
        np.testing.assert_array_equal(positions(twin), expected(twin, self.rest))
        np.testing.assert_array_equal(positions(self.sphere), expected(self.sphere, self.rest))
        self.assertMeshAsMade()
        self.assertEqual(len({points.of(node_group.modifier(o)) for o in (self.sphere, twin)}), 2)

    def test_a_vertex_group_masks_the_displacement(self):
        bpy.ops.object.vorrel_apply()
        self.sphere.vorrel.Displacement = 0.5
        top = self.rest[:, 2] > 0.2
        self.sphere.vertex_groups.new(name="Top").add(np.flatnonzero(top).tolist(), 1.0, "REPLACE")
        self.made = mesh_as_made(self.sphere.data)
        deformed = expected(self.sphere, self.rest)
        for invert, inside in ((False, top), (True, ~top)):
            with self.subTest(invert=invert):
                self.sphere.vorrel_host.vertex_group = "Top"
                self.sphere.vorrel_host.invert_vertex_group = invert
                self.assertEqual(self.sphere.vorrel_host.vertex_group, "Top")
                now = positions(self.sphere)
                np.testing.assert_array_equal(now[~inside], self.rest[~inside])
                np.testing.assert_array_equal(now[inside], deformed[inside])
        # A weight between scales the displacement, as Displace's do.
        self.sphere.vertex_groups["Top"].add(np.flatnonzero(top).tolist(), 0.25, "REPLACE")
        self.sphere.vorrel_host.invert_vertex_group = False
        np.testing.assert_allclose(positions(self.sphere)[top], self.rest[top] + 0.25 * (deformed - self.rest)[top],
                                   rtol=0, atol=1e-6)
        self.sphere.vertex_groups["Top"].add(np.flatnonzero(top).tolist(), 1.0, "REPLACE")
        self.sphere.vorrel_host.vertex_group = "Nowhere"
        self.sphere.vorrel_host.invert_vertex_group = False
        np.testing.assert_array_equal(positions(self.sphere), self.rest)
        self.assertIn('no vertex group "Nowhere"', warnings_drawn(self.sphere))
        self.assertMeshAsMade()

    def test_remove_leaves_the_mesh_exactly_as_made(self):
        bpy.ops.object.vorrel_apply()
        self.sphere.vorrel.Displacement = 0.8
        self.scene.frame_set(3)
        self.assertFalse(np.array_equal(positions(self.sphere), self.rest))
        self.assertEqual(bpy.ops.object.vorrel_remove(), {"FINISHED"})
        self.assertEqual(list(self.sphere.modifiers), [])
        self.assertEqual(points_objects(), [])
        self.assertEqual(mesh_as_made(self.sphere.data), self.made)
        self.scene.frame_set(5)
        np.testing.assert_array_equal(positions(self.sphere), self.rest)
        self.assertEqual(mesh_as_made(self.sphere.data), self.made)

    def test_the_modifiers_own_remove_and_apply_leave_nothing_of_vorrel_behind(self):
        for action in ("remove", "apply"):
            with self.subTest(action):
                self.setUp()
                bpy.ops.object.vorrel_apply()
                self.sphere.vorrel.Displacement = 0.5
                deformed = positions(self.sphere).copy()
                if action == "remove":
                    self.sphere.modifiers.remove(self.sphere.modifiers[0])
                else:
                    bpy.ops.object.modifier_apply(modifier=self.sphere.modifiers[0].name)
                bpy.context.evaluated_depsgraph_get()
                self.assertEqual(points_objects(), [])
                if action == "remove":
                    self.assertMeshAsMade()
                else:
                    np.testing.assert_array_equal(positions(self.sphere, evaluated=False), deformed)

    def test_shape_keys_are_refused_with_a_message(self):
        self.sphere.shape_key_add(name="Basis")
        self.assertEqual(bpy.ops.object.vorrel_apply(), {"CANCELLED"})
        self.assertIsNone(node_group.modifier(self.sphere))
        # Shape keys added after Vorrel: it says so, and shows the mesh as its keys make it.
        self.setUp()
        bpy.ops.object.vorrel_apply()
        self.sphere.vorrel.Displacement = 0.5
        self.assertFalse(np.array_equal(positions(self.sphere), self.rest))
        self.sphere.shape_key_add(name="Basis")
        self.scene.frame_set(2)
        np.testing.assert_array_equal(positions(self.sphere), self.rest)
        self.assertIn("shape keys", warnings_drawn(self.sphere))

    def test_swim_takes_the_objects_world_matrix_and_follows_its_moves(self):
        bpy.ops.object.vorrel_apply()
        v = self.sphere.vorrel
        v.Displacement, v.Perlin_frequency = 0.6, 1.3
        home = positions(self.sphere).copy()
        v.Swim = True
        np.testing.assert_array_equal(positions(self.sphere), home)  # at the origin, unturned: the same
        self.sphere.location = (2.5, -1.0, 0.5)
        self.sphere.rotation_euler = (0.3, 0.0, 1.1)
        self.sphere.keyframe_insert("location", frame=1)
        self.sphere.location = (-1.0, 3.0, 0.0)
        self.sphere.keyframe_insert("location", frame=5)
        for frame in (1, 3, 5):
            with self.subTest(frame=frame):
                self.scene.frame_set(frame)
                np.testing.assert_array_equal(positions(self.sphere), expected(self.sphere, self.rest))
                self.assertGreater(np.abs(positions(self.sphere) - home).max(), 1e-3)
        v.Swim = False
        np.testing.assert_array_equal(positions(self.sphere), home)
        self.assertMeshAsMade()

    def test_modifiers_above_vorrel_get_its_offsets_and_the_panel_says_so(self):
        bpy.ops.object.vorrel_apply()
        self.sphere.vorrel.Displacement = 0.5
        offsets = expected(self.sphere, self.rest) - self.rest
        above = self.sphere.modifiers.new("Push", "DISPLACE")  # no texture: along the normals by 0.1
        above.strength = 0.2
        bpy.ops.object.modifier_move_to_index(modifier=above.name, index=0)
        self.assertEqual([m.name for m in self.sphere.modifiers], ["Push", "Vorrel"])
        self.sphere.modifiers["Vorrel"].show_viewport = False
        pushed = positions(self.sphere).copy()
        self.assertGreater(np.abs(pushed - self.rest).max(), 0.05)
        self.sphere.modifiers["Vorrel"].show_viewport = True
        np.testing.assert_allclose(positions(self.sphere), pushed + offsets, rtol=0, atol=1e-6)
        self.assertIn("Push above it", warnings_drawn(self.sphere))
        self.assertNotIn("put Vorrel above it", warnings_drawn(self.sphere))
        # One above that makes other vertices: the panel says where Vorrel belongs.
        subdivided = self.sphere.modifiers.new("Subdivided", "SUBSURF")
        bpy.ops.object.modifier_move_to_index(modifier=subdivided.name, index=0)
        self.assertIn("Subdivided above Vorrel may make other vertices", warnings_drawn(self.sphere))
        self.sphere.modifiers.remove(subdivided)
        # Off, the modifier above leaves Vorrel the mesh as made: its deformation exactly.
        above.show_viewport = False
        np.testing.assert_array_equal(positions(self.sphere), expected(self.sphere, self.rest))
        self.assertMeshAsMade()

    def test_settings_that_do_nothing_on_a_mesh_show_in_the_panel(self):
        bpy.ops.object.vorrel_apply()
        self.assertEqual(warnings_drawn(self.sphere), "")
        self.sphere.vorrel.Surface_decay = "V"
        bpy.context.view_layer.update()
        self.assertIn("NURBS surfaces only", warnings_drawn(self.sphere))
        self.sphere.vorrel.Surface_decay = "None"
        self.sphere.vorrel.Swim = True
        bpy.context.view_layer.update()
        self.assertIn("Swim changes nothing", warnings_drawn(self.sphere))

    def test_each_setting_check_shows_in_the_panel_as_the_module_warns_it(self):
        with open(os.environ["VORREL_SETTING_CHECKS"]) as f:
            cases = json.load(f)["cases"]
        bpy.ops.object.vorrel_apply()
        labels = {p["name"]: {c["value"]: c["label"] for c in p["choices"]} for p in vorrel.parameters()}
        defaults = {p["name"]: p["default"] for p in vorrel.parameters()}
        mesh = self.sphere.data
        for case in cases:
            settings, keys = case["set"], case.get("keys", {})
            # The add-on offers a parameter with choices by its choices alone.
            if any(labels[n] and v not in labels[n] for n, v in settings.items()):
                continue
            with self.subTest(case["name"]):
                rest = self.rest * case.get("scale", 1)
                mesh.vertices.foreach_set("co", rest.ravel())
                mesh.update()
                for name, value in settings.items():
                    setattr(self.sphere.vorrel, name, labels[name].get(value, value))
                for name, pairs in keys.items():
                    for frame, value in pairs:
                        setattr(self.sphere.vorrel, name, value)
                        self.sphere.vorrel.keyframe_insert(name, frame=frame)
                # The panel shows one frame: the last of the row's.
                frame = case.get("frames", [1, 1])[1]
                self.scene.frame_set(frame)
                bpy.context.view_layer.update()
                shown = warnings_drawn(self.sphere)
                with warnings.catch_warnings(record=True) as caught:
                    warnings.simplefilter("always")
                    vorrel.deform(rest, None, settings=settings, keys=keys or None, frame=frame,
                                  fps=self.scene.render.fps, transform=np.array(self.sphere.matrix_world))
                module = [str(w.message) for w in caught if issubclass(w.category, vorrel.VorrelWarning)]
                if case["says"] is None:
                    self.assertEqual(shown, "")
                else:
                    said = [m for m in module if case["says"] in m]
                    self.assertEqual(len(said), 1, module)
                    self.assertIn(said[0], shown)
                self.sphere.animation_data_clear()
                for name in [*settings, *keys]:
                    setattr(self.sphere.vorrel, name, labels[name].get(defaults[name], defaults[name]))
                mesh.vertices.foreach_set("co", self.rest.ravel())
                mesh.update()
                self.scene.frame_set(1)
                bpy.context.view_layer.update()
        self.assertMeshAsMade()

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
            wanted[frame] = expected(self.sphere, self.rest)
        self.assertEqual(bpy.ops.object.vorrel_bake(frame_start=1, frame_end=3), {"FINISHED"})
        self.assertEqual(len(self.sphere.data.shape_keys.key_blocks), 4)
        self.assertIsNone(node_group.modifier(self.sphere))  # Vorrel is off
        np.testing.assert_array_equal(positions(self.sphere, evaluated=False), self.rest)
        for frame in (1, 2, 3):
            self.scene.frame_set(frame)
            np.testing.assert_allclose(positions(self.sphere), wanted[frame], rtol=0, atol=1e-6)


class EditModeApply(unittest.TestCase):
    def test_apply_in_edit_mode_on_a_cube_leaves_a_cube(self):
        bpy.ops.wm.read_homefile(use_empty=True, use_factory_startup=True)
        bpy.ops.mesh.primitive_cube_add()
        cube = bpy.context.active_object
        made = mesh_as_made(cube.data)
        bpy.ops.object.mode_set(mode="EDIT")
        self.assertEqual(bpy.ops.object.vorrel_apply(), {"FINISHED"})
        cube.vorrel.Displacement = 0.3
        bpy.ops.object.mode_set(mode="OBJECT")
        self.assertEqual(mesh_as_made(cube.data)[:2], made[:2])
        np.testing.assert_array_equal(positions(cube), expected(cube, made[0]))
        self.assertGreater(np.abs(positions(cube) - made[0]).max(), 0.01)
        bpy.context.scene.frame_set(7)
        np.testing.assert_array_equal(positions(cube), expected(cube, made[0]))
        # Blender's own apply of the modifier refuses in Edit Mode, and says so.
        bpy.ops.object.mode_set(mode="EDIT")
        with self.assertRaisesRegex(RuntimeError, "not allowed from Edit mode"):
            bpy.ops.object.modifier_apply(modifier=cube.modifiers[0].name)
        # Remove in Edit Mode too.
        self.assertEqual(bpy.ops.object.vorrel_remove(), {"FINISHED"})
        bpy.ops.object.mode_set(mode="OBJECT")
        self.assertEqual(mesh_as_made(cube.data), made)
        np.testing.assert_array_equal(positions(cube), made[0])


class Rendering(unittest.TestCase):
    def test_a_rendered_animation_shows_each_frames_deformation(self):
        bpy.ops.wm.read_homefile(use_factory_startup=True)  # a camera and a light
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
            enable = "import addon_utils; addon_utils.enable('vorrel_blender', default_set=True)"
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
