"""The vorrel module against the command line: the same data through `vorrel.noise` and
`vorrel noise`, `vorrel.deform` and `vorrel deform`, to the bit; the errors with the
command line's messages; many calls without growth."""
import ast
import concurrent.futures
import json
import os
import pty
import re
import signal
import subprocess
import tempfile
import threading
import time
import unittest
import urllib.request
import warnings

import numpy as np

import vorrel

PROGRAM = os.environ["VORREL_PROGRAM"]


def run_vorrel(args, folder, stdin=""):
    return subprocess.run([PROGRAM, *args], cwd=folder, input=stdin, capture_output=True, text=True)


def cli_args(settings, keys):
    """settings and keys as --set and --key, values as Python writes them."""
    args = []
    for name, value in (settings or {}).items():
        args += ["--set", f"{name}={str(value).lower() if isinstance(value, bool) else value}"]
    for name, pairs in (keys or {}).items():
        for frame, value in pairs:
            args += ["--key", f"{name}={frame!r}:{value}"]
    return args


def bits(a):
    return np.ascontiguousarray(a, dtype=np.float64).view(np.int64)


def sphere(rings=6, segments=8, radius=1.5):
    """A UV sphere of quads with triangle caps, slightly lopsided so that no two normals agree."""
    points = [(0.0, 0.0, radius)]
    for r in range(1, rings):
        t = np.pi * r / rings
        for s in range(segments):
            p = 2 * np.pi * s / segments
            points.append((radius * np.sin(t) * np.cos(p) * 1.1, radius * np.sin(t) * np.sin(p), radius * np.cos(t) + 0.3))
    points.append((0.0, 0.0, -radius))
    faces = [[0, 1 + s, 1 + (s + 1) % segments] for s in range(segments)]
    for r in range(rings - 2):
        a, b = 1 + r * segments, 1 + (r + 1) * segments
        faces += [[a + s, b + s, b + (s + 1) % segments, a + (s + 1) % segments] for s in range(segments)]
    last, bottom = 1 + (rings - 2) * segments, len(points) - 1
    faces += [[last + (s + 1) % segments, last + s, bottom] for s in range(segments)]
    return np.array(points), faces


def write_obj(path, positions, faces):
    with open(path, "w") as f:
        for p in positions:
            f.write("v %r %r %r\n" % tuple(float(c) for c in p))
        for face in faces:
            f.write("f " + " ".join(str(i + 1) for i in face) + "\n")


def write_ply(path, positions, faces, normals=None, weights=None):
    """An ASCII PLY of doubles: x, y, z, then nx, ny, nz and w when given."""
    columns = [positions] + ([] if normals is None else [normals]) + ([] if weights is None else [np.reshape(weights, (-1, 1))])
    names = ["x", "y", "z"] + ([] if normals is None else ["nx", "ny", "nz"]) + ([] if weights is None else ["w"])
    with open(path, "w") as f:
        f.write("ply\nformat ascii 1.0\nelement vertex %d\n" % len(positions))
        f.write("".join("property double %s\n" % c for c in names))
        f.write("element face %d\nproperty list uchar int vertex_indices\nend_header\n" % len(faces))
        for row in np.hstack([np.asarray(c, dtype=float) for c in columns]):
            f.write(" ".join(repr(float(c)) for c in row) + "\n")
        for face in faces:
            f.write("%d %s\n" % (len(face), " ".join(map(str, face))))


def read_positions(path):
    """The positions of an OBJ's v lines or an ASCII PLY's vertex records."""
    with open(path) as f:
        lines = f.read().splitlines()
    if lines[0] == "ply":
        count = next(int(l.split()[2]) for l in lines if l.startswith("element vertex"))
        start = lines.index("end_header") + 1
        return np.array([[float(c) for c in l.split()[:3]] for l in lines[start:start + count]])
    return np.array([[float(c) for c in l.split()[1:4]] for l in lines if l.startswith("v ")])


class Fixture(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.path = self.folder.name

    def tearDown(self):
        self.folder.cleanup()

    def cli(self, args, stdin=""):
        r = run_vorrel(args, self.path, stdin)
        self.assertEqual(r.returncode, 0, r.stderr)
        return r

    def cli_error(self, args):
        """The command line's one error line, without its "vorrel: "."""
        r = run_vorrel(args, self.path)
        self.assertEqual(r.returncode, 1, r.stderr)
        line = r.stderr.strip().splitlines()[-1]
        self.assertTrue(line.startswith("vorrel: "), line)
        return line[len("vorrel: "):]


# settings, keys, frame: each row once through the module and once through the command line.
CASES = [
    ("defaults", None, None, 1),
    ("settings", {"Displacement": 0.8, "Perlin_frequency": 3, "Perlin_rotx": 30.5, "Perlin_rot_order": "ZYX"}, None, 1),
    ("choices by number and booleans", {"Perlin_rot_order": 4, "Surface_decay": "V inverse", "Perlin_rotz": -12.25,
                                        "Swim": True, "Perlin_complexity": 5}, None, 2),
    ("keys", {"Perlin_decay": 0.7}, {"Perlin_time": [[1, 0], [48, 4]]}, 17),
    ("keys on several parameters", None, {"Perlin_time": [[1, 0.5], [10, 2.25]], "Perlin_frequency": [[1, 1], [10, 2.5]],
                                          "Perlin_posx": [[4, 0.125]]}, 7),
    ("small values", {"Perlin_noise_min": -1, "Perlin_noise_max": 0.3333333333333333, "Displacement": 1e-07}, None, 3),
]


class AgainstTheCommandLine(Fixture):
    def test_noise_gives_the_values_vorrel_noise_prints(self):
        rng = np.random.default_rng(7)
        points = np.concatenate([rng.uniform(-20, 20, (40, 3)), [[0.5, 0.25, 1], [0, 0, 0], [-1e3, 1e-9, 3]]])
        stdin = "".join("%r %r %r\n" % tuple(p) for p in points)
        for name, settings, keys, frame in CASES + [("a frame between frames", None, {"Perlin_time": [[1, 0], [3, 2]]}, 2.5)]:
            with self.subTest(name):
                printed = self.cli(["noise", "--frame", repr(float(frame)), "--fps", "24", *cli_args(settings, keys)], stdin)
                expected = np.array([float(v) for v in printed.stdout.split()])
                got = vorrel.noise(points, settings, keys, frame=frame)
                self.assertEqual(got.shape, (len(points),))
                np.testing.assert_array_equal(bits(got), bits(expected))

    def test_deform_gives_the_positions_vorrel_deform_writes(self):
        positions, faces = sphere()
        write_obj(os.path.join(self.path, "in.obj"), positions, faces)
        for name, settings, keys, frame in CASES:
            with self.subTest(name):
                self.cli(["deform", "in.obj", "-o", "out_#.obj", "--frames", f"{frame}-{frame}", "--fps", "24",
                          *cli_args(settings, keys)])
                expected = read_positions(os.path.join(self.path, f"out_{frame}.obj"))
                got = vorrel.deform(positions, faces, settings=settings, keys=keys, frame=frame)
                self.assertEqual(got.shape, positions.shape)
                np.testing.assert_array_equal(bits(got), bits(expected))
                if settings != CASES[0][1]:
                    self.assertFalse(np.array_equal(got, vorrel.deform(positions, faces)))

    def test_given_normals_and_point_clouds_deform_as_their_files(self):
        positions, faces = sphere(rings=4, segments=5)
        normals = positions * np.array([0.5, -1.0, 2.0]) + 0.25  # not unit, not the surface's
        write_ply(os.path.join(self.path, "normals.ply"), positions, faces, normals)
        write_obj(os.path.join(self.path, "cloud.obj"), positions, [])
        settings = {"Displacement": 0.6, "Perlin_scly": 2}
        for name, file, got in [
            ("normals", "normals.ply", vorrel.deform(positions, faces, normals, settings=settings)),
            ("point cloud", "cloud.obj", vorrel.deform(positions, [], settings=settings)),
        ]:
            with self.subTest(name):
                out = "out" + os.path.splitext(file)[1]
                self.cli(["deform", file, "-o", out, "--fps", "24", *cli_args(settings, None)])
                np.testing.assert_array_equal(bits(got), bits(read_positions(os.path.join(self.path, out))))

    def test_jobs_cut_the_points_and_give_the_bits_one_job_gives(self):
        positions, faces = sphere()
        normals = positions * np.array([0.5, -1.0, 2.0]) + 0.25
        turned = np.array([[0.0, -2.0, 0.0, 1.0], [1.5, 0.0, 0.0, -2.0], [0.0, 0.0, 0.5, 0.25], [0, 0, 0, 1]])
        keys = {"Perlin_time": [[1, 0], [9, 3]]}
        settings = {"Displacement": 0.7, "Swim": True}
        for name, faces_of, normals_of, transform in [("mesh", faces, None, None), ("given normals", faces, normals, None),
                                                      ("point cloud", [], None, None), ("placed", faces, None, turned)]:
            one = vorrel.deform(positions, faces_of, normals_of, settings=settings, keys=keys, frame=5, transform=transform)
            self.assertFalse(np.array_equal(one, positions))
            # Two and three runs; a run per point; more jobs than points, which leaves some without.
            for jobs in (2, 3, len(positions), len(positions) + 5):
                with self.subTest(name, jobs=jobs):
                    got = vorrel.deform(positions, faces_of, normals_of, settings=settings, keys=keys, frame=5,
                                        transform=transform, jobs=jobs)
                    np.testing.assert_array_equal(bits(got), bits(one))

    def test_every_form_of_faces_and_points_gives_the_same_bits(self):
        positions, faces = sphere(rings=3, segments=4)
        quads = [f for f in faces if len(f) == 4]
        expected = vorrel.deform(positions, quads)
        flat = {"counts": np.array([len(f) for f in quads], np.int32), "indices": np.concatenate(quads).astype(np.uint32)}
        for name, got in [
            ("an integer array", vorrel.deform(positions, np.array(quads, np.int64))),
            ("counts and indices", vorrel.deform(positions, flat)),
            ("tuples and float32-exact lists", vorrel.deform(positions.tolist(), [tuple(f) for f in quads])),
            ("a Fortran-ordered array", vorrel.deform(np.asfortranarray(positions), quads)),
        ]:
            with self.subTest(name):
                np.testing.assert_array_equal(bits(got), bits(expected))

    def test_parameters_and_layout_are_the_pages(self):
        params = vorrel.parameters()
        self.assertEqual(len(params), 25)
        by_name = {p["name"]: p for p in params}
        self.assertEqual(by_name["Perlin_frequency"]["min"], float(np.float32(0.0001)))
        self.assertEqual(by_name["Perlin_rot_order"]["choices"][5], {"label": "ZYX", "value": 5})
        self.assertIs(by_name["Perlin_active"]["default"], True)
        self.assertEqual((by_name["Perlin_complexity"]["soft_max"], by_name["Perlin_complexity"]["max"]), (5, 9))
        # `vorrel page` lists tabs, groups and each control's label with its default value.
        page = self.cli(["page"]).stdout.splitlines()
        shown = []
        for tab in vorrel.layout():
            shown.append("[%s]" % tab["title"])
            for group in tab["groups"]:
                shown.append(group["title"])
                for row in group["rows"]:
                    for c in row:
                        if c["kind"] != "text":
                            shown.append("  %s: " % c["label"])
        self.assertEqual(len(shown), len([l for l in page if not l.lstrip().startswith('"')]))
        for expected, line in zip(shown, [l for l in page if not l.lstrip().startswith('"')]):
            self.assertTrue(line.startswith(expected), (expected, line))
        combos = {c["name"]: c["choices"] for t in vorrel.layout() for g in t["groups"] for r in g["rows"] for c in r
                  if c["kind"] == "combo"}
        self.assertEqual(combos, {p["name"]: p["choices"] for p in params if p["choices"]})


class KeptHosts(Fixture):
    """A call that repeats the one before at another frame runs on that call's host; any
    other call must find nothing of the calls before it."""

    def test_calls_after_calls_give_what_the_command_line_gives(self):
        positions, faces = sphere()
        other_positions, other_faces = sphere(rings=4, segments=5, radius=0.75)
        write_obj(os.path.join(self.path, "in.obj"), positions, faces)
        write_obj(os.path.join(self.path, "other.obj"), other_positions, other_faces)
        meshes = {"in.obj": (positions, faces), "other.obj": (other_positions, other_faces)}
        settings, keys = {"Displacement": 0.8, "Perlin_rot_order": "ZYX"}, {"Perlin_time": [[1, 0], [24, 5]]}
        for name, file, s, k, frame in [
            ("first", "in.obj", settings, keys, 17),
            ("the same at an earlier frame", "in.obj", settings, keys, 3),
            ("and at the later one again", "in.obj", settings, keys, 17),
            ("without the settings and keys", "in.obj", None, None, 17),
            ("another mesh", "other.obj", None, None, 17),
            ("the first mesh, settings and keys again", "in.obj", settings, keys, 3),
            ("one setting changed", "in.obj", {**settings, "Displacement": 0.5}, keys, 3),
        ]:
            with self.subTest(name):
                self.cli(["deform", file, "-o", "out_#.obj", "--frames", f"{frame}-{frame}", "--fps", "24",
                          *cli_args(s, k)])
                expected = read_positions(os.path.join(self.path, f"out_{frame}.obj"))
                got = vorrel.deform(*meshes[file], settings=s, keys=k, frame=frame)
                np.testing.assert_array_equal(bits(got), bits(expected))

    def test_noise_after_noise_gives_what_the_command_line_prints(self):
        points = np.random.default_rng(3).uniform(-4, 4, (12, 3))
        stdin = "".join("%r %r %r\n" % tuple(p) for p in points)
        keys = {"Perlin_time": [[1, 0], [9, 3]]}
        for name, s, k, frame in [
            ("first", {"Perlin_frequency": 2}, keys, 9),
            ("the same at an earlier frame", {"Perlin_frequency": 2}, keys, 2),
            ("without the keys", {"Perlin_frequency": 2}, None, 2),
            ("without anything", None, None, 2),
        ]:
            with self.subTest(name):
                printed = self.cli(["noise", "--frame", repr(float(frame)), "--fps", "24", *cli_args(s, k)], stdin)
                expected = np.array([float(v) for v in printed.stdout.split()])
                np.testing.assert_array_equal(bits(vorrel.noise(points, s, k, frame=frame)), bits(expected))

    def test_a_repeated_call_warns_again(self):
        positions, faces = sphere(rings=3, segments=4)
        for call in (lambda: vorrel.deform(positions, faces, settings={"Perlin_frequency": 1000}),
                     lambda: vorrel.noise(positions, {"Perlin_frequency": 1000})):
            for attempt in range(2):
                with self.subTest(attempt=attempt), warnings.catch_warnings(record=True) as caught:
                    warnings.simplefilter("always")
                    call()
                    self.assertEqual(len(caught), 1)
                    self.assertIn("Perlin_frequency=1000 is outside its range", str(caught[0].message))


class KeptDeformer(Fixture):
    """vorrel.Deformer keeps one object's host from call to call: each call must give what
    the command line writes for the same data, whatever the calls before it asked."""

    def test_call_after_call_gives_what_the_command_line_writes(self):
        positions, faces = sphere()
        moved = positions * [1.0, 0.5, 1.25] + [0.0, 0.25, 0.0]
        write_obj(os.path.join(self.path, "in.obj"), positions, faces)
        write_obj(os.path.join(self.path, "moved.obj"), moved, faces)
        deformer = vorrel.Deformer(faces)
        settings = {"Displacement": 0.8, "Perlin_rot_order": "ZYX", "Perlin_time": 1.5}
        for name, file, points, s, frame, fps in [
            ("first", "in.obj", positions, settings, 4, 24),
            ("another frame", "in.obj", positions, settings, 9, 24),
            ("a setting changed at the same frame", "in.obj", positions, {**settings, "Displacement": -0.3}, 9, 24),
            ("fewer settings: the others at their defaults", "in.obj", positions, {"Perlin_time": 1.5}, 9, 24),
            ("the positions moved", "moved.obj", moved, settings, 9, 24),
            ("the first positions again", "in.obj", positions, settings, 4, 24),
            ("another frame rate", "in.obj", positions, settings, 4, 30),
        ]:
            with self.subTest(name):
                self.cli(["deform", file, "-o", "out_#.obj", "--frames", f"{frame}-{frame}", "--fps", str(fps),
                          *cli_args(s, None)])
                expected = read_positions(os.path.join(self.path, f"out_{frame}.obj"))
                got = deformer.deform(points, settings=s, frame=frame, fps=fps)
                self.assertEqual(got.dtype, np.float64)
                np.testing.assert_array_equal(bits(got), bits(expected))

    def test_float32_positions_give_the_float64_result_rounded(self):
        positions, faces = sphere(rings=5, segments=7)
        single = positions.astype(np.float32)
        deformer = vorrel.Deformer(np.array([f for f in faces if len(f) == 4]))
        quads = [f for f in faces if len(f) == 4]
        for frame in (1, 5):
            with self.subTest(frame=frame):
                got = deformer.deform(single, settings={"Perlin_time": frame * 0.7}, frame=frame)
                self.assertEqual(got.dtype, np.float32)
                expected = vorrel.deform(single, quads, settings={"Perlin_time": frame * 0.7}, frame=frame)
                np.testing.assert_array_equal(got, expected.astype(np.float32))

    def test_swim_samples_the_noise_where_the_transform_puts_the_object(self):
        positions, faces = sphere()
        shift = np.array([3.25, -1.5, 0.75])
        translation = np.identity(4)
        translation[:3, 3] = shift  # carried into the world as M @ [p, 1]
        turned = np.array([[0.0, -2.0, 0.0, 1.0], [1.5, 0.0, 0.0, -2.0], [0.0, 0.0, 0.5, 0.25], [0, 0, 0, 1]])
        swim = {"Swim": True, "Displacement": 0.7, "Perlin_frequency": 1.7}
        still = {**swim, "Swim": False}
        deformer = vorrel.Deformer(faces)
        alone = vorrel.deform(positions, faces, settings=swim)
        # Without Swim the object's place changes nothing; with Swim the identity neither.
        np.testing.assert_array_equal(bits(vorrel.deform(positions, faces, settings=still, transform=turned)),
                                      bits(vorrel.deform(positions, faces, settings=still)))
        np.testing.assert_array_equal(bits(vorrel.deform(positions, faces, settings=swim, transform=np.identity(4))),
                                      bits(alone))
        # Swimming, a moved object samples the noise where the world has it: as the same
        # object built there without Swim, moved back (the normals are the same).
        placed = vorrel.deform(positions, faces, settings=swim, transform=translation)
        there = vorrel.deform(positions + shift, faces, settings=still) - shift
        self.assertGreater(np.abs(placed - alone).max(), 1e-3)
        np.testing.assert_allclose(placed, there, rtol=0, atol=1e-12)
        # The kept deformer places its object as deform() does, call after call.
        for name, transform in (("moved", translation), ("turned and scaled", turned), ("back home", None),
                                ("moved again", translation)):
            with self.subTest(name):
                np.testing.assert_array_equal(
                    bits(deformer.deform(positions, settings=swim, transform=transform)),
                    bits(vorrel.deform(positions, faces, settings=swim, transform=transform)))

    def test_threads_sharing_a_deformer_get_what_one_gets(self):
        positions, faces = sphere()
        deformer = vorrel.Deformer(faces)
        calls = [({"Perlin_time": f * 0.25, "Displacement": 0.5 + (f % 3) * 0.25}, f) for f in range(1, 17)]
        alone = [vorrel.deform(positions, faces, settings=s, frame=f) for s, f in calls]
        with concurrent.futures.ThreadPoolExecutor(4) as pool:
            together = list(pool.map(lambda call: deformer.deform(positions, settings=call[0], frame=call[1]), calls))
        for (s, f), a, t in zip(calls, alone, together):
            np.testing.assert_array_equal(bits(t), bits(a), f"frame {f}")

    def test_warnings_go_to_python_or_into_a_list(self):
        positions, faces = sphere(rings=3, segments=4)
        deformer = vorrel.Deformer(faces)
        message = "Perlin_frequency=1000 is outside its range"
        for attempt in range(2):
            with self.subTest(attempt=attempt), warnings.catch_warnings(record=True) as caught:
                warnings.simplefilter("always")
                deformer.deform(positions, settings={"Perlin_frequency": 1000})
                self.assertEqual(len(caught), 1)
                self.assertIn(message, str(caught[0].message))
                said = []
                deformer.deform(positions, settings={"Perlin_frequency": 1000}, warnings=said)
                self.assertEqual(len(caught), 1)  # none more
                self.assertEqual(len(said), 1)
                self.assertIn(message, said[0])

    def test_bad_arguments_fail_naming_what_is_wrong(self):
        positions, faces = sphere(rings=3, segments=4)
        deformer = vorrel.Deformer(faces)
        for name, call, message in [
            ("a transform of another shape", lambda: deformer.deform(positions, transform=np.identity(3)),
             "transform: expected shape (4, 4), got (3, 3)"),
            ("a transform that is not numbers", lambda: vorrel.deform(positions, faces, transform="left"),
             "transform: expected a (4, 4) array of numbers"),
            ("a transform with a NaN", lambda: deformer.deform(positions, transform=np.full((4, 4), np.nan)),
             "transform: the matrix has a number that is not finite"),
            ("fewer positions than the faces use", lambda: deformer.deform(positions[:5]),
             "faces: face 4 uses vertex 5, out of range (there are 5 positions)"),
            ("an unknown setting", lambda: deformer.deform(positions, settings={"Perlin_speed": 1}),
             "Perlin_speed"),
        ]:
            with self.subTest(name):
                with self.assertRaises(vorrel.Error) as caught:
                    call()
                self.assertIn(message, str(caught.exception))
        # A failed call leaves the deformer as good as new.
        np.testing.assert_array_equal(bits(deformer.deform(positions)), bits(vorrel.deform(positions, faces)))


def module_warnings(call):
    """What call warned of, as VorrelWarnings, and what it returned."""
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        result = call()
    return [str(w.message) for w in caught if issubclass(w.category, vorrel.VorrelWarning)], result


def cli_warnings(run):
    return [l[len("vorrel: warning: "):] for l in run.stderr.splitlines() if l.startswith("vorrel: warning: ")]


class HostSide(Fixture):
    """Weights, a falloff, a direction and an axis scale: the module composes and aims the
    deformation as `vorrel deform` does, to the bit, with its one warning for clamped weights."""

    settings = {"Displacement": 0.6, "Perlin_frequency": 1.3}

    def setUp(self):
        super().setUp()
        self.positions, self.faces = sphere(rings=5, segments=6)
        self.normals = self.positions * np.array([0.5, -1.0, 2.0]) + 0.25  # not unit, not the surface's
        n = len(self.positions)
        # Exactly 0, 1 and 0.5, values between, and two outside [0, 1] to be clamped.
        self.weights = np.round(np.linspace(-0.25, 1.5, n), 4)
        self.weights[:3] = [0.0, 1.0, 0.5]
        centre = self.positions[7]
        # Points within the inner radius, between the radii and beyond the outer one.
        self.sphere = "sphere:%r,%r,%r,0.5,2.25" % tuple(float(c) for c in centre)
        write_ply(os.path.join(self.path, "normals.ply"), self.positions, self.faces, self.normals, self.weights)
        write_ply(os.path.join(self.path, "plain.ply"), self.positions, self.faces, None, self.weights)
        write_ply(os.path.join(self.path, "cloud.ply"), self.positions, [], self.normals, self.weights)

    def cli_deform(self, file, options):
        run = self.cli(["deform", file, "-o", "out.ply", "--fps", "24", *cli_args(self.settings, None), *options])
        return read_positions(os.path.join(self.path, "out.ply")), cli_warnings(run)

    def test_each_choice_gives_the_bits_vorrel_deform_writes(self):
        w, s = self.weights, self.sphere
        rest = bits(self.positions)
        fixtures = [("normals.ply", self.faces, self.normals), ("plain.ply", self.faces, None), ("cloud.ply", [], self.normals)]
        plain = {file: vorrel.deform(self.positions, faces, normals, settings=self.settings) for file, faces, normals in fixtures}
        # Along one axis the other two keep the rest bits.
        kept_axes = {"z": [0, 1], "x": [1, 2]}
        for name, options, keywords in [
            ("weights", ["--weights", "w"], {"weights": w}),
            ("weights as a list", ["--weights", "w"], {"weights": w.tolist()}),
            ("inverted", ["--weights", "w", "--invert-weights"], {"weights": w, "invert_weights": True}),
            ("sphere falloff", ["--falloff", s], {"falloff": s}),
            ("falloff times weights", ["--falloff", s, "--weights", "w"], {"falloff": s, "weights": w}),
            ("direction z", ["--direction", "z"], {"direction": "z"}),
            ("direction x", ["--direction", "x"], {"direction": "x"}),
            ("radial", ["--direction", "radial:0.25,-0.5,0.3"], {"direction": "radial:0.25,-0.5,0.3"}),
            ("axis scale", ["--axis-scale", "1,0.5,2"], {"axis_scale": (1, 0.5, 2)}),
            ("axis scale as text", ["--axis-scale", "0,0.5,1.25"], {"axis_scale": "0,0.5,1.25"}),
            ("everything", ["--weights", "w", "--invert-weights", "--falloff", s, "--direction", "radial:0,0,0.3",
                            "--axis-scale", "0.5,1,1.5"],
             {"weights": w, "invert_weights": True, "falloff": s, "direction": "radial:0,0,0.3",
              "axis_scale": np.array([0.5, 1, 1.5])}),
        ]:
            for file, faces, normals in fixtures:
                with self.subTest(name, file=file):
                    expected, said = self.cli_deform(file, options)
                    warned, got = module_warnings(lambda: vorrel.deform(
                        self.positions, faces, normals, settings=self.settings, **keywords))
                    np.testing.assert_array_equal(bits(got), bits(expected))
                    self.assertEqual(warned, said)
                    self.assertEqual(len(said), 1 if "weights" in keywords else 0, said)
                    self.assertFalse(np.array_equal(got, plain[file]))
                    direction = keywords.get("direction")
                    if direction in kept_axes:
                        np.testing.assert_array_equal(bits(got)[:, kept_axes[direction]], rest[:, kept_axes[direction]])
                    cut = vorrel.deform(self.positions, faces, normals, settings=self.settings, jobs=3, **keywords)
                    np.testing.assert_array_equal(bits(cut), bits(expected), "with jobs")

    def test_kept_hosts_give_each_directions_own_bits(self):
        """A Deformer's host, and the one deform() keeps from its call before, hold the
        geometry along a direction: another direction is another host."""
        deformer = vorrel.Deformer(self.faces)
        w, s = self.weights, self.sphere
        seen = {}
        for name, options, keywords in [
            ("z", ["--direction", "z"], {"direction": "z"}),
            ("radial", ["--direction", "radial:0.25,-0.5,0.3"], {"direction": "radial:0.25,-0.5,0.3"}),
            ("another centre", ["--direction", "radial:0.25,-0.5,0.5"], {"direction": "radial:0.25,-0.5,0.5"}),
            ("z again", ["--direction", "z"], {"direction": "z"}),
            ("z weighted, on the kept host", ["--direction", "z", "--weights", "w", "--falloff", s],
             {"direction": "z", "weights": w, "falloff": s}),
            ("the normals", [], {}),
            ("the normals scaled, on the kept host", ["--axis-scale", "2,1,0.5"], {"axis_scale": (2, 1, 0.5)}),
        ]:
            with self.subTest(name):
                expected, said = self.cli_deform("plain.ply", options)
                warned, got = module_warnings(lambda: deformer.deform(self.positions, settings=self.settings, **keywords))
                np.testing.assert_array_equal(bits(got), bits(expected))
                self.assertEqual(warned, said)
                seen[name] = got
                called = vorrel.deform(self.positions, self.faces, settings=self.settings, **keywords)
                np.testing.assert_array_equal(bits(called), bits(expected), "deform()")
        self.assertFalse(np.array_equal(seen["z"], seen["radial"]))
        self.assertFalse(np.array_equal(seen["radial"], seen["another centre"]))
        np.testing.assert_array_equal(bits(seen["z again"]), bits(seen["z"]))

    def test_bad_choices_fail_naming_the_keyword(self):
        p, f = self.positions, self.faces
        n = len(p)
        deformer = vorrel.Deformer(f)
        # option: the command line's for the same text, whose message the module's repeats.
        for name, keywords, message, option in [
            ("weights too few", {"weights": self.weights[:-1]},
             f"weights: expected one number per position, ({n},), got ({n - 1},)", None),
            ("weights of two columns", {"weights": np.ones((n, 2))},
             f"weights: expected one number per position, ({n},), got ({n}, 2)", None),
            ("weights that are not numbers", {"weights": ["a"] * n}, "weights: expected one number per position", None),
            ("weights as a text", {"weights": "w"}, "weights: expected one number per position", None),
            ("a NaN weight", {"weights": np.where(np.arange(n) == 4, np.nan, 0.5)}, "weights[4] is not finite (nan)", None),
            ("an infinite weight", {"weights": np.where(np.arange(n) == 2, np.inf, 0.5)},
             "weights[2] is not finite (inf)", None),
            ("inverted, without weights", {"invert_weights": True}, "invert_weights: there are no weights to invert", None),
            ("invert_weights not a bool", {"weights": self.weights, "invert_weights": "yes"},
             "invert_weights: expected True or False, got str", None),
            ("a falloff of another shape", {"falloff": "box:1"},
             "falloff: falloff box:1: expected sphere:CX,CY,CZ,INNER,OUTER, box:CX,CY,CZ,HX,HY,HZ,SOFT or "
             "plane:PX,PY,PZ,NX,NY,NZ,WIDTH", ["--falloff", "box:1"]),
            ("a falloff's radii swapped", {"falloff": "sphere:0,0,0,2,1"},
             "falloff: falloff sphere:0,0,0,2,1: the radii must be 0 <= INNER <= OUTER",
             ["--falloff", "sphere:0,0,0,2,1"]),
            ("a falloff's NaN", {"falloff": "sphere:0,nan,0,1,2"},
             "falloff: falloff sphere:0,nan,0,1,2: expected sphere:CX,CY,CZ,INNER,OUTER, box:CX,CY,CZ,HX,HY,HZ,SOFT or "
             "plane:PX,PY,PZ,NX,NY,NZ,WIDTH",
             ["--falloff", "sphere:0,nan,0,1,2"]),
            ("a falloff not a text", {"falloff": (0, 0, 0, 1, 2)},
             "falloff: expected a text such as 'sphere:CX,CY,CZ,INNER,OUTER', got tuple", None),
            ("an unknown direction", {"direction": "up"},
             "direction: direction up: expected normal, x, y, z, radial:CX,CY,CZ or attribute:NAME", ["--direction", "up"]),
            ("a radial centre of two", {"direction": "radial:1,2"},
             "direction: direction radial:1,2: expected normal, x, y, z, radial:CX,CY,CZ or attribute:NAME", ["--direction", "radial:1,2"]),
            ("a direction read from a file", {"direction": "attribute:_DIRECTION"},
             "direction attribute:_DIRECTION: the vectors are read from an input file, which this face is not given", None),
            ("a direction not a text", {"direction": 2}, "direction: expected a text such as 'z', got int", None),
            ("an axis scale of two", {"axis_scale": (1, 2)},
             "axis_scale: expected three finite numbers (sx, sy, sz) or a text 'SX,SY,SZ', got shape (2,)", None),
            ("an axis scale's NaN", {"axis_scale": (1, float("nan"), 1)},
             "axis_scale: expected three finite numbers (sx, sy, sz) or a text 'SX,SY,SZ'", None),
            ("an axis scale of words", {"axis_scale": ("a", "b", "c")},
             "axis_scale: expected three finite numbers (sx, sy, sz) or a text 'SX,SY,SZ'", None),
            ("an axis scale's text", {"axis_scale": "1,x,2"}, "axis_scale: axis scale 1,x,2: expected SX,SY,SZ",
             ["--axis-scale", "1,x,2"]),
            ("an axis scale's infinite text", {"axis_scale": "1,inf,2"}, "axis_scale: axis scale 1,inf,2: expected SX,SY,SZ",
             ["--axis-scale", "1,inf,2"]),
        ]:
            with self.subTest(name):
                if option:
                    r = run_vorrel(["deform", "plain.ply", "-o", "out.ply", *option], self.path)
                    self.assertEqual(r.returncode, 2, r.stderr)
                    line = r.stderr.strip().splitlines()[-1]
                    prefix, suffix = "vorrel: " + " ".join(option) + ": ", " (see vorrel --help)"
                    self.assertTrue(line.startswith(prefix) and line.endswith(suffix), line)
                    self.assertEqual(message.split(": ", 1)[1], line[len(prefix):-len(suffix)])
                for call in (lambda: vorrel.deform(p, f, **keywords), lambda: vorrel.deform(p, f, jobs=2, **keywords),
                             lambda: deformer.deform(p, **keywords)):
                    with self.assertRaises(vorrel.Error) as raised:
                        call()
                    self.assertEqual(str(raised.exception), message)
        # Keywords only, so that a sequence in the wrong place is never taken for weights.
        with self.assertRaises(TypeError):
            deformer.deform(p, None, 1.0, 24.0, None, None, self.weights)
        # Failed calls leave the deformer as good as new.
        np.testing.assert_array_equal(bits(deformer.deform(p, direction="z")), bits(vorrel.deform(p, f, direction="z")))


class Errors(Fixture):
    positions = np.array([[0, 0, 0], [1, 0, 0], [0, 1, 0], [1, 1, 0.5]])
    quad = [[0, 1, 3, 2]]

    def test_settings_fail_with_the_command_lines_messages(self):
        for settings, args in [
            ({"Perlin_speed": 2}, ["--set", "Perlin_speed=2"]),
            ({"Displacement": "lots"}, ["--set", "Displacement=lots"]),
            ({"Swim": "maybe"}, ["--set", "Swim=maybe"]),
            ({"Perlin_complexity": 2.5}, ["--set", "Perlin_complexity=2.5"]),
            ({"Perlin_rot_order": "zyx"}, ["--set", "Perlin_rot_order=zyx"]),
            ({"Displacement": float("nan")}, ["--set", "Displacement=nan"]),
        ]:
            with self.subTest(args[1]):
                message = self.cli_error(["page", *args])
                for call in (lambda: vorrel.deform(self.positions, self.quad, settings=settings),
                             lambda: vorrel.noise(self.positions, settings)):
                    with self.assertRaises(vorrel.Error) as raised:
                        call()
                    self.assertEqual(str(raised.exception), message)

    def test_settings_as_keywords_are_the_settings_dict(self):
        given = {"Displacement": 0.3, "Perlin_rot_order": "ZYX", "Swim": True}
        np.testing.assert_array_equal(bits(vorrel.deform(self.positions, self.quad, **given)),
                                      bits(vorrel.deform(self.positions, self.quad, settings=given)))
        np.testing.assert_array_equal(
            bits(vorrel.deform(self.positions, self.quad, settings={"Displacement": 0.3}, Perlin_rot_order="ZYX", Swim=True)),
            bits(vorrel.deform(self.positions, self.quad, settings=given)))
        np.testing.assert_array_equal(bits(vorrel.noise(self.positions, Perlin_complexity=5)),
                                      bits(vorrel.noise(self.positions, {"Perlin_complexity": 5})))

    def test_wrong_calls_name_what_is_wrong_and_print_no_array(self):
        big = np.zeros((5000, 3))
        names = [p["name"] for p in vorrel.parameters()]
        for name, call, message in [
            ("an unknown keyword", lambda: vorrel.deform(big, None, Displacment=0.3),
             "unknown keyword argument 'Displacment': expected positions, faces, normals, settings, keys, frame, fps, "
             "transform, jobs, weights, invert_weights, falloff, direction, axis_scale, or a parameter: " +
             ", ".join(names)),
            ("an unknown keyword of noise", lambda: vorrel.noise(big, Perlin_speed=2),
             "unknown keyword argument 'Perlin_speed': expected points, settings, keys, frame, fps, or a parameter: " +
             ", ".join(names)),
            ("a setting given twice", lambda: vorrel.deform(big, None, settings={"Displacement": 1}, Displacement=0.3),
             "Displacement: given both in settings and as a keyword argument"),
            ("a frame that is no number", lambda: vorrel.deform(big, None, frame="12"), "frame: expected a number, got str"),
            ("an fps of many numbers", lambda: vorrel.deform(big, None, fps=np.zeros(3)),
             "fps: expected a number, got ndarray"),
            ("too many positional arguments", lambda: vorrel.deform(big, None, None, None, None, 1, 24, None, 1, 5),
             "deform() takes at most 9 positional arguments (10 given)"),
        ]:
            with self.subTest(name):
                with self.assertRaises(vorrel.Error) as raised:
                    call()
                self.assertEqual(str(raised.exception), message)
                self.assertNotIn("array(", str(raised.exception))

    def test_keys_and_plugins_fail_with_the_command_lines_messages(self):
        with open(os.path.join(self.path, "p.json"), "w") as f:
            f.write('{"keys": {"Perlin_time": [1, 2]}}')
        message = self.cli_error(["page", "--preset", "p.json"])
        with self.assertRaises(vorrel.Error) as raised:
            vorrel.noise(self.positions, keys={"Perlin_time": [1, 2]})
        self.assertEqual("p.json: " + str(raised.exception), message)
        with self.assertRaises(vorrel.Error) as raised:
            vorrel.noise(self.positions, keys={"Perlin_time": [[1, "lots"]]})
        self.assertEqual(str(raised.exception), "parameter Perlin_time: 'lots' is not a number")
        message = self.cli_error(["page", "--plugin", "nothere.so"])
        with self.assertRaises(vorrel.Error) as raised:
            vorrel.load_plugin(os.path.join(self.path, "nothere.so"))
        self.assertEqual(str(raised.exception), message.replace("./nothere.so", os.path.join(self.path, "nothere.so")))
        # A failed load keeps the plug-in in use; a good one, given relative, holds after a change of folder.
        plugin = vorrel.plugin_path()
        self.assertTrue(plugin.endswith("TQVORRELPlugin.so"))
        before = vorrel.noise(self.positions)
        vorrel.load_plugin(os.path.relpath(plugin))
        self.assertEqual(vorrel.plugin_path(), plugin)
        folder = os.getcwd()
        try:
            os.chdir(self.path)
            np.testing.assert_array_equal(vorrel.noise(self.positions), before)
        finally:
            os.chdir(folder)

    def test_arrays_that_do_not_fit_fail_naming_what_is_wrong(self):
        p = self.positions
        for call, message in [
            (lambda: vorrel.deform(p[:, :2], self.quad), "positions: expected shape (n, 3), got (4, 2)"),
            (lambda: vorrel.deform(p.ravel(), self.quad), "positions: expected shape (n, 3), got (12,)"),
            (lambda: vorrel.noise([["a", "b", "c"]]), "points: expected an (n, 3) array of numbers"),
            (lambda: vorrel.deform(p, self.quad, normals=p[:3]), "normals: expected one per position, (4, 3), got (3, 3)"),
            (lambda: vorrel.deform(p, [[0, 1, 9]]), "faces: face 0 uses vertex 9, out of range (there are 4 positions)"),
            (lambda: vorrel.deform(p, [[0, 1, 2], [0, -1, 2]]),
             "faces: face 1 uses vertex -1, out of range (there are 4 positions)"),
            (lambda: vorrel.deform(p, [[0, 1, 2**32]]),
             "faces: face 0 uses vertex 4294967296, out of range (there are 4 positions)"),
            (lambda: vorrel.deform(p, np.array([[0, 1, 2**32 + 1]], dtype=np.int64)),
             "faces: face 0 uses vertex 4294967297, out of range (there are 4 positions)"),
            (lambda: vorrel.deform(p, [[0, 1, 2.0]]), "faces: face 0 has a corner that is not an index (2.0)"),
            (lambda: vorrel.deform(p, {"counts": [3, 3], "indices": [0, 1, 2]}),
             "faces: face 1 runs past the end of the indices"),
            (lambda: vorrel.deform(p, {"counts": [3], "indices": [0.0, 1, 2]}),
             "faces: indices: expected a 1-D array of integers"),
            (lambda: vorrel.deform([[0, 0, float("inf")]], []),
             "positions[0] has a coordinate that is not finite (inf)"),
            (lambda: vorrel.deform(p, self.quad, normals=[[0, 0, 1], [0, 0, 1], [0, float("inf"), 1], [0, 0, 1]]),
             "normals[2] has a coordinate that is not finite (inf)"),
            (lambda: vorrel.noise(p, {"Displacement": [1]}),
             "settings.Displacement: expected a number, true/false or a choice's label, not list"),
            (lambda: vorrel.noise(p, frame=float("nan")), "frame: expected a finite number"),
            (lambda: vorrel.deform(p, self.quad, jobs=0), "jobs: the number of jobs must be 1..1024"),
            (lambda: vorrel.deform(p, self.quad, jobs=1025), "jobs: the number of jobs must be 1..1024"),
        ]:
            with self.subTest(message):
                with self.assertRaises(vorrel.Error) as raised:
                    call()
                self.assertEqual(str(raised.exception), message)

    def test_values_the_host_changes_warn_as_on_the_command_line(self):
        for setting, value in [("Perlin_frequency", 1000), ("Perlin_type", 7)]:
            with self.subTest(setting):
                r = self.cli(["page", "--set", f"{setting}={value}"])
                expected = [l[len("vorrel: warning: "):] for l in r.stderr.splitlines() if "warning" in l]
                with warnings.catch_warnings(record=True) as caught:
                    warnings.simplefilter("always")
                    vorrel.noise(self.positions, {setting: value})
                self.assertEqual([str(w.message) for w in caught], expected)
                self.assertTrue(all(w.category is vorrel.VorrelWarning for w in caught))


class SettingChecks(Fixture):
    """The checks every face makes, from the table the other faces' tests read too."""

    def test_each_check_warns_once_as_the_command_line_does(self):
        with open(os.environ["VORREL_SETTING_CHECKS"]) as f:
            cases = json.load(f)["cases"]
        grid = np.array([[x, y, 0.1 * x * y] for y in range(3) for x in range(3)], dtype=float)
        faces = [[y * 3 + x, y * 3 + x + 1, y * 3 + x + 4, y * 3 + x + 3] for y in range(2) for x in range(2)]
        for case in cases:
            with self.subTest(case["name"]):
                positions = grid * case.get("scale", 1)
                write_obj(os.path.join(self.path, "grid.obj"), positions, faces)
                first, last = case.get("frames", [1, 1])
                # One call deforms one frame: the last of the row's.
                call = dict(keys=case.get("keys"), frame=last, **case["set"])
                cli = [line[len("vorrel: warning: "):] for line in self.cli(
                    ["deform", "grid.obj", "-o", "out_#.obj", "--frames", f"{first}-{last}",
                     *cli_args(case["set"], case.get("keys"))]).stderr.splitlines()
                    if line.startswith("vorrel: warning: ")]
                with warnings.catch_warnings(record=True) as caught:
                    warnings.simplefilter("always")
                    vorrel.deform(positions, faces, **call)
                module = [str(w.message) for w in caught if issubclass(w.category, vorrel.VorrelWarning)]
                with warnings.catch_warnings(record=True) as caught:
                    warnings.simplefilter("always")
                    vorrel.deform(positions, faces, jobs=3, **call)
                self.assertEqual(sorted(str(w.message) for w in caught if issubclass(w.category, vorrel.VorrelWarning)),
                                 sorted(module), "with jobs")
                if case["says"] is None:
                    self.assertEqual((cli, module), ([], []))
                    continue
                self.assertEqual(len([w for w in cli if case["says"] in w]), 1, cli)
                self.assertEqual(len([w for w in module if case["says"] in w]), 1, module)
                # The same words, the geometry named as each face knows it.
                self.assertEqual(sorted(w.replace("grid.obj", "the mesh").replace("mesh: ", "the mesh: ") for w in cli),
                                 sorted(module))


class NoisePaths(Fixture):
    """VORREL_NOISE_PATH, read on every call: each path the processor has gives the same bits."""

    def tearDown(self):
        os.environ.pop("VORREL_NOISE_PATH", None)
        super().tearDown()

    def available(self):
        os.environ["VORREL_NOISE_PATH"] = "avx9"
        with self.assertRaises(vorrel.Error) as raised:
            vorrel.deform(*sphere())
        os.environ.pop("VORREL_NOISE_PATH")
        message = str(raised.exception)
        self.assertRegex(message, r"^VORREL_NOISE_PATH=avx9: no such noise path; this processor runs reference, scalar, sse2")
        return message.split("this processor runs ")[1].split(", ")

    def test_every_path_gives_the_bits_of_the_command_line(self):
        positions, faces = sphere()
        settings, keys = {"Perlin_complexity": 5, "Displacement": 0.8}, {"Perlin_time": [[1, 0], [48, 4]]}
        write_obj(os.path.join(self.path, "in.obj"), positions, faces)
        self.cli(["deform", "in.obj", "-o", "out.obj", "--frames", "17-17", "--fps", "24", *cli_args(settings, keys)])
        expected = read_positions(os.path.join(self.path, "out.obj"))
        paths = self.available()
        # The kept host of a Deformer takes each call's path too.
        deformer = vorrel.Deformer(faces)
        unkeyed = vorrel.deform(positions, faces, settings=settings)
        for path in paths:
            with self.subTest(path):
                os.environ["VORREL_NOISE_PATH"] = path
                got = vorrel.deform(positions, faces, settings=settings, keys=keys, frame=17)
                np.testing.assert_array_equal(bits(got), bits(expected))
                np.testing.assert_array_equal(bits(deformer.deform(positions, settings=settings)), bits(unkeyed))
                values = vorrel.noise([[0.5, 0.25, 1], [3, -2, 7.5]], settings)
                os.environ.pop("VORREL_NOISE_PATH")
                np.testing.assert_array_equal(bits(values), bits(vorrel.noise([[0.5, 0.25, 1], [3, -2, 7.5]], settings)))


class Terminal(Fixture):
    """What a run says on a terminal, which a pipe never sees."""

    def on_a_terminal(self, args):
        leader, follower = pty.openpty()
        run = subprocess.run([PROGRAM, *args], cwd=self.path, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=follower)
        os.close(follower)
        said = b""
        while True:
            try:
                piece = os.read(leader, 4096)
            except OSError:  # the terminal's other end is closed
                break
            if not piece:
                break
            said += piece
        os.close(leader)
        self.assertEqual(run.returncode, 0, said)
        return said.decode()

    def test_a_run_ends_with_a_summary_line_unless_quiet(self):
        positions, faces = sphere()
        write_obj(os.path.join(self.path, "in.obj"), positions, faces)
        said = self.on_a_terminal(["deform", "in.obj", "-o", "out_#.obj", "--frames", "1-3"])
        self.assertRegex(said.splitlines()[-1], r"^vorrel: done: 3 frames written, 0 skipped, 0 failed, in \d+ s: out_#.obj$")
        os.remove(os.path.join(self.path, "out_2.obj"))
        said = self.on_a_terminal(["deform", "in.obj", "-o", "out_#.obj", "--frames", "1-3", "--skip-existing"])
        self.assertRegex(said.splitlines()[-1], r"^vorrel: done: 1 frame written, 2 skipped, 0 failed, in \d+ s: out_#.obj$")
        self.assertEqual(self.on_a_terminal(["deform", "in.obj", "-o", "out_#.obj", "--frames", "1-3", "-q"]), "")
        # In a pipe, a line per frame and no summary.
        piped = self.cli(["deform", "in.obj", "-o", "out_#.obj", "--frames", "1-3"]).stderr
        self.assertNotIn("vorrel: done:", piped)


class OneVocabulary(Fixture):
    def test_params_the_view_and_the_module_list_each_parameter_alike(self):
        listed = json.loads(self.cli(["params", "--json"]).stdout)
        self.assertEqual(vorrel.parameters(), listed)
        write_obj(os.path.join(self.path, "grid.obj"), [[0, 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, 0]], [[0, 1, 2, 3]])
        view = subprocess.Popen([PROGRAM, "view", "grid.obj", "--no-open", "--jobs", "1"], cwd=self.path,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        try:
            address = view.stdout.readline().strip()
            self.assertTrue(address.startswith("http://127.0.0.1:"), address)
            base, token = address.split("/?token=")
            with urllib.request.urlopen(f"{base}/api/state?frame=1&token={token}", timeout=30) as answer:
                state = json.load(answer)
        finally:
            view.send_signal(signal.SIGINT)
            view.communicate(timeout=30)
        for p in state["parameters"]:
            self.assertEqual(sorted(p.keys() - listed[0].keys()), ["keys", "value"])
        self.assertEqual([{k: v for k, v in p.items() if k not in ("keys", "value")} for p in state["parameters"]],
                         listed)
        self.assertEqual({p["type"] for p in listed}, {"boolean", "integer", "number"})


class Interface(unittest.TestCase):
    def test_the_stubs_and_the_docstrings_name_each_functions_arguments(self):
        stubs = ast.parse(open(os.path.join(os.path.dirname(vorrel.__file__), "vorrel.pyi")).read())
        stubbed = {f.name: [a.arg for a in f.args.args + f.args.kwonlyargs] for f in stubs.body
                   if isinstance(f, ast.FunctionDef)}
        functions = {name for name in dir(vorrel) if callable(getattr(vorrel, name)) and not name[0].isupper()}
        self.assertEqual(set(stubbed), functions)
        for name, arguments in stubbed.items():
            with self.subTest(name):
                # pybind11 opens each docstring with the signature: name(argument: type = default, ...).
                signature = getattr(vorrel, name).__doc__.splitlines()[0]
                self.assertEqual(re.findall(r"(\w+): [^,)]+", signature.split("->")[0]), arguments, signature)


class Versions(unittest.TestCase):
    def test_the_module_and_the_plugin_give_the_versions_vorrel_version_prints(self):
        printed = subprocess.run([PROGRAM, "--version"], capture_output=True, text=True, check=True).stdout.splitlines()
        self.assertEqual(printed[0], f"vorrel {vorrel.__version__}")
        plugin = re.fullmatch(r"plug-in \S+ (\d+\.\d+) \((.*)\)", printed[1])
        self.assertIsNotNone(plugin, printed)
        self.assertEqual(vorrel.plugin_version(), plugin.group(1))
        self.assertEqual(os.path.realpath(vorrel.plugin_path()), os.path.realpath(plugin.group(2)))


def resident_bytes():
    with open("/proc/self/statm") as f:
        return int(f.read().split()[1]) * os.sysconf("SC_PAGE_SIZE")


class Resources(unittest.TestCase):
    def test_thousands_of_calls_do_not_grow_the_process(self):
        positions, faces = sphere(rings=5, segments=6)
        settings, keys = {"Perlin_rot_order": "YZX", "Displacement": 0.5}, {"Perlin_time": [[1, 0], [9, 3]]}

        def calls(count):
            for i in range(count):
                vorrel.deform(positions, faces, settings=settings, keys=keys, frame=i % 9)
                vorrel.noise(positions, settings, keys, frame=i % 9)
                try:
                    vorrel.noise(positions, {"Perlin_speed": 1})
                except vorrel.Error:
                    pass

        calls(200)  # the allocator's pools and the plug-in's first loading
        before = resident_bytes()
        calls(1000)  # 3000 calls
        self.assertLess(resident_bytes() - before, 4 << 20)

    def test_threads_deforming_at_once_get_what_one_gets(self):
        positions, faces = sphere()
        frames = range(1, 25)
        keys = {"Perlin_time": [[1, 0], [24, 5]]}
        alone = [vorrel.deform(positions, faces, keys=keys, frame=f) for f in frames]
        with concurrent.futures.ThreadPoolExecutor(4) as pool:
            together = list(pool.map(lambda f: vorrel.deform(positions, faces, keys=keys, frame=f), frames))
        for f, a, t in zip(frames, alone, together):
            np.testing.assert_array_equal(bits(t), bits(a), f"frame {f}")

    def test_evaluation_lets_other_threads_run(self):
        points = np.random.default_rng(1).uniform(-5, 5, (500_000, 3))
        call = []
        done = threading.Event()

        def evaluate():
            start = time.perf_counter()
            vorrel.noise(points, {"Perlin_complexity": 9})
            call.extend([start, time.perf_counter()])
            done.set()

        worker = threading.Thread(target=evaluate)
        worker.start()
        seen = []
        while not done.is_set():
            seen.append(time.perf_counter())
        worker.join()
        # Held for the whole call, the interpreter would let this thread see nothing of its middle.
        start, end = call
        middle = [t for t in seen if start + 0.25 * (end - start) < t < start + 0.75 * (end - start)]
        self.assertGreater(len(middle), 100, (end - start, len(seen)))


if __name__ == "__main__":
    unittest.main(verbosity=1)
